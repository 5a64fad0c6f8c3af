import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, mediaQueryState, removeBridge, renderInApp } from "../../test-utils";
import { AppHeader } from "./AppHeader";

// The toolkit's colour-scheme store keeps the chosen scheme under this key.
const SCHEME_KEY = "mantine-color-scheme-value";

beforeEach(() => {
  installFakeBridge();
});
afterEach(() => {
  removeBridge();
  document.documentElement.lang = "en";
});

function renderHeader(navOpened = false) {
  const onToggleNav = vi.fn();
  renderInApp(<AppHeader navOpened={navOpened} onToggleNav={onToggleNav} />);
  return { onToggleNav };
}

it("shows only the title and the menu toggle when both header buttons are off", async () => {
  localStorage.setItem("showHeaderThemeButton", "false");
  localStorage.setItem("showHeaderLanguageButton", "false");
  const { onToggleNav } = renderHeader(true);
  expect(screen.getByRole("heading", { level: 4, name: "Tarnwick" })).toBeInTheDocument();
  const toggle = screen.getByRole("button", { name: "Toggle navigation" });
  expect(toggle).toHaveAttribute("aria-expanded", "true");
  expect(screen.getAllByRole("button")).toEqual([toggle]);
  await userEvent.click(toggle);
  expect(onToggleNav).toHaveBeenCalledTimes(1);
});

describe("theme button", () => {
  it.each([
    ["dark", "sun", "light"],
    ["light", "moon", "dark"],
  ])("on a %s system shows a %s and a click stores %s", async (system, icon, stored) => {
    mediaQueryState.matches = (query) => query.includes(`prefers-color-scheme: ${system}`);
    renderHeader();
    const button = await screen.findByRole("button", { name: "Theme style" });
    await vi.waitFor(() => expect(button.querySelector(`.tabler-icon-${icon}`)).not.toBeNull());
    await userEvent.click(button);
    expect(localStorage.getItem(SCHEME_KEY)).toBe(stored);
  });
});

describe("language menu", () => {
  it("lists the languages in order with a check mark at the current one, and stores the one chosen", async () => {
    renderHeader();
    await userEvent.click(screen.getByRole("button", { name: "Language" }));
    const items = screen.getAllByRole("menuitem");
    expect(items.map((item) => item.textContent)).toEqual([
      "Deutsch",
      "English",
      "Español",
      "Français",
      "Italiano",
      "日本語",
      "Nederlands",
      "Português",
      "Русский",
      "Türkçe",
      "Українська",
    ]);
    expect(items.filter((item) => item.querySelector(".tabler-icon-check"))).toEqual([items[1]]);

    await userEvent.click(within(screen.getByRole("menu")).getByRole("menuitem", { name: "Français" }));
    expect(localStorage.getItem("locale")).toBe("fr");
    expect(document.documentElement.lang).toBe("fr");
    expect(await screen.findByRole("button", { name: "Langue" })).toBeInTheDocument();
  });
});
