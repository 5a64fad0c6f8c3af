import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ActiveRead } from "../../checksums";
import { answerStartupQueries, installFakeBridge, removeBridge, renderInApp, type FakeBridge } from "../../test-utils";
import { removeClipboard, stubClipboard } from "../../test-utils/clipboardStub";
import {
  installFakeListCore,
  type FakeEntries,
  type FakeEntry,
  type FakeListCore,
  type FakeResult,
  type FakeResults,
} from "../../test-utils/fakeListCore";
import { EntryTable, UNMEASURED_VIEWPORT_HEIGHT, type EntryTableProps } from "./EntryTable";
import { rowHeight } from "./entryRows";
import { MAX_ROWS_HEIGHT } from "./rowWindow";

const EXPECTED = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const ACTUAL = "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed";
const SHA512 = "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f";

let bridge: FakeBridge;
let core: FakeListCore;

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
  core = installFakeListCore(bridge);
});
afterEach(() => {
  removeClipboard();
  removeBridge();
});

function entry(name: string, algorithms = ["SHA-256"], expected = EXPECTED): FakeEntry {
  return { name, algorithms, expected };
}

/** `count` entries named file-<index>.bin, made as they are asked for. */
function manyEntries(count: number): FakeEntries {
  return { length: count, at: (index) => (index < count ? entry(`file-${index}.bin`) : undefined) };
}

const ok: FakeResult = { status: "ok", algorithm: "SHA-256" };
const failed: FakeResult = { status: "failed", algorithm: "SHA-256", actual: ACTUAL };
const missing: FakeResult = { status: "missing", algorithm: null, error: "No such file or directory" };
const unreadable: FakeResult = { status: "error", algorithm: "SHA-256", error: "Input/output error" };

