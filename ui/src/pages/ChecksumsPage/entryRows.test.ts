import { describe, expect, it } from "vitest";
import type { EntryResult, ListEntry, RowGroup } from "../../checksums";
import {
  hashCellLines,
  hashCellOf,
  NAME_LINE_HEIGHT,
  ROW_PADDING,
  rowHeight,
  segmentRowHeight,
  TEXT_LINE_HEIGHT,
  textColumns,
  wrappedLines,
} from "./entryRows";

const SHA256 = "a".repeat(64);
const SHA512 = "b".repeat(128);
const entry = (expected: string, outside = false): ListEntry => ({ line: 1, name: "x", algorithms: ["SHA-512"], expected, outside });
const LABELS = { expected: textColumns("Expected: "), actual: textColumns("Actual: ") };
const failed = (actual: string): EntryResult => ({ status: "failed", algorithm: "SHA-512", actual, error: null });
const missing: EntryResult = {
  status: "missing",
  algorithm: null,
  actual: null,
  error: { text: "Failed to open file: No such file or directory", code: null, params: {}, cause: null },
};
const unreadable: EntryResult = {
  status: "error",
  algorithm: "SHA-512",
  actual: null,
  error: { text: "Input/output error", code: null, params: {}, cause: null },
};

describe("textColumns", () => {
  it.each([
    ["Latin", "Expected: ", 10],
    ["Cyrillic", "Ожидался: ", 10],
    ["Japanese, two columns a character", "期待値：", 8],
    ["a character beyond the basic plane", "\u{20000}", 2],
  ])("counts %s", (_name, text, columns) => {
    expect(textColumns(text)).toBe(columns);
  });
});

describe("wrappedLines", () => {
  it.each([
    [64, 80, 1],
    [64, 64, 1],
    [65, 64, 2],
    [138, 40, 4],
    [0, 40, 1],
    [128, Infinity, 1],
  ])("%i columns in lines of %i take %i", (columns, lineColumns, lines) => {
    expect(wrappedLines(columns, lineColumns)).toBe(lines);
  });
});

describe("the hash cell", () => {
  it.each<[string, string, EntryResult | undefined, number, number]>([
    ["a SHA-256 digest on a wide line", SHA256, undefined, 100, 1],
    ["a SHA-512 digest, wrapped", SHA512, undefined, 100, 2],
    ["a SHA-512 digest on a narrow line", SHA512, undefined, 40, 4],
    ["a failed SHA-256 entry: both labelled hashes", SHA256, failed(SHA256), 100, 2],
    ["a failed SHA-512 entry, each labelled hash wrapped", SHA512, failed(SHA512), 100, 4],
    ["a missing file: the hash alone, its reason being its badge's", SHA512, missing, 200, 1],
    ["an unreadable file: the hash and its reason", SHA512, unreadable, 200, 2],
    ["an entry not yet laid out", SHA512, failed(SHA512), Infinity, 2],
  ])("of %s", (_name, expected, result, lineColumns, lines) => {
    const cell = hashCellOf(entry(expected), result);
    expect(hashCellLines(cell.hashes, cell.reason !== null, LABELS, lineColumns)).toBe(lines);
  });

  it("holds only the expected hash of a failed entry outside the list's folder, whatever hash the result holds", () => {
    const cell = hashCellOf(entry(SHA512, true), failed(SHA512.replace("b", "c")));
    expect(cell).toEqual({ hashes: [{ hash: SHA512, labelled: null }], reason: null });
    expect(hashCellLines(cell.hashes, false, LABELS, 100)).toBe(2);
  });

  it("holds the labelled expected and actual hash of a failed entry, and the reason of an unreadable one only", () => {
    expect(hashCellOf(entry(SHA256), failed(SHA512))).toEqual({
      hashes: [
        { hash: SHA256, labelled: "expected" },
        { hash: SHA512, labelled: "actual" },
      ],
      reason: null,
    });
    expect(hashCellOf(entry(SHA256), unreadable)).toEqual({ hashes: [{ hash: SHA256, labelled: null }], reason: unreadable.error });
    expect(hashCellOf(entry(SHA256), missing)).toEqual({ hashes: [{ hash: SHA256, labelled: null }], reason: null });
  });

  it("makes a row as tall as its lines", () => {
    expect(rowHeight(1)).toBe(2 * ROW_PADDING + 1 + NAME_LINE_HEIGHT + TEXT_LINE_HEIGHT);
    expect(rowHeight(4) - rowHeight(1)).toBe(3 * TEXT_LINE_HEIGHT);
  });
});

describe("the height of a kind of row", () => {
  // The tallest row of each kind, with its longest digest, as the hash cell lays it out.
  it.each<[RowGroup, EntryResult | undefined, number]>([
    ["failed", failed(SHA512), 100],
    ["failed", failed(SHA512), 40],
    ["error", unreadable, 100],
    ["error", unreadable, 40],
    ["missing", missing, 40],
    ["other", undefined, 40],
    ["other", undefined, Infinity],
  ])("of %s rows is that of its tallest row (%#)", (group, result, lineColumns) => {
    const cell = hashCellOf(entry(SHA512), result);
    const tallest = rowHeight(hashCellLines(cell.hashes, cell.reason !== null, LABELS, lineColumns));
    expect(segmentRowHeight({ group, count: 3, longestDigits: SHA512.length }, LABELS, lineColumns)).toBe(tallest);
  });

  it("grows with the kind's longest digest", () => {
    const height = (longestDigits: number) => segmentRowHeight({ group: "other", count: 1, longestDigits }, LABELS, 64);
    expect([height(32), height(64), height(65), height(128)]).toEqual([rowHeight(1), rowHeight(1), rowHeight(2), rowHeight(2)]);
  });
});
