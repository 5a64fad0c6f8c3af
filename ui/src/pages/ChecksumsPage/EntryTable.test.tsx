import { fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { EntryResult, ListEntry } from "../../checksums";
import { installFakeBridge, removeBridge, renderInApp } from "../../test-utils";
import { EntryTable, ROW_HEIGHT, VIEWPORT_HEIGHT } from "./EntryTable";

const EXPECTED = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const ACTUAL = "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed";

beforeEach(() => {
  installFakeBridge().respond("is_flatpak", () => false);
});
afterEach(removeBridge);

function entry(name: string, algorithms = ["SHA-256"]): ListEntry {
  return { line: 1, name, algorithms, expected: EXPECTED };
}

function renderTable(
  entries: readonly ListEntry[],
  results: readonly (EntryResult | undefined)[],
  { running = false, onlyProblems = false, ignoreMissing = true } = {},
) {
  return renderInApp(
    <EntryTable entries={entries} results={results} running={running} onlyProblems={onlyProblems} ignoreMissing={ignoreMissing} />,
  );
}

const table = () => screen.getByRole("table", { name: "Entries" });
/** The text of each cell of each row below the header. */
const bodyRows = () =>
  within(table())
    .getAllByRole("row")
    .slice(1)
    .map((row) => within(row).getAllByRole("cell").map((cell) => cell.textContent));

describe("a row per status", () => {
  it.each<[string, EntryResult | undefined, boolean, string[]]>([
    ["not verified", undefined, false, ["", "a.iso", "SHA-256", EXPECTED]],
    ["waiting for its result", undefined, true, ["Waiting", "a.iso", "SHA-256", EXPECTED]],
    [
      "ok, with the algorithm that matched",
      { status: "ok", algorithm: "BLAKE3", actual: null, error: null },
      false,
      ["OK", "a.iso", "BLAKE3", EXPECTED],
    ],
    [
      "failed, with the expected and the actual hash",
      { status: "failed", algorithm: "SHA-256", actual: ACTUAL, error: null },
      false,
      ["Failed", "a.iso", "SHA-256", `Expected: ${EXPECTED}Actual: ${ACTUAL}`],
    ],
    [
      "missing, with the core's text",
      { status: "missing", algorithm: null, actual: null, error: "No such file or directory" },
      false,
      ["Missing", "a.iso", "SHA-256", `${EXPECTED}No such file or directory`],
    ],
    [
      "unreadable, with the core's text",
      { status: "error", algorithm: "SHA-256", actual: null, error: "Input/output error" },
      false,
      ["Error", "a.iso", "SHA-256", `${EXPECTED}Input/output error`],
    ],
  ])("%s", (_name, result, running, cells) => {
    renderTable([entry("a.iso")], [result], { running });
    expect(bodyRows()).toEqual([cells]);
  });

  it("names every algorithm an entry may use until the verification says which matched", () => {
    renderTable([entry("b.iso", ["SHA-256", "SHA3-256", "BLAKE2s-256", "BLAKE3"])], []);
    expect(bodyRows()[0][2]).toBe("SHA-256 / SHA3-256 / BLAKE2s-256 / BLAKE3");
  });

  it("shows hashes in capitals while uppercase hashes are on", () => {
    localStorage.setItem("uppercaseHashes", "true");
    renderTable([entry("a.iso")], [{ status: "failed", algorithm: "SHA-256", actual: ACTUAL, error: null }]);
    expect(bodyRows()[0][3]).toBe(`Expected: ${EXPECTED.toUpperCase()}Actual: ${ACTUAL.toUpperCase()}`);
  });
});

describe("the problems filter", () => {
  const entries = ["a", "b", "c", "d", "e"].map((name) => entry(name));
  const ok: EntryResult = { status: "ok", algorithm: "SHA-256", actual: null, error: null };
  const failed: EntryResult = { status: "failed", algorithm: "SHA-256", actual: ACTUAL, error: null };
  const missing: EntryResult = { status: "missing", algorithm: null, actual: null, error: "gone" };

  it.each<[string, (EntryResult | undefined)[], boolean, string[] | string]>([
    ["shows failed and missing entries, in list order", [ok, failed, ok, missing, undefined], false, ["b", "d"]],
    ["leaves missing entries out while they do not count", [ok, failed, ok, missing, undefined], true, ["b"]],
    ["says so when there are none", [ok, ok, undefined, ok, ok], false, "No problems found"],
    ["says so when only missing files that do not count are left", [ok, missing, undefined, ok, ok], true, "No problems found"],
  ])("%s", (_name, results, ignoreMissing, expected) => {
    renderTable(entries, results, { onlyProblems: true, ignoreMissing });
    if (typeof expected === "string") {
      expect(screen.queryByRole("table")).not.toBeInTheDocument();
      expect(screen.getByText(expected)).toBeInTheDocument();
    } else {
      expect(bodyRows().map((cells) => cells[1])).toEqual(expected);
      expect(table()).toHaveAttribute("aria-rowcount", String(expected.length + 1));
    }
  });
});

describe("a list of a hundred thousand entries", () => {
  const entries = Array.from({ length: 100_000 }, (_, index) => entry(`file-${index}.bin`));
  const names = () => bodyRows().map((cells) => cells[1]);
  // What the view holds, plus the few rows drawn on either side.
  const MOST_ROWS = Math.ceil(VIEWPORT_HEIGHT / ROW_HEIGHT) + 10;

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
    fireEvent.scroll(table(), { target: { scrollTop: row * ROW_HEIGHT } });
    expect(names()).toContain(`file-${row}.bin`);
    expect(names()).not.toContain("file-0.bin");
    expect(names().length).toBeLessThanOrEqual(MOST_ROWS);
  });
});
