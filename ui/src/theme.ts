import { createTheme, DEFAULT_THEME, Menu, Tooltip, type CSSVariablesResolver, type MantineColorsTuple } from "@mantine/core";

/** The toolkit's palette of `name` with its three darkest shades replaced. */
function withDarkerTail(name: "green" | "orange" | "red", tail: readonly [string, string, string]): MantineColorsTuple {
  const [s0, s1, s2, s3, s4, s5, s6] = DEFAULT_THEME.colors[name];
  return [s0, s1, s2, s3, s4, s5, s6, ...tail];
}

/**
 * The toolkit's defaults already give the sizes the screens are laid out with: spacing xs 10 to xl 32, text 12 to
 * 20, containers sm 720 and lg 1140, and the `sm` breakpoint at 48em.
 *
 * The colours are chosen for text that reads at a contrast of at least 4.5:1 (WCAG 2.1 AA) in both schemes:
 * - filled controls, outlines and coloured text use shade 8, white text on it included;
 * - light badges and notices put shade 9 on shade 1;
 * - green, orange and red end in darker shades than the toolkit's, whose 8 and 9 are too light for either use.
 * The focus ring shows for keyboard use only ("auto"), never for a mouse click. Tooltips, which name icon buttons and
 * the keyboard shortcuts, show when the keyboard reaches their control as well as under the pointer. A menu gives its
 * first item the focus when it opens, with no placeholder before the items (a menu holds menu items only).
 */
export const theme = createTheme({
  focusRing: "auto",
  primaryShade: { light: 8, dark: 8 },
  colors: {
    // Shade 7 is the toolkit's 8; the new 8 and 9 are its 9 darkened by 5 % and 20 %.
    green: withDarkerTail("green", ["#2f9e44", "#29833b", "#226e32"]),
    // Shade 7 is the toolkit's 8; the new 8 and 9 are its 9 darkened by 10 % and 25 %.
    orange: withDarkerTail("orange", ["#e8590c", "#c3410e", "#a3360b"]),
    // Shade 7 stays; the new 8 and 9 are the toolkit's 8 and 9 darkened by 10 % and 15 %.
    red: withDarkerTail("red", ["#f03e3e", "#ca2c2c", "#ab2424"]),
  },
  components: {
    Menu: Menu.extend({ defaultProps: { withInitialFocusPlaceholder: false } }),
    Tooltip: Tooltip.extend({ defaultProps: { events: { hover: true, focus: true, touch: false } } }),
  },
});

/** The two ends of the page titles' gradient, which differ between the schemes (see `cssVariablesResolver`). */
export const TITLE_GRADIENT = { from: "var(--tarnwick-title-from)", to: "var(--tarnwick-title-to)", deg: 45 };

/**
 * Secondary ("dimmed") text and placeholders a little darker in the light scheme and a little lighter in the dark one
 * than the toolkit's, which read at 3.3:1 on white and 4.0:1 on the dark background. The page titles run from pink to
 * orange on white (5.7:1 to 3.6:1, enough for text of their size) and from a lighter pink to yellow on the dark
 * background (6.5:1 to 10.9:1).
 */
export const cssVariablesResolver: CSSVariablesResolver = () => ({
  variables: {},
  light: {
    "--mantine-color-dimmed": "#646c75",
    "--mantine-color-placeholder": "#646c75",
    "--tarnwick-title-from": "#c2255c",
    "--tarnwick-title-to": "#e8590c",
  },
  dark: {
    "--mantine-color-dimmed": "#a6a6a6",
    "--mantine-color-placeholder": "#a6a6a6",
    "--tarnwick-title-from": "#f783ac",
    "--tarnwick-title-to": "#ffd43b",
  },
});
