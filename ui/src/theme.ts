import { createTheme } from "@mantine/core";

/**
 * The toolkit's defaults already give the sizes the screens are laid out with: spacing xs 10 to xl 32, text 12 to
 * 20, containers sm 720 and lg 1140, and the `sm` breakpoint at 48em.
 */
export const theme = createTheme({});
