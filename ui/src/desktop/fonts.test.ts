import { DEFAULT_THEME } from "@mantine/core";
import { describe, expect, it } from "vitest";
import { theme } from "../theme";
import { cssFontFamily, fontStack, withDesktopFonts } from "./fonts";

describe("cssFontFamily", () => {
  it.each([
    ["Cantarell", '"Cantarell"'],
    ["DejaVu Sans Mono", '"DejaVu Sans Mono"'],
    ["Noto Sans CJK JP", '"Noto Sans CJK JP"'],
    ["源ノ角ゴシック", '"源ノ角ゴシック"'],
    ["Font-Name_2.0", '"Font-Name_2.0"'],
    ["monospace", "monospace"],
    ["Monospace", "monospace"],
    ["sans-serif", "sans-serif"],
    // A family of that name, not the generic family.
    ["Sans", '"Sans"'],
  ])("writes %s as %s", (name, css) => {
    expect(cssFontFamily(name)).toBe(css);
  });

  it.each([
    ['Evil"; } body { display: none', '"Evil\\22 \\3b  \\7d  body \\7b  display\\3a  none"'],
    ["a\\", '"a\\5c "'],
    ["</style><script>alert(1)</script>", '"\\3c \\2f style\\3e \\3c script\\3e alert\\28 1\\29 \\3c \\2f script\\3e "'],
    ["line\nbreak", '"line\\a break"'],
    ["it's", '"it\\27 s"'],
  ])("escapes what could end the string: %j", (name, css) => {
    expect(cssFontFamily(name)).toBe(css);
  });

  it("keeps a quoted name one CSS string that reads back as the name", () => {
    const name = 'Evil"; } body { display: none';
    const element = document.createElement("div");
    element.style.fontFamily = `${cssFontFamily(name)}, serif`;
    expect(element.style.fontFamily).toBe(`"${name.replaceAll('"', '\\"')}", serif`);
  });
});

describe("fontStack", () => {
  it("puts the desktop's families before the fallback, leaving out empty names", () => {
    expect(fontStack({ families: ["Cantarell", " ", "Noto Sans"] }, "sans-serif")).toBe('"Cantarell", "Noto Sans", sans-serif');
    expect(fontStack(null, "sans-serif")).toBe("sans-serif");
  });
});

describe("withDesktopFonts", () => {
  const appearance = {
    colorScheme: "light" as const,
    interfaceFont: { families: ["Cantarell"], points: 11 },
    monospaceFont: { families: ["Source Code Pro"] },
  };

  it("sets the text and heading fonts and the monospace font before the toolkit's stacks", () => {
    const themed = withDesktopFonts(theme, appearance);
    expect(themed.fontFamily).toBe(`"Cantarell", ${DEFAULT_THEME.fontFamily}`);
    expect(themed.headings?.fontFamily).toBe(`"Cantarell", ${DEFAULT_THEME.fontFamily}`);
    expect(themed.fontFamilyMonospace).toBe(`"Source Code Pro", ${DEFAULT_THEME.fontFamilyMonospace}`);
    // The rest of the theme stays.
    expect(themed.primaryShade).toEqual(theme.primaryShade);
  });

  it("keeps the toolkit's text sizes, and the whole theme without an appearance", () => {
    const themed = withDesktopFonts(theme, appearance);
    expect(themed.fontSizes).toEqual(theme.fontSizes);
    expect(themed.headings?.sizes).toEqual(theme.headings?.sizes);
    expect(withDesktopFonts(theme, null)).toBe(theme);
  });
});
