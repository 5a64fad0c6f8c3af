import { act, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, expect, it } from "vitest";
import {
  answerStartupQueries,
  deferred,
  type FakeBridge,
  installFakeBridge,
  mediaQueryState,
  removeBridge,
  renderApp,
} from "../../test-utils";

const DARK_DESKTOP = {
  colorScheme: "dark",
  interfaceFont: { families: ["Cantarell"], points: 11 },
  monospaceFont: { families: ["Source Code Pro"] },
};

let bridge: FakeBridge;

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
});

afterEach(() => {
  removeBridge();
  window.history.replaceState(null, "", "/");
});

const pageScheme = () => document.documentElement.getAttribute("data-mantine-color-scheme");
const windowSchemes = () => bridge.callsOf("shell:set_color_scheme").map((args) => args?.scheme);
const cssVariables = () => Array.from(document.querySelectorAll("style"), (style) => style.textContent).join("\n");

it("follows the desktop's scheme in auto, as it changes, and gives the window the page's scheme", async () => {
  // The web view says light: the desktop's dark wins.
  mediaQueryState.matches = () => false;
  bridge.respond("shell:desktop_appearance", () => DARK_DESKTOP);
  await renderApp("/");
  expect(pageScheme()).toBe("dark");
  expect(windowSchemes().at(-1)).toBe("dark");

  await act(async () => bridge.emitAppearance({ ...DARK_DESKTOP, colorScheme: "light" }));
  expect(pageScheme()).toBe("light");
  expect(windowSchemes().at(-1)).toBe("light");

  // An answer that is not an appearance changes nothing.
  await act(async () => bridge.emitAppearance({ colorScheme: "blue" }));
  expect(pageScheme()).toBe("light");
});

it("keeps a chosen scheme whatever the desktop prefers, and tells the window", async () => {
  localStorage.setItem("mantine-color-scheme-value", "light");
  bridge.respond("shell:desktop_appearance", () => DARK_DESKTOP);
  await renderApp("/");
  expect(pageScheme()).toBe("light");
  expect(windowSchemes()).not.toContain("dark");

  await userEvent.click(screen.getByRole("button", { name: "Theme style" }));
  expect(pageScheme()).toBe("dark");
  expect(windowSchemes().at(-1)).toBe("dark");
});

it("takes a change heard before the first answer over that answer", async () => {
  const first = deferred();
  bridge.respond("shell:desktop_appearance", () => first.promise);
  await renderApp("/");
  await act(async () => bridge.emitAppearance({ ...DARK_DESKTOP, colorScheme: "light" }));
  await act(async () => first.resolve(DARK_DESKTOP));
  expect(pageScheme()).toBe("light");
});

it("draws the text in the desktop's interface font and the hashes in its monospace font", async () => {
  bridge.respond("shell:desktop_appearance", () => DARK_DESKTOP);
  await renderApp("/");
  const css = cssVariables();
  expect(css).toMatch(/--mantine-font-family: "Cantarell", -apple-system/);
  expect(css).toMatch(/--mantine-font-family-monospace: "Source Code Pro", ui-monospace/);
  // The desktop's 11 points leave the page's own text sizes as they are: no size is overridden.
  expect(css).not.toMatch(/--mantine-(font-size|h\d-font-size)/);
});

it("keeps the web view's scheme and the toolkit's fonts when the shell cannot tell", async () => {
  mediaQueryState.matches = (query) => query === "(prefers-color-scheme: dark)";
  await renderApp("/");
  expect(pageScheme()).toBe("dark");
  expect(cssVariables()).not.toContain('"Cantarell"');
});
