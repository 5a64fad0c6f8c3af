export { followDesktopColorScheme, setDesktopColorScheme } from "./colorScheme";
export { cssFontFamily, fontStack, withDesktopFonts } from "./fonts";
export { useDesktopAppearance } from "./useDesktopAppearance";
export { WindowColorScheme } from "./WindowColorScheme";
