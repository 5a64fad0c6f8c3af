import { act, fireEvent, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ActiveRead, EntryResult, ListEntry } from "../../checksums";
import { installFakeBridge, removeBridge, renderInApp } from "../../test-utils";
import { removeClipboard, stubClipboard } from "../../test-utils/clipboardStub";
import { EntryTable, UNMEASURED_VIEWPORT_HEIGHT, type EntryTableProps } from "./EntryTable";
import { rowHeight } from "./entryRows";

const EXPECTED = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const ACTUAL = "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed";
const SHA512 = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";

beforeEach(() => {
  installFakeBridge().respond("is_flatpak", () => false);
});
afterEach(() => {
  removeClipboard();
  removeBridge();
});

function entry(name: string, algorithms = ["SHA-256"], expected = EXPECTED): ListEntry {
  return { line: 1, name, algorithms, expected, outside: false };
}

const ok: EntryResult = { status: "ok", algorithm: "SHA-256", actual: null, error: null };
const failed: EntryResult = { status: "failed", algorithm: "SHA-256", actual: ACTUAL, error: null };
const missing: EntryResult = {
  status: "missing",
  algorithm: null,
  actual: null,
  error: {
    text: "Failed to open file: No such file or directory",
    code: "file_open_failed",
    params: { reason: "No such file or directory", errno: "ENOENT" },
    cause: null,
  },
};
const unreadable: EntryResult = {
  status: "error",
  algorithm: "SHA-256",
  actual: null,
  error: { text: "Failed to read file: Input/output error", code: "file_read_failed", params: { reason: "Input/output error", errno: "EIO" }, cause: null },
};

function renderTable(entries: readonly ListEntry[], results: readonly (EntryResult | undefined)[], props: Partial<EntryTableProps> = {}) {
  const onError = vi.fn();
  const table = (more: Partial<EntryTableProps>) => (
    <EntryTable
      entries={entries}
      results={results}
      running={false}
      active={[]}
      onlyProblems={false}
      nameFilter=""
      ignoreMissing
      onError={onError}
      {...props}
      {...more}
    />
  );
  const view = renderInApp(table({}));
  return { onError, rerender: (more: Partial<EntryTableProps>) => view.rerender(table(more)) };
}

const table = () => screen.getByRole("table", { name: "Entries" });
const bodyRows = () => within(table()).getAllByRole("row").slice(1);
/** The text of each cell of each row below the header: status, name, hash, algorithm and the menu button's. */
const rowCells = () => bodyRows().map((row) => within(row).getAllByRole("cell").map((cell) => cell.textContent));
const names = () => rowCells().map((cells) => cells[1]);

describe("the reason of a missing or unreadable entry", () => {
  const withError = (error: EntryResult["error"]): EntryResult => ({ ...missing, error });
  it.each<[string, string, EntryResult, string]>([
    ["a known code in German, the system's reason in its words", "de", missing, "Die Datei konnte nicht geöffnet werden: Datei oder Verzeichnis nicht gefunden"],
    ["a known code in Japanese", "ja", unreadable, "ファイルを読み取れませんでした：入出力エラーです"],
    [
      "an errno without words of its own, in the system's text",
      "de",
      withError({ text: "Failed to open file: Stale file handle", code: "file_open_failed", params: { reason: "Stale file handle", errno: "ESTALE" }, cause: null }),
      "Die Datei konnte nicht geöffnet werden: Stale file handle",
    ],
    [
      "a code the page does not know, in the core's English",
      "de",
      withError({ text: "Failed to open file: a newer reason", code: "file_vanished_twice", params: {}, cause: null }),
      "Failed to open file: a newer reason",
    ],
    ["a text without a code, as it came", "de", withError({ text: "Hash task failed: out of memory", code: null, params: {}, cause: null }), "Hash task failed: out of memory"],
  ])("shows %s", async (_name, locale, result, shown) => {
    localStorage.setItem("locale", locale);
    renderTable([entry("a.iso")], [result]);
    const reason = await screen.findByText(shown);
    expect(reason).toHaveAttribute("title", shown);
    expect(reason.closest('[role="cell"]')).toHaveTextContent(`${EXPECTED}${shown}`);
  });
});

