import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { answerStartupQueries, type FakeBridge, installFakeBridge, removeBridge, renderApp } from "../test-utils";

let bridge: FakeBridge;

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
});
afterEach(() => {
  removeBridge();
  window.history.replaceState(null, "", "/");
});

async function renderAppWatchingScrolls(path: string) {
  const scrolls = vi.spyOn(window, "scrollTo");
  await renderApp(path);
  return scrolls;
}

/** Chooses a page in the navigation from the keyboard. */
async function choose(entry: string) {
  act(() => screen.getByRole("button", { name: entry }).focus());
  await userEvent.keyboard("{Enter}");
}

describe("a page entered from the navigation", () => {
  it.each([
    ["/file", "Settings", "Settings"],
    ["/settings", "Text", "Text"],
    ["/text", "Checksums", "Checksums"],
    ["/checksums", "About", "About"],
    ["/about", "File", "File"],
  ])("from %s, %s opens at its top with the focus on its heading", async (path, entry, heading) => {
    const scrolls = await renderAppWatchingScrolls(path);
    expect(scrolls).not.toHaveBeenCalled();
    await choose(entry);
    const title = await screen.findByRole("heading", { level: 2, name: heading });
    await waitFor(() => expect(title).toHaveFocus());
    expect(title).toHaveAttribute("tabindex", "-1");
    // Marked as a place to start from, which shows no focus ring (focus.css).
    expect(title).toHaveAttribute("data-arrival-target");
    expect(scrolls).toHaveBeenCalledWith(0, 0);
  });

  it("gives the focus to the main region while the page headers are off", async () => {
    localStorage.setItem("showPageHeaders", "false");
    await renderApp("/file");
    await choose("Settings");
    await screen.findByRole("checkbox", { name: "Show page headers" });
    await waitFor(() => expect(screen.getByRole("main")).toHaveFocus());
    expect(screen.getByRole("main")).toHaveAttribute("data-arrival-target");
    expect(screen.queryByRole("heading", { level: 2 })).not.toBeInTheDocument();
  });

  it("leaves the focus in a dialog that is open when another page comes", async () => {
    bridge.respond("open_help_documentation", () => Promise.reject("Failed to open help documentation: no viewer"));
    let request: unknown = null;
    bridge.respond("shell:take_open_request", () => request);
    await renderApp("/file");
    await userEvent.click(screen.getByRole("button", { name: "Help" }));
    const dialog = await screen.findByRole("dialog", { name: "An error occurred" });
    await waitFor(() => expect(dialog).toContainElement(document.activeElement as HTMLElement));

    // A later start of the program asks for the Text page while the dialog is open.
    request = { page: "text" };
    await act(async () => bridge.emitOpen());
    await screen.findByRole("heading", { level: 2, name: "Text", hidden: true });
    expect(window.location.pathname).toBe("/text");
    expect(dialog).toContainElement(document.activeElement as HTMLElement);
  });

  it("leaves the focus alone on the page the window opens with, and when the current page is chosen again", async () => {
    const scrolls = await renderAppWatchingScrolls("/settings");
    await screen.findByRole("heading", { level: 2, name: "Settings" });
    expect(document.activeElement).toBe(document.body);
    await choose("Settings");
    expect(screen.getByRole("button", { name: "Settings" })).toHaveFocus();
    expect(scrolls).not.toHaveBeenCalled();
  });
});
