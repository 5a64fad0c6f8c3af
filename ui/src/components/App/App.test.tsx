import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DRAG_DROP_EVENT_TYPES } from "../../commands/bridge";
import { answerStartupQueries, type FakeBridge, installFakeBridge, removeBridge, renderApp } from "../../test-utils";
import { installFakeListCore } from "../../test-utils/fakeListCore";

let bridge: FakeBridge;

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
});

afterEach(() => {
  removeBridge();
  window.history.replaceState(null, "", "/");
});


it("replaces an address that matches no route with /file, without a new history entry", async () => {
  const entries = window.history.length;
  await renderApp("/foo");
  expect(window.location.pathname).toBe("/file");
  expect(window.history.length).toBe(entries);
  expect(screen.getByRole("heading", { level: 2, name: "File" })).toBeInTheDocument();
});

it("opens the collapsed navigation with the toggle and closes it when a page is chosen", async () => {
  await renderApp("/");
  const toggle = screen.getByRole("button", { name: "Toggle navigation" });
  await userEvent.click(toggle);
  expect(toggle).toHaveAttribute("aria-expanded", "true");
  await userEvent.click(screen.getByRole("button", { name: "Text" }));
  expect(toggle).toHaveAttribute("aria-expanded", "false");
  expect(await screen.findByRole("heading", { level: 2, name: "Text" })).toBeInTheDocument();
  expect(window.location.pathname).toBe("/text");
});

it("takes a file dropped on the Settings page and shows the File page", async () => {
  await renderApp("/settings");
  expect(await screen.findByRole("heading", { level: 2, name: "Settings" })).toBeInTheDocument();
  act(() => bridge.emit({ type: "drop", paths: ["/data/a.iso", "/data/b.iso"] }));
  expect(window.location.pathname).toBe("/file");
  expect(screen.getByRole("heading", { level: 2, name: "File" })).toBeInTheDocument();
});

it("opens a file dropped on the Checksums page as a list, and stays there", async () => {
  const core = installFakeListCore(bridge);
  bridge.respond("read_checksum_list", () => core.read({ entries: [{ name: "b.iso", expected: "ab".repeat(32) }] }));
  await renderApp("/checksums");
  expect(await screen.findByRole("heading", { level: 2, name: "Checksums" })).toBeInTheDocument();
  act(() => bridge.emit({ type: "drop", paths: ["/data/SHA256SUMS", "/data/b.iso"] }));
  expect(bridge.callsOf("read_checksum_list")).toEqual([{ listPath: "/data/SHA256SUMS" }]);
  expect(window.location.pathname).toBe("/checksums");
  expect(screen.getByRole("textbox", { name: "Checksum list" })).toHaveValue("/data/SHA256SUMS");
  expect(await within(await screen.findByRole("table", { name: "Entries" })).findByText("b.iso")).toBeInTheDocument();
});

it("does not listen for drops while drag-and-drop is off", async () => {
  localStorage.setItem("canDragDrop", "false");
  await renderApp("/");
  expect(DRAG_DROP_EVENT_TYPES.map((type) => bridge.listenerCount(type))).toEqual([0, 0, 0, 0]);
});