describe("a row per status", () => {
  it.each<[string, EntryResult | undefined, boolean, ActiveRead[], string[]]>([
    ["not verified", undefined, false, [], ["", "a.iso", EXPECTED, "SHA-256", ""]],
    ["waiting for its turn", undefined, true, [], ["Waiting", "a.iso", EXPECTED, "SHA-256", ""]],
    ["being read, with its progress", undefined, true, [{ index: 0, bytesDone: 450, bytesTotal: 1000 }], ["Reading 45%", "a.iso", EXPECTED, "SHA-256", ""]],
    ["being read, an empty file", undefined, true, [{ index: 0, bytesDone: 0, bytesTotal: 0 }], ["Reading 0%", "a.iso", EXPECTED, "SHA-256", ""]],
    ["ok, with the algorithm that matched", { ...ok, algorithm: "BLAKE3" }, false, [], ["OK", "a.iso", EXPECTED, "BLAKE3", ""]],
    ["failed, with the expected and the actual hash", failed, false, [], ["Failed", "a.iso", `Expected: ${EXPECTED}Actual: ${ACTUAL}`, "SHA-256", ""]],
    ["missing, with the core's text", missing, false, [], ["Missing", "a.iso", `${EXPECTED}Failed to open file: No such file or directory`, "SHA-256", ""]],
    ["unreadable, with the core's text", unreadable, false, [], ["Error", "a.iso", `${EXPECTED}Failed to read file: Input/output error`, "SHA-256", ""]],
  ])("%s", (_name, result, running, active, cells) => {
    renderTable([entry("a.iso")], [result], { running, active });
    expect(rowCells()).toEqual([cells]);
  });

  it("shows a reading entry's share as a bar", () => {
    renderTable([entry("a.iso"), entry("b.iso")], [], { running: true, active: [{ index: 1, bytesDone: 3, bytesTotal: 4 }] });
    const [waiting, reading] = bodyRows();
    expect(reading.querySelector(".mantine-Progress-section")).toHaveAttribute("aria-valuenow", "75");
    expect(waiting.querySelector(".mantine-Progress-section")).toBeNull();
  });

  it("names every algorithm an entry may use until the verification says which matched", () => {
    renderTable([entry("b.iso", ["SHA-256", "SHA3-256", "BLAKE2s-256", "BLAKE3"])], []);
    expect(rowCells()[0][3]).toBe("SHA-256 / SHA3-256 / BLAKE2s-256 / BLAKE3");
  });

  it("shows hashes in capitals while uppercase hashes are on", () => {
    localStorage.setItem("uppercaseHashes", "true");
    renderTable([entry("a.iso")], [failed]);
    expect(rowCells()[0][2]).toBe(`Expected: ${EXPECTED.toUpperCase()}Actual: ${ACTUAL.toUpperCase()}`);
  });

  it("shows whole hashes, wrapped rather than cut", () => {
    renderTable([entry("a.iso", ["SHA-512"], SHA512)], [{ ...failed, algorithm: "SHA-512", actual: SHA512.replace("dd", "ee") }]);
    for (const line of within(bodyRows()[0]).getAllByText(/^(Expected|Actual): /)) {
      expect(line.textContent).toMatch(/: [0-9a-f]{128}$/);
      expect(line).toHaveStyle({ wordBreak: "break-all" });
      expect(line).not.toHaveAttribute("data-truncate");
    }
  });
});

