import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  answerStartupQueries,
  deferred,
  type FakeBridge,
  installFakeBridge,
  removeBridge,
  renderApp,
} from "../test-utils";
import { removeClipboard, stubClipboard } from "../test-utils/clipboardStub";
import { installFakeListCore, type FakeList } from "../test-utils/fakeListCore";

const SHA256 = { type: "SHA-256", hash: "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" };
const MD5 = { type: "MD5", hash: "900150983cd24fb0d6963f7d28e17f72" };
const LIST: FakeList = { entries: [{ name: "a.iso", expected: SHA256.hash }] };

let bridge: FakeBridge;
let clipboard: ReturnType<typeof stubClipboard> | null = null;

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
  bridge.respond("shell:open_file_dialog", () => deferred().promise);
  bridge.respond("open_help_documentation", () => null);
  bridge.respond("cancel_file_hash", () => null);
  bridge.respond("cancel_checksum_list", () => null);
  bridge.respond("calculate_file_hash", () => deferred().promise);
  bridge.respond("calculate_text_hash", () => ({ status: "completed", hashes: [SHA256] }));
  // A verification the core holds runs until the test ends.
  const core = installFakeListCore(bridge);
  bridge.respond("read_checksum_list", () => core.read(LIST));
});
afterEach(() => {
  clipboard = null;
  removeClipboard();
  removeBridge();
  window.history.replaceState(null, "", "/");
});

/** The window on `path`; `opened` is what the program was started to show (a file or a list, by its page). */
async function renderWindow(path: string, opened: unknown = null) {
  let request = opened;
  bridge.respond("shell:take_open_request", () => {
    const taken = request;
    request = null;
    return taken;
  });
  await renderApp(path);
}

const count = (command: string) => bridge.callsOf(command).length;

/** A case: its name, the page, what the program was started with, the setup, the keys pressed, and the check. */
type Row = [string, string, unknown, () => Promise<unknown>, () => unknown, () => unknown];
const FILE = { page: "file", path: "/data/a.iso" };

describe("each shortcut does what its button does", () => {
  it.each<Row>([
    [
      "Ctrl+O opens the file dialog of the File page",
      "/file",
      null,
      async () => {},
      () => userEvent.keyboard("{Control>}o{/Control}"),
      () => expect(count("shell:open_file_dialog")).toBe(1),
    ],
    [
      "Ctrl+O opens it from the key that carries O on a Russian keyboard",
      "/file",
      null,
      async () => {},
      () => void fireEvent.keyDown(document.body, { key: "щ", code: "KeyO", ctrlKey: true }),
      () => expect(count("shell:open_file_dialog")).toBe(1),
    ],
    [
      "Ctrl+Enter calculates the chosen file",
      "/file",
      FILE,
      async () => {},
      () => userEvent.keyboard("{Control>}{Enter}{/Control}"),
      () => expect(bridge.callsOf("calculate_file_hash")).toEqual([expect.objectContaining({ filePath: "/data/a.iso" })]),
    ],
    [
      "Ctrl+Enter in the text field calculates its text and adds no line",
      "/text",
      null,
      async () => userEvent.type(await screen.findByRole("textbox", { name: "Your text here" }), "abc"),
      () => userEvent.keyboard("{Control>}{Enter}{/Control}"),
      () => {
        expect(bridge.callsOf("calculate_text_hash")).toEqual([expect.objectContaining({ text: "abc" })]);
        expect(screen.getByRole("textbox", { name: "Your text here" })).toHaveValue("abc");
      },
    ],
    [
      "Escape cancels the file calculation",
      "/file",
      FILE,
      async () => userEvent.click(screen.getByRole("button", { name: "Calculate" })),
      () => userEvent.keyboard("{Escape}"),
      () => expect(count("cancel_file_hash")).toBe(1),
    ],
    [
      "Escape cancels the verification of a list",
      "/checksums",
      { page: "checksums", path: "/data/SHA256SUMS" },
      async () => userEvent.click(await screen.findByRole("button", { name: "Verify" })),
      () => userEvent.keyboard("{Escape}"),
      () => expect(count("cancel_checksum_list")).toBe(1),
    ],
    [
      "Ctrl+Shift+C copies every result",
      "/text",
      null,
      async () => {
        bridge.respond("calculate_text_hash", () => ({ status: "completed", hashes: [SHA256, MD5] }));
        await userEvent.click(await screen.findByRole("button", { name: "Calculate" }));
        await screen.findByRole("heading", { name: "Output" });
      },
      () => userEvent.keyboard("{Control>}{Shift>}C{/Shift}{/Control}"),
      () => expect(navigator.clipboard.readText()).resolves.toBe(`SHA-256: ${SHA256.hash}\nMD5: ${MD5.hash}`),
    ],
    [
      "F1 opens the help, as the Help entry does",
      "/settings",
      null,
      async () => {},
      () => userEvent.keyboard("{F1}"),
      () => expect(count("open_help_documentation")).toBe(1),
    ],
  ])("%s", async (_name, path, opened, prepare, pressKeys, check) => {
    stubClipboard();
    await renderWindow(path, opened);
    await prepare();
    await pressKeys();
    await waitFor(check);
  });
});

