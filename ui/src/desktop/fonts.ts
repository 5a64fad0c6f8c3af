import { DEFAULT_THEME, mergeThemeOverrides, type MantineThemeOverride } from "@mantine/core";
import type { DesktopAppearance, DesktopFont } from "../commands/bridge";

/** The families CSS names by keyword; a name from the desktop that is one of them means the keyword. */
const GENERIC_FAMILIES = new Set([
  "serif",
  "sans-serif",
  "monospace",
  "cursive",
  "fantasy",
  "system-ui",
  "ui-serif",
  "ui-sans-serif",
  "ui-monospace",
  "ui-rounded",
  "math",
  "emoji",
  "fangsong",
]);

/**
 * A family name as CSS text: a generic family as its keyword, any other name as a CSS string in which every
 * character but letters, digits, blanks, "-", "_" and "." is written as a hexadecimal escape. A name from the desktop
 * is text, never CSS: it cannot end the string, the declaration or the style sheet it is put in.
 */
export function cssFontFamily(name: string): string {
  if (GENERIC_FAMILIES.has(name.toLowerCase())) return name.toLowerCase();
  let quoted = '"';
  for (const character of name) {
    quoted += /^[\p{L}\p{N} _.-]$/u.test(character) ? character : `\\${character.codePointAt(0)?.toString(16)} `;
  }
  return `${quoted}"`;
}

/** The desktop's families first, then `fallback` (a CSS font stack) for what they lack. */
export function fontStack(font: DesktopFont | null, fallback: string): string {
  const families = (font?.families ?? []).filter((family) => family.trim() !== "").map(cssFontFamily);
  return [...families, fallback].join(", ");
}

/**
 * `theme` in the desktop's fonts: its interface font for all text and its monospace font for hashes, each before the
 * toolkit's own stack. The text sizes stay the toolkit's (xs to xl): the desktop's point size is left out on purpose,
 * since GTK's default "Sans 10" would shrink every text of the page below the sizes its layout is drawn for. Without
 * an appearance, `theme` as it is.
 */
export function withDesktopFonts(theme: MantineThemeOverride, appearance: DesktopAppearance | null): MantineThemeOverride {
  if (appearance === null) return theme;
  const text = fontStack(appearance.interfaceFont, DEFAULT_THEME.fontFamily ?? "sans-serif");
  return mergeThemeOverrides(theme, {
    fontFamily: text,
    fontFamilyMonospace: fontStack(appearance.monospaceFont, DEFAULT_THEME.fontFamilyMonospace ?? "monospace"),
    headings: { fontFamily: text },
  });
}