describe("the order and the filters", () => {
  const entries = ["a.iso", "B.iso", "c.img", "d.iso", "e.img"].map((name) => entry(name));
  // a ok, B missing, c failed, d unreadable, e not verified
  const results = [ok, missing, failed, unreadable, undefined];

  it.each<[string, Partial<EntryTableProps>, string[] | string]>([
    ["failed, then unreadable entries first, then the rest in list order", {}, ["c.img", "d.iso", "a.iso", "B.iso", "e.img"]],
    ["missing files among the problems while they count", { ignoreMissing: false }, ["c.img", "d.iso", "B.iso", "a.iso", "e.img"]],
    ["only the problems", { onlyProblems: true }, ["c.img", "d.iso"]],
    ["names holding the filter's text, whatever the case", { nameFilter: "ISO" }, ["d.iso", "a.iso", "B.iso"]],
    ["problems holding the text", { nameFilter: ".img", onlyProblems: true }, ["c.img"]],
    ["no name holding the text", { nameFilter: "zip" }, "No name matches the filter"],
    ["no problems", { onlyProblems: true, nameFilter: "a" }, "No name matches the filter"],
  ])("shows %s", (_name, props, expected) => {
    renderTable(entries, results, props);
    if (typeof expected === "string") {
      expect(screen.queryByRole("table")).not.toBeInTheDocument();
      expect(screen.getByText(expected)).toBeInTheDocument();
    } else {
      expect(names()).toEqual(expected);
      expect(table()).toHaveAttribute("aria-rowcount", String(expected.length + 1));
      expect(bodyRows().map((row) => row.getAttribute("aria-rowindex"))).toEqual(expected.map((_, index) => String(index + 2)));
    }
  });

  it.each([
    ["no problems", [ok, ok, undefined, ok, ok], "No problems found"],
    ["only missing files that do not count", [ok, missing, undefined, ok, ok], "No problems found"],
  ])("says so when there are %s", (_name, values, text) => {
    renderTable(entries, values, { onlyProblems: true });
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it("brings a problem to the top when its result comes, keeping the others in list order", () => {
    const { rerender } = renderTable(entries, [], { running: true });
    expect(names()).toEqual(["a.iso", "B.iso", "c.img", "d.iso", "e.img"]);
    rerender({ results: [ok, ok, undefined, failed] });
    expect(names()).toEqual(["d.iso", "a.iso", "B.iso", "c.img", "e.img"]);
  });
});

describe("a row's menu", () => {
  const entries = [entry("ok.iso"), entry("changed.iso"), entry("new\nline\\name.iso")];
  const results = [ok, failed, ok];
  const items = () => screen.queryAllByRole("menuitem").map((item) => item.textContent);
  const rowNamed = (name: string) => bodyRows()[names().indexOf(name)];

  it.each([
    ["the name", "ok.iso", "Copy name", "ok.iso"],
    ["the expected hash", "ok.iso", "Copy expected hash", EXPECTED],
    ["the actual hash of a failed entry", "changed.iso", "Copy actual hash", ACTUAL],
    ["the checksum line", "ok.iso", "Copy checksum line", `${EXPECTED}  ok.iso`],
    ["the checksum line of a name that needs escapes", "new\nline\\name.iso", "Copy checksum line", `\\${EXPECTED}  new\\nline\\\\name.iso`],
  ])("copies %s", async (_name, name, item, copied) => {
    const clipboard = stubClipboard();
    renderTable(entries, results);
    fireEvent.contextMenu(within(rowNamed(name)).getAllByRole("cell")[2], { clientX: 300, clientY: 120 });
    await userEvent.click(screen.getByRole("menuitem", { name: item }));
    await vi.waitFor(() => expect(clipboard.text).toBe(copied));
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
  });

  it("offers the actual hash only where there is one", () => {
    renderTable(entries, results);
    fireEvent.contextMenu(rowNamed("ok.iso"));
    expect(items()).toEqual(["Copy name", "Copy expected hash", "Copy checksum line"]);
    fireEvent.contextMenu(rowNamed("changed.iso"));
    expect(items()).toEqual(["Copy name", "Copy expected hash", "Copy actual hash", "Copy checksum line"]);
  });

  it("copies hashes in the case they are shown in", async () => {
    localStorage.setItem("uppercaseHashes", "true");
    const clipboard = stubClipboard();
    renderTable(entries, results);
    fireEvent.contextMenu(rowNamed("changed.iso"));
    await userEvent.click(screen.getByRole("menuitem", { name: "Copy checksum line" }));
    await vi.waitFor(() => expect(clipboard.text).toBe(`${EXPECTED.toUpperCase()}  changed.iso`));
  });

  it.each([
    ["Shift+F10", "{Shift>}{F10}{/Shift}"],
    ["the Menu key", "{ContextMenu}"],
  ])("opens from the keyboard with %s on the row's button, and gives the focus back on Escape", async (_name, keys) => {
    renderTable(entries, results);
    const button = screen.getByRole("button", { name: "Actions for changed.iso" });
    act(() => button.focus());
    await userEvent.keyboard(keys);
    expect(screen.getByRole("menuitem", { name: "Copy name" })).toHaveFocus();
    await userEvent.keyboard("{ArrowDown}");
    expect(screen.getByRole("menuitem", { name: "Copy expected hash" })).toHaveFocus();
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
    expect(button).toHaveFocus();
  });

  it("opens from the row's button and copies with Enter", async () => {
    const clipboard = stubClipboard();
    renderTable(entries, results);
    await userEvent.click(screen.getByRole("button", { name: "Actions for ok.iso" }));
    expect(screen.getByRole("menu", { name: "ok.iso" })).toBeInTheDocument();
    await userEvent.keyboard("{ArrowDown}{Enter}");
    await vi.waitFor(() => expect(clipboard.text).toBe(EXPECTED));
    expect(screen.getByRole("button", { name: "Actions for ok.iso" })).toHaveFocus();
  });

  it("reports a copy the clipboard refuses", async () => {
    stubClipboard({ writable: false });
    const { onError } = renderTable(entries, results);
    fireEvent.contextMenu(rowNamed("ok.iso"));
    await userEvent.click(screen.getByRole("menuitem", { name: "Copy name" }));
    await vi.waitFor(() => expect(onError).toHaveBeenCalledWith("Clipboard write is not available"));
  });
});

describe("an entry outside the list's folder", () => {
  const MARK = "Outside the list’s folder";
  const HINT =
    "This name leads out of the list’s folder. The verification says whether the file matches, but the hash computed for it is not shown.";
  const outside = (name: string): ListEntry => ({ ...entry(name), outside: true });

  it.each<[string, EntryResult | undefined, string]>([
    ["not verified", undefined, ""],
    ["matched", ok, "OK"],
    ["failed, even when a result holds its hash", failed, "Failed"],
    ["missing", missing, "Missing"],
  ])("is marked, with its verdict and no computed hash: %s", (_name, result, status) => {
    renderTable([outside("../secret.txt")], [result]);
    const [cells] = rowCells();
    expect(cells.slice(0, 3)).toEqual([status, `../secret.txt${MARK}`, result === missing ? `${EXPECTED}${missing.error?.text}` : EXPECTED]);
    expect(document.body.textContent).not.toContain(ACTUAL);
    const mark = within(bodyRows()[0]).getByText(MARK);
    expect(mark.closest("[title]")).toHaveAttribute("title", HINT);
    expect(mark.closest("[aria-description]")).toHaveAccessibleDescription(HINT);
  });

  it("leaves the names inside unmarked, and their failed hashes shown", () => {
    renderTable([entry("a.iso"), outside("/home/u/.ssh/id_ed25519"), entry("sub/../b.iso")], [failed, failed, failed]);
    expect(rowCells().map((cells) => cells[1])).toEqual(["a.iso", `/home/u/.ssh/id_ed25519${MARK}`, "sub/../b.iso"]);
    expect(screen.getAllByText(MARK)).toHaveLength(1);
    expect(screen.getAllByText(`Actual: ${ACTUAL}`)).toHaveLength(2);
  });

  it("has no Copy actual hash in its menu, and copies nothing of that hash", async () => {
    const clipboard = stubClipboard();
    renderTable([outside("../secret.txt"), entry("changed.iso")], [failed, failed]);
    const [outsideRow, insideRow] = bodyRows();
    fireEvent.contextMenu(outsideRow);
    expect(screen.queryAllByRole("menuitem").map((item) => item.textContent)).toEqual([
      "Copy name",
      "Copy expected hash",
      "Copy checksum line",
    ]);
    await userEvent.click(screen.getByRole("menuitem", { name: "Copy checksum line" }));
    await vi.waitFor(() => expect(clipboard.text).toBe(`${EXPECTED}  ../secret.txt`));
    fireEvent.contextMenu(insideRow);
    expect(screen.getByRole("menuitem", { name: "Copy actual hash" })).toBeInTheDocument();
  });
});

describe("a list of a hundred thousand entries", () => {
  const entries = Array.from({ length: 100_000 }, (_, index) => entry(`file-${index}.bin`));
  // Rows of one line of hash each, as long as nothing is laid out.
  const ROW = rowHeight(1);
  // What the view holds, plus the few rows drawn on either side.
  const MOST_ROWS = Math.ceil(UNMEASURED_VIEWPORT_HEIGHT / ROW) + 10;

  it("draws only the rows in view, and tells assistive technology how many there are", () => {
    renderTable(entries, []);
    expect(names().length).toBeLessThanOrEqual(MOST_ROWS);
    expect(names()[0]).toBe("file-0.bin");
    expect(table()).toHaveAttribute("aria-rowcount", "100001");
  });

  it.each([
    ["the middle", 50_000],
    ["the last row", 99_999],
  ])("draws the rows around %s after a scroll there", (_name, row) => {
    renderTable(entries, []);
    fireEvent.scroll(table(), { target: { scrollTop: row * ROW } });
    expect(names()).toContain(`file-${row}.bin`);
    expect(names()).not.toContain("file-0.bin");
    expect(names().length).toBeLessThanOrEqual(MOST_ROWS);
  });

  it("draws a problem near the end in the first rows", () => {
    const results: (EntryResult | undefined)[] = [];
    results[97_531] = failed;
    renderTable(entries, results);
    expect(names().slice(0, 2)).toEqual(["file-97531.bin", "file-0.bin"]);
  });
});