describe("a shortcut does nothing", () => {
  it.each<Row>([
    [
      "Ctrl+Enter before a file is chosen",
      "/file",
      null,
      async () => {},
      () => userEvent.keyboard("{Control>}{Enter}{/Control}"),
      () => expect(count("calculate_file_hash")).toBe(0),
    ],
    [
      "the repeats of Ctrl+Shift+C held down: one copy",
      "/text",
      null,
      async () => {
        clipboard = stubClipboard();
        await userEvent.click(await screen.findByRole("button", { name: "Calculate" }));
        await screen.findByRole("heading", { name: "Output" });
      },
      () => {
        fireEvent.keyDown(document.body, { key: "C", code: "KeyC", ctrlKey: true, shiftKey: true });
        fireEvent.keyDown(document.body, { key: "C", code: "KeyC", ctrlKey: true, shiftKey: true, repeat: true });
        fireEvent.keyDown(document.body, { key: "C", code: "KeyC", ctrlKey: true, shiftKey: true, repeat: true });
      },
      () => expect(clipboard?.writeText).toHaveBeenCalledTimes(1),
    ],
    [
      "Escape while the language menu is open during a calculation: the key is the menu's",
      "/file",
      FILE,
      async () => {
        await userEvent.click(screen.getByRole("button", { name: "Calculate" }));
        // jsdom lays nothing out, so the menu's focus trap finds no item it could focus, and warns about it.
        vi.spyOn(console, "warn").mockImplementation(() => {});
        await userEvent.click(screen.getByRole("button", { name: "Language" }));
        await waitFor(() => expect(document.querySelector("[role='menu']")).not.toBeNull());
      },
      () => userEvent.keyboard("{Escape}"),
      () => expect(count("cancel_file_hash")).toBe(0),
    ],
    [
      "F1 while the Reset question is open",
      "/settings",
      null,
      async () => {
        await userEvent.click(await screen.findByRole("button", { name: "Reset" }));
        expect(await screen.findByRole("dialog", { name: "Confirmation" })).toBeInTheDocument();
      },
      () => userEvent.keyboard("{F1}"),
      () => {
        expect(count("open_help_documentation")).toBe(0);
        expect(within(screen.getByRole("dialog")).getByRole("button", { name: "No" })).toBeInTheDocument();
      },
    ],
  ])("on %s", async (_name, path, opened, prepare, pressKeys, check) => {
    await renderWindow(path, opened);
    await prepare();
    await pressKeys();
    await act(async () => {});
    await check();
  });
});

