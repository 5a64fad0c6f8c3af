import { afterEach, beforeAll, expect, it, vi } from "vitest";
import { mediaQueryState } from "../test-utils";
import { followDesktopColorScheme, setDesktopColorScheme } from "./colorScheme";

beforeAll(() => followDesktopColorScheme());
afterEach(() => setDesktopColorScheme(null));

const darkQuery = () => window.matchMedia("(prefers-color-scheme: dark)");

it("answers the web view's own preference until the desktop's is known", () => {
  mediaQueryState.matches = (query) => query === "(prefers-color-scheme: dark)";
  expect(darkQuery().matches).toBe(true);
  mediaQueryState.matches = () => false;
  expect(darkQuery().matches).toBe(false);
});

it("answers the desktop's preference once known, for both queries, and tells the listeners of each change", () => {
  mediaQueryState.matches = () => false;
  const dark = darkQuery();
  const light = window.matchMedia("(prefers-color-scheme: light)");
  const heard = vi.fn();
  const heardOld = vi.fn();
  dark.addEventListener("change", (event) => heard((event as MediaQueryListEvent).matches));
  light.addListener((event) => heardOld(event.matches));

  setDesktopColorScheme("dark");
  expect([dark.matches, light.matches]).toEqual([true, false]);
  setDesktopColorScheme("dark");
  setDesktopColorScheme("light");
  expect([dark.matches, light.matches]).toEqual([false, true]);
  expect(heard.mock.calls).toEqual([[true], [false]]);
  // The stand-in of the web view matched neither query, so the light one first changes when the desktop says light.
  expect(heardOld.mock.calls).toEqual([[true]]);

  // Back to the web view's answer, which is light.
  setDesktopColorScheme(null);
  expect(dark.matches).toBe(false);
  expect(heard.mock.calls).toHaveLength(2);
});

it("stops telling a listener once it is removed, and leaves other queries to the web view", () => {
  const dark = darkQuery();
  const heard = vi.fn();
  dark.addEventListener("change", heard);
  dark.removeEventListener("change", heard);
  setDesktopColorScheme("dark");
  expect(heard).not.toHaveBeenCalled();
  expect(window.matchMedia("(max-width: 48em)").matches).toBe(false);
  followDesktopColorScheme();
  expect(darkQuery().matches).toBe(true);
});