/** The table of a list the core shows with these results; its rows are asked for, not yet shown. */
function renderTable(entries: FakeEntries, results: FakeResults = [], props: Partial<EntryTableProps> = {}) {
  const listId = core.show(entries, results);
  const counts = core.counts();
  const onError = vi.fn();
  const table = (more: Partial<EntryTableProps>) => (
    <EntryTable
      listId={listId}
      counts={counts}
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
  return { listId, onError, rerender: (more: Partial<EntryTableProps>) => view.rerender(table(more)) };
}

/** The same, once the rows the core sent are shown. */
async function shownTable(...args: Parameters<typeof renderTable>) {
  const view = renderTable(...args);
  await core.rowsShown();
  return view;
}

const table = () => screen.getByRole("table", { name: "Entries" });
const bodyRows = () => within(table()).getAllByRole("row").slice(1);
const pendingRows = () => bodyRows().filter((row) => row.getAttribute("aria-busy") === "true");
/** The text of each cell of each row below the header: status, name, hash, algorithm and the menu button's. */
const rowCells = () => bodyRows().map((row) => within(row).getAllByRole("cell").map((cell) => cell.textContent));
const names = () => rowCells().map((cells) => cells[1]);
const rowCalls = () => bridge.callsOf("checksum_list_rows") as { listId: number; first: number; count: number }[];
/** One line of hash each: every row of a list not laid out, whose digests fit one line. */
const ROW = rowHeight(1);

describe("the reason of a missing or unreadable entry", () => {
  // As the core sends them: the English text, and beside it the code and its values.
  const unreadableBecause = (error: string, errorCode?: string, errorParams?: Record<string, string>): FakeResult => ({
    status: "error",
    algorithm: "SHA-256",
    error,
    ...(errorCode === undefined ? {} : { errorCode, errorParams: errorParams ?? {} }),
  });
  it.each<[string, string, FakeResult, string]>([
    [
      "a known code in Japanese",
      "ja",
      unreadableBecause("Failed to read file: Input/output error", "file_read_failed", { reason: "Input/output error", errno: "EIO" }),
      "ファイルを読み取れませんでした：入出力エラーです",
    ],
    [
      "an errno without words of its own, in the system's text",
      "de",
      unreadableBecause("Failed to open file: Stale file handle", "file_open_failed", { reason: "Stale file handle", errno: "ESTALE" }),
      "Die Datei konnte nicht geöffnet werden: Stale file handle",
    ],
    [
      "a code the page does not know, in the core's English",
      "de",
      unreadableBecause("Failed to open file: a newer reason", "file_vanished_twice"),
      "Failed to open file: a newer reason",
    ],
    ["a text without a code, as it came", "de", unreadableBecause("Hash task failed: out of memory"), "Hash task failed: out of memory"],
  ])("shows %s", async (_name, locale, result, shown) => {
    localStorage.setItem("locale", locale);
    await shownTable([entry("a.iso")], [result]);
    const reason = await screen.findByText(shown);
    expect(reason).toHaveAttribute("title", shown);
    expect(reason.closest('[role="cell"]')).toHaveTextContent(`${EXPECTED}${shown}`);
  });

  it("says a missing file's reason, a known code in German, in its status's title", async () => {
    localStorage.setItem("locale", "de");
    const gone: FakeResult = {
      status: "missing",
      algorithm: null,
      error: "Failed to open file: No such file or directory",
      errorCode: "file_open_failed",
      errorParams: { reason: "No such file or directory", errno: "ENOENT" },
    };
    await shownTable([entry("a.iso")], [gone]);
    const badge = screen.getByTitle("Die Datei konnte nicht geöffnet werden: Datei oder Verzeichnis nicht gefunden");
    expect(badge.closest('[role="cell"]')).toBe(screen.getAllByRole("cell")[0]);
  });
});

describe("a row per status", () => {
  it.each<[string, FakeResult | undefined, boolean, ActiveRead[], string[]]>([
    ["not verified", undefined, false, [], ["", "a.iso", EXPECTED, "SHA-256", ""]],
    ["waiting for its turn", undefined, true, [], ["Waiting", "a.iso", EXPECTED, "SHA-256", ""]],
    ["being read, with its progress", undefined, true, [{ index: 0, bytesDone: 450, bytesTotal: 1000 }], ["Reading 45%", "a.iso", EXPECTED, "SHA-256", ""]],
    ["being read, an empty file", undefined, true, [{ index: 0, bytesDone: 0, bytesTotal: 0 }], ["Reading 0%", "a.iso", EXPECTED, "SHA-256", ""]],
    ["ok, with the algorithm that matched", { ...ok, algorithm: "BLAKE3" }, false, [], ["OK", "a.iso", EXPECTED, "BLAKE3", ""]],
    ["failed, with the expected and the actual hash", failed, false, [], ["Failed", "a.iso", `Expected: ${EXPECTED}Actual: ${ACTUAL}`, "SHA-256", ""]],
    ["missing, its reason left to the badge", missing, false, [], ["Missing", "a.iso", EXPECTED, "SHA-256", ""]],
    ["unreadable, with the core's text", unreadable, false, [], ["Error", "a.iso", `${EXPECTED}Input/output error`, "SHA-256", ""]],
  ])("%s", async (_name, result, running, active, cells) => {
    await shownTable([entry("a.iso")], [result], { running, active });
    expect(rowCells()).toEqual([cells]);
  });

  it("gives a missing file's reason as its badge's title, and an unreadable file's on a line of its own", async () => {
    await shownTable([entry("gone.iso"), entry("bad.iso")], [missing, unreadable], { ignoreMissing: false });
    expect(within(table()).getByText("Missing").closest("[title]")).toHaveAttribute("title", "No such file or directory");
    expect(within(table()).getByText("Error").closest("[title]")).toBeNull();
    expect(within(table()).getByText("Input/output error")).toHaveAttribute("title", "Input/output error");
  });

  it("shows a reading entry's share as a bar", async () => {
    await shownTable([entry("a.iso"), entry("b.iso")], [], { running: true, active: [{ index: 1, bytesDone: 3, bytesTotal: 4 }] });
    const [waiting, reading] = bodyRows();
    expect(reading.querySelector(".mantine-Progress-section")).toHaveAttribute("aria-valuenow", "75");
    expect(waiting.querySelector(".mantine-Progress-section")).toBeNull();
  });

  it("names every algorithm an entry may use until the verification says which matched", async () => {
    await shownTable([entry("b.iso", ["SHA-256", "SHA3-256", "BLAKE2s-256", "BLAKE3"])]);
    expect(rowCells()[0][3]).toBe("SHA-256 / SHA3-256 / BLAKE2s-256 / BLAKE3");
  });

  it("shows hashes in capitals while uppercase hashes are on", async () => {
    localStorage.setItem("uppercaseHashes", "true");
    await shownTable([entry("a.iso")], [failed]);
    expect(rowCells()[0][2]).toBe(`Expected: ${EXPECTED.toUpperCase()}Actual: ${ACTUAL.toUpperCase()}`);
  });

  it("shows whole hashes, wrapped rather than cut", async () => {
    await shownTable([entry("a.iso", ["SHA-512"], SHA512)], [{ ...failed, algorithm: "SHA-512", actual: SHA512.replace("dd", "ee") }]);
    for (const line of within(bodyRows()[0]).getAllByText(/^(Expected|Actual): /)) {
      expect(line.textContent).toMatch(/: [0-9a-f]{128}$/);
      expect(line).toHaveStyle({ wordBreak: "break-all" });
      expect(line).not.toHaveAttribute("data-truncate");
    }
  });

  it("gives every row of a kind one height: two hash lines for failed rows, a hash and a reason for unreadable ones", async () => {
    const entries = ["ok.iso", "changed.iso", "bad.iso", "gone.iso", "new.iso", "changed-too.iso"].map((name) => entry(name));
    await shownTable(entries, [ok, failed, unreadable, missing, undefined, { ...failed, actual: null, outside: true }], {
      ignoreMissing: false,
    });
    const heights = bodyRows().map((row) => [within(row).getAllByRole("cell")[1].textContent, row.style.height]);
    expect(heights).toEqual([
      ["changed.iso", `${rowHeight(2)}px`],
      // Shorter than its kind (no actual hash is shown), yet as tall.
      ["changed-too.iso", `${rowHeight(2)}px`],
      ["bad.iso", `${rowHeight(2)}px`],
      ["gone.iso", `${ROW}px`],
      ["ok.iso", `${ROW}px`],
      ["new.iso", `${ROW}px`],
    ]);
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
  ])("shows %s", async (_name, props, expected) => {
    const { listId } = await shownTable(entries, results, props);
    expect(rowCalls()).toEqual([
      expect.objectContaining({
        listId,
        first: 0,
        nameFilter: props.nameFilter ?? "",
        onlyProblems: props.onlyProblems ?? false,
        ignoreMissing: props.ignoreMissing ?? true,
      }),
    ]);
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
  ])("says so when there are %s", async (_name, values, text) => {
    renderTable(entries, values, { onlyProblems: true });
    expect(await screen.findByText(text)).toBeInTheDocument();
  });

  it("brings a problem to the top when its result comes, keeping the others in list order", async () => {
    const { rerender } = await shownTable(entries, [], { running: true });
    expect(names()).toEqual(["a.iso", "B.iso", "c.img", "d.iso", "e.img"]);
    core.record([ok, ok, undefined, failed]);
    rerender({ counts: core.counts() });
    await waitFor(() => expect(names()).toEqual(["d.iso", "a.iso", "B.iso", "c.img", "e.img"]));
  });
});

describe("asking the core for rows", () => {
  const COUNT = 10_000;

  it("asks for the rows in view and some beyond, within what the core sends at once", async () => {
    await shownTable(manyEntries(COUNT));
    const [{ first, count }] = rowCalls();
    expect(first).toBe(0);
    expect(count).toBeGreaterThanOrEqual(Math.ceil(UNMEASURED_VIEWPORT_HEIGHT / ROW));
    expect(count).toBeLessThanOrEqual(1000);
    expect(names()[0]).toBe("file-0.bin");
  });

  it.each<[string, (view: ReturnType<typeof renderTable>) => void, number | null, string]>([
    ["drawn again with the same results", ({ rerender }) => rerender({ running: true }), null, "file-0.bin"],
    [
      "new results",
      ({ rerender }) => {
        core.record({ 7: failed });
        rerender({ counts: core.counts() });
      },
      0,
      "file-7.bin",
    ],
    ["a scroll of a few rows", () => fireEvent.scroll(table(), { target: { scrollTop: 10 * ROW } }), null, "file-10.bin"],
    ["a scroll far down", () => fireEvent.scroll(table(), { target: { scrollTop: 5000 * ROW } }), 5000, "file-5000.bin"],
  ])("asks again on %s only when the rows sent do not cover the view", async (_name, change, from, shown) => {
    const view = await shownTable(manyEntries(COUNT));
    change(view);
    if (from === null) {
      expect(rowCalls()).toHaveLength(1);
    } else {
      expect(rowCalls()).toHaveLength(2);
      const { first, count } = rowCalls()[1];
      // The rows before the one in view are asked for too, so that a scroll back finds them.
      expect(first).toBeLessThanOrEqual(from);
      expect(first).toBeGreaterThan(from - 100);
      expect(first + count).toBeGreaterThan(from + UNMEASURED_VIEWPORT_HEIGHT / ROW);
    }
    await waitFor(() => expect(names()).toContain(shown));
  });

  it("shows the places of rows not sent yet, and the rows sent until new ones replace them", async () => {
    core.holdRows();
    const { rerender } = renderTable(manyEntries(COUNT));
    expect(table()).toHaveAttribute("aria-busy", "true");
    expect(bodyRows()).toEqual([]);
    await core.heldRows()[0].answer();
    expect(table()).toHaveAttribute("aria-busy", "false");
    expect(names()[0]).toBe("file-0.bin");

    core.record({ 3: failed });
    rerender({ counts: core.counts() });
    expect(names()[0]).toBe("file-0.bin");
    await core.heldRows()[0].answer();
    expect(names().slice(0, 2)).toEqual(["file-3.bin", "file-0.bin"]);

    fireEvent.scroll(table(), { target: { scrollTop: 5000 * ROW } });
    expect(pendingRows().length).toBeGreaterThan(0);
    expect(pendingRows()).toEqual(bodyRows());
    expect(pendingRows().map((row) => row.style.height)).toContain(`${ROW}px`);
    await core.heldRows()[0].answer();
    expect(pendingRows()).toEqual([]);
    expect(names()).toContain("file-5000.bin");
  });

  it.each<[string, (listId: number) => unknown]>([
    [
      "another list's rows",
      (listId) => ({
        listId: listId + 1,
        summary: { ok: 0, failed: 0, missing: 0, error: 0 },
        segments: [{ group: "other", count: 1, longestDigits: 64 }],
        rows: [{ index: 0, line: 1, name: "other.iso", algorithms: ["SHA-256"], expected: EXPECTED, outside: false, result: null }],
      }),
    ],
    ["the answer for a list the core no longer holds", () => ({ listId: null, segments: [], rows: [] })],
    ["an answer that is none", () => "rows"],
  ])("drops %s and shows nothing of them", async (_name, answerOf) => {
    core.holdRows();
    const { listId } = renderTable([entry("a.iso")]);
    await core.heldRows()[0].answer(answerOf(listId));
    expect(table()).toHaveAttribute("aria-busy", "true");
    expect(bodyRows()).toEqual([]);
    expect(screen.queryByText("other.iso")).not.toBeInTheDocument();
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
    await shownTable(entries, results);
    fireEvent.contextMenu(within(rowNamed(name)).getAllByRole("cell")[2], { clientX: 300, clientY: 120 });
    await userEvent.click(screen.getByRole("menuitem", { name: item }));
    await vi.waitFor(() => expect(clipboard.text).toBe(copied));
    expect(screen.queryByRole("menu")).not.toBeInTheDocument();
  });

  it("offers the actual hash only where there is one", async () => {
    await shownTable(entries, results);
    fireEvent.contextMenu(rowNamed("ok.iso"));
    expect(items()).toEqual(["Copy name", "Copy expected hash", "Copy checksum line"]);
    fireEvent.contextMenu(rowNamed("changed.iso"));
    expect(items()).toEqual(["Copy name", "Copy expected hash", "Copy actual hash", "Copy checksum line"]);
  });

  it("copies hashes in the case they are shown in", async () => {
    localStorage.setItem("uppercaseHashes", "true");
    const clipboard = stubClipboard();
    await shownTable(entries, results);
    fireEvent.contextMenu(rowNamed("changed.iso"));
    await userEvent.click(screen.getByRole("menuitem", { name: "Copy checksum line" }));
    await vi.waitFor(() => expect(clipboard.text).toBe(`${EXPECTED.toUpperCase()}  changed.iso`));
  });

  it.each([
    ["Shift+F10", "{Shift>}{F10}{/Shift}"],
    ["the Menu key", "{ContextMenu}"],
  ])("opens from the keyboard with %s on the row's button, and gives the focus back on Escape", async (_name, keys) => {
    await shownTable(entries, results);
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
    await shownTable(entries, results);
    await userEvent.click(screen.getByRole("button", { name: "Actions for ok.iso" }));
    expect(screen.getByRole("menu", { name: "ok.iso" })).toBeInTheDocument();
    await userEvent.keyboard("{ArrowDown}{Enter}");
    await vi.waitFor(() => expect(clipboard.text).toBe(EXPECTED));
    expect(screen.getByRole("button", { name: "Actions for ok.iso" })).toHaveFocus();
  });

  it("reports a copy the clipboard refuses", async () => {
    stubClipboard({ writable: false });
    const { onError } = await shownTable(entries, results);
    fireEvent.contextMenu(rowNamed("ok.iso"));
    await userEvent.click(screen.getByRole("menuitem", { name: "Copy name" }));
    await vi.waitFor(() => expect(onError).toHaveBeenCalledWith("Clipboard write is not available"));
  });
});

describe("an entry outside the list's folder", () => {
  const MARK = "Outside the list’s folder";
  const HINT =
    "This name leads out of the list’s folder. The verification says whether the file matches, but the hash computed for it is not shown.";
  const outside = (name: string): FakeEntry => ({ ...entry(name), outside: true });

  it.each<[string, FakeResult | undefined, string]>([
    ["not verified", undefined, ""],
    ["matched", ok, "OK"],
    ["failed, even when a result holds its hash", failed, "Failed"],
    ["missing", missing, "Missing"],
  ])("is marked, with its verdict and no computed hash: %s", async (_name, result, status) => {
    await shownTable([outside("../secret.txt")], [result]);
    const [cells] = rowCells();
    expect(cells.slice(0, 3)).toEqual([status, `../secret.txt${MARK}`, EXPECTED]);
    expect(document.body.textContent).not.toContain(ACTUAL);
    const mark = within(bodyRows()[0]).getByText(MARK);
    expect(mark.closest("[title]")).toHaveAttribute("title", HINT);
    expect(mark.closest("[aria-description]")).toHaveAccessibleDescription(HINT);
  });

  it("leaves the names inside unmarked, and their failed hashes shown", async () => {
    await shownTable([entry("a.iso"), outside("/home/u/.ssh/id_ed25519"), entry("sub/../b.iso")], [failed, failed, failed]);
    expect(names()).toEqual(["a.iso", `/home/u/.ssh/id_ed25519${MARK}`, "sub/../b.iso"]);
    expect(screen.getAllByText(MARK)).toHaveLength(1);
    expect(screen.getAllByText(`Actual: ${ACTUAL}`)).toHaveLength(2);
  });

  it("has no Copy actual hash in its menu, and copies nothing of that hash", async () => {
    const clipboard = stubClipboard();
    await shownTable([outside("../secret.txt"), entry("changed.iso")], [failed, failed]);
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

describe("a list of a million entries", () => {
  const COUNT = 1_000_000;
  const entries = manyEntries(COUNT);
  // What the view holds, plus the few rows drawn on either side.
  const MOST_ROWS = Math.ceil(UNMEASURED_VIEWPORT_HEIGHT / ROW) + 10;
  const rowBox = () => within(table()).getAllByRole("rowgroup")[1];
  // The rows' box is no taller than browsers lay out: past it, the share scrolled picks the rows.
  const scrollTo = (row: number) =>
    fireEvent.scroll(table(), {
      target: { scrollTop: (row * ROW * (MAX_ROWS_HEIGHT - UNMEASURED_VIEWPORT_HEIGHT)) / (COUNT * ROW - UNMEASURED_VIEWPORT_HEIGHT) },
    });

  it("draws only the rows in view in a box of bounded height, and tells assistive technology how many there are", async () => {
    await shownTable(entries);
    expect(bodyRows().length).toBeLessThanOrEqual(MOST_ROWS);
    expect(names()[0]).toBe("file-0.bin");
    expect(table()).toHaveAttribute("aria-rowcount", "1000001");
    expect(COUNT * ROW).toBeGreaterThan(MAX_ROWS_HEIGHT);
    expect(rowBox()).toHaveStyle({ height: `${MAX_ROWS_HEIGHT}px` });
  });

  it.each([
    ["the middle", 500_000],
    ["the last row", 999_999],
  ])("draws the rows around %s after a scroll there", async (_name, row) => {
    await shownTable(entries);
    scrollTo(row);
    await waitFor(() => expect(names()).toContain(`file-${row}.bin`));
    expect(names()).not.toContain("file-0.bin");
    expect(bodyRows().length).toBeLessThanOrEqual(MOST_ROWS);
    expect(rowCalls().map(({ count }) => count).every((count) => count <= 1000)).toBe(true);
  });

  it("draws a problem near the end in the first rows", async () => {
    await shownTable(entries, { 975_310: failed });
    expect(names().slice(0, 2)).toEqual(["file-975310.bin", "file-0.bin"]);
  });
});