describe("the shortcuts window", () => {
  it.each([
    ["en", "Keyboard shortcuts", "Quit Tarnwick", "Ctrl+Q", "Choose a file", "Ctrl+O"],
    ["de", "Tastenkürzel", "Tarnwick beenden", "Strg+Q", "Eine Datei wählen", "Strg+O"],
  ])("in %s lists every shortcut from Ctrl+? in a text field, and gives the focus back", async (locale, title, quit, quitKeys, choose, chooseKeys) => {
    localStorage.setItem("locale", locale);
    await renderWindow("/text");
    const field = await screen.findByRole("textbox");
    await userEvent.click(field);
    await userEvent.keyboard("{Control>}?{/Control}");
    const shortcuts = await screen.findByRole("dialog", { name: title });
    const rows = within(shortcuts).getAllByRole("row");
    expect(rows).toHaveLength(9);
    expect(rows.map((row) => row.textContent)).toEqual(expect.arrayContaining([`${quit}${quitKeys}`, `${choose}${chooseKeys}`]));
    await userEvent.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
    expect(document.activeElement).toBe(field);
  });

  it("opens from its entry in the navigation, which tells its shortcut", async () => {
    await renderWindow("/file");
    const entry = screen.getByRole("button", { name: "Keyboard shortcuts" });
    expect(entry).toHaveAttribute("aria-keyshortcuts", "Control+?");
    await userEvent.click(entry);
    expect(await screen.findByRole("dialog", { name: "Keyboard shortcuts" })).toBeInTheDocument();
    await userEvent.keyboard("{Escape}");
    await waitFor(() => expect(document.activeElement).toBe(entry));
  });
});

describe("the buttons tell their shortcut", () => {
  const calculated = async () => {
    bridge.respond("calculate_file_hash", () => ({ status: "completed", hashes: [SHA256], totalBytes: 3, elapsedMs: 1 }));
    await userEvent.click(await screen.findByRole("button", { name: "Calculate" }));
    await screen.findByRole("heading", { name: "Output" });
  };
  // The calculation stays under way: its answer never comes.
  const calculating = () => userEvent.click(screen.getByRole("button", { name: "Calculate" }));
  const nothing = async () => {};

  it.each<[string, string, string, string, string, unknown, () => Promise<unknown>]>([
    ["en", "/file", "Select", "Control+O", "Select (Ctrl+O)", FILE, nothing],
    ["en", "/file", "Calculate", "Control+Enter", "Calculate (Ctrl+Enter)", FILE, nothing],
    ["en", "/text", "Calculate", "Control+Enter", "Calculate (Ctrl+Enter)", null, nothing],
    ["en", "/file", "Help", "F1", "Help (F1)", FILE, nothing],
    ["en", "/file", "Cancel", "Escape", "Cancel (Esc)", FILE, calculating],
    ["en", "/file", "Copy all", "Control+Shift+C", "Copy all (Ctrl+Shift+C)", FILE, calculated],
    ["de", "/file", "Berechnen", "Control+Enter", "Berechnen (Strg+Eingabe)", FILE, nothing],
    ["fr", "/file", "Sélectionner", "Control+O", "Sélectionner (Ctrl+O)", FILE, nothing],
  ])("in %s on %s: %s has aria-keyshortcuts %s and the tooltip %s", async (locale, path, name, keys, tooltip, opened, show) => {
    localStorage.setItem("locale", locale);
    await renderWindow(path, opened);
    await show();
    const control = await screen.findByRole("button", { name });
    expect(control).toHaveAttribute("aria-keyshortcuts", keys);
    act(() => control.focus());
    expect(await screen.findByText(tooltip)).toBeInTheDocument();
  });
});

// Last: the Settings page's language list stays in the toolkit's shared portal after the page is gone, where the
// shortcuts of a later case would take it for an open list.
it("Ctrl+comma in a text field opens Settings, whose heading takes the focus", async () => {
  await renderWindow("/text");
  await userEvent.click(await screen.findByRole("textbox", { name: "Your text here" }));
  await userEvent.keyboard("{Control>},{/Control}");
  const heading = await screen.findByRole("heading", { level: 2, name: "Settings" });
  expect(window.location.pathname).toBe("/settings");
  await waitFor(() => expect(document.activeElement).toBe(heading));
});