describe("what the program was started to show", () => {
  // Answers each take with the next of `requests`, then null: a request is taken once.
  function startedWith(...requests: unknown[]) {
    bridge.respond("shell:take_open_request", () => requests.shift() ?? null);
  }

  it("shows a file on the File page as if picked there, without calculating it", async () => {
    startedWith({ page: "file", path: "/data/image.iso" });
    await renderApp("/settings");
    expect(window.location.pathname).toBe("/file");
    expect(screen.getByRole("textbox", { name: "File path" })).toHaveValue("/data/image.iso");
    expect(bridge.callsOf("calculate_file_hash")).toEqual([]);
  });

  it("says at once, naming it, that a file given cannot be opened, which stays chosen", async () => {
    startedWith({ page: "file", path: "/data/distro.iso", error: "Failed to open file: No such file or directory" });
    // The window opens on "/", the File page's other address.
    await renderApp("/");
    expect(window.location.pathname).toBe("/file");
    const dialog = await screen.findByRole("dialog", { name: "An error occurred" });
    const said = within(dialog).getByRole("alert");
    expect([...said.children].map((line) => line.textContent)).toEqual([
      "Failed to open file: No such file or directory",
      "distro.iso",
    ]);
    expect(screen.getByRole("textbox", { name: "File path", hidden: true })).toHaveValue("/data/distro.iso");
    expect(bridge.callsOf("calculate_file_hash")).toEqual([]);
    // The page's arrival leaves the focus in the dialog, where the keyboard can close it.
    await waitFor(() => expect(dialog).toContainElement(document.activeElement as HTMLElement));
  });

  it.each([
    ["in the chosen language, from its code", "de", "file_open_failed", "Die Datei konnte nicht geöffnet werden: Datei oder Verzeichnis nicht gefunden"],
    ["in the core's English for a code the page does not know", "de", "file_gone_again", "Failed to open file: No such file or directory"],
    ["in Japanese", "ja", "file_open_failed", "ファイルを開けませんでした：そのようなファイルやディレクトリはありません"],
  ])("says why a file given cannot be opened %s", async (_name, locale, code, said) => {
    localStorage.setItem("locale", locale);
    startedWith({
      page: "file",
      path: "/data/distro.iso",
      error: "Failed to open file: No such file or directory",
      errorCode: code,
      errorParams: { reason: "No such file or directory", errno: "ENOENT" },
    });
    await renderApp("/");
    const alert = await screen.findByText(said);
    expect(alert.closest('[role="dialog"]')).toHaveTextContent(`${said}distro.iso`);
  });

  it("opens a folder on the Create tab of the Checksums page, chosen there and not yet hashed", async () => {
    startedWith({ page: "checksums", tab: "create", path: "/data/photos" });
    await renderApp("/file");
    expect(window.location.pathname).toBe("/checksums");
    expect(await screen.findByRole("tab", { name: "Create", selected: true })).toBeInTheDocument();
    expect(screen.getByRole("group", { name: "Chosen files and folders" })).toHaveTextContent("/data/photos");
    expect(bridge.callsOf("create_checksum_list")).toEqual([]);
    expect(bridge.callsOf("read_checksum_list")).toEqual([]);
  });

  it("takes what a later start hands over: a checksum list opens on the Checksums page, a page is shown", async () => {
    startedWith();
    bridge.respond("read_checksum_list", () => new Promise(() => {}));
    await renderApp("/file");
    expect(window.location.pathname).toBe("/file");

    startedWith({ page: "checksums", path: "/data/SHA256SUMS" });
    await act(async () => bridge.emitOpen());
    expect(window.location.pathname).toBe("/checksums");
    expect(bridge.callsOf("read_checksum_list")).toEqual([{ listPath: "/data/SHA256SUMS" }]);
    expect(await screen.findByRole("textbox", { name: "Checksum list" })).toHaveValue("/data/SHA256SUMS");

    startedWith({ page: "text" });
    await act(async () => bridge.emitOpen());
    expect(window.location.pathname).toBe("/text");

    // Nothing waiting (taken already, or an answer that is not a request): the page stays.
    startedWith({ page: "settings" }, { page: "checksums", tab: "verify", path: "/data" }, { page: "file", error: 5 });
    for (let take = 0; take < 4; take += 1) await act(async () => bridge.emitOpen());
    expect(window.location.pathname).toBe("/text");
  });
});

it("shows a failure to open the help document in its error dialog", async () => {
  bridge.respond("open_help_documentation", () => Promise.reject("Failed to open help documentation: no viewer"));
  await renderApp("/");
  await userEvent.click(screen.getByRole("button", { name: "Help" }));
  const dialog = await screen.findByRole("dialog", { name: "An error occurred" });
  expect(dialog).toHaveTextContent("Failed to open help documentation: no viewer");
  await userEvent.click(within(dialog).getByRole("button", { name: "OK" }));
  await act(async () => {});
  expect(screen.queryByText("Failed to open help documentation: no viewer")).not.toBeInTheDocument();
});
