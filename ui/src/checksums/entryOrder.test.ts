import { describe, expect, it } from "vitest";
import { entryOrder, foldedNames, type EntryFilter } from "./entryOrder";
import type { EntryResult, EntryStatus, ListEntry } from "./state";

const NAMES = ["a.iso", "B.iso", "c.img", "D.img", "e.iso", "F.iso", "g.img", "h.iso"];
const entries: ListEntry[] = NAMES.map((name, index) => ({ line: index + 1, name, algorithms: ["SHA-256"], expected: "00", outside: false }));
const result = (status: EntryStatus): EntryResult => ({ status, algorithm: null, actual: null, error: null });
// a ok, B missing, c failed, D not verified, e error, F failed, g missing, h ok
const RESULTS = [result("ok"), result("missing"), result("failed"), undefined, result("error"), result("failed"), result("missing"), result("ok")];

const ALL: EntryFilter = { onlyProblems: false, name: "", ignoreMissing: true };

describe("entryOrder", () => {
  it.each<[string, Partial<EntryFilter>, string[]]>([
    ["failed, then unreadable, then the rest in list order", {}, ["c.img", "F.iso", "e.iso", "a.iso", "B.iso", "D.img", "g.img", "h.iso"]],
    [
      "missing files after the unreadable ones while they count",
      { ignoreMissing: false },
      ["c.img", "F.iso", "e.iso", "B.iso", "g.img", "a.iso", "D.img", "h.iso"],
    ],
    ["only the problems", { onlyProblems: true }, ["c.img", "F.iso", "e.iso"]],
    ["only the problems, missing files counted", { onlyProblems: true, ignoreMissing: false }, ["c.img", "F.iso", "e.iso", "B.iso", "g.img"]],
    ["names holding the text, whatever the case", { name: "ISO" }, ["F.iso", "e.iso", "a.iso", "B.iso", "h.iso"]],
    ["a part of a name", { name: ".im" }, ["c.img", "D.img", "g.img"]],
    ["problems holding the text", { name: "iso", onlyProblems: true, ignoreMissing: false }, ["F.iso", "e.iso", "B.iso"]],
    ["no name holding the text", { name: "zip" }, []],
  ])("%s", (_name, filter, expected) => {
    const order = entryOrder(foldedNames(entries), RESULTS, { ...ALL, ...filter });
    expect(order.map((index) => NAMES[index])).toEqual(expected);
  });

  it("shows the list in its order before any result", () => {
    expect(entryOrder(foldedNames(entries), [], ALL)).toEqual([0, 1, 2, 3, 4, 5, 6, 7]);
  });

  it("moves only the entries whose results make them problems as results come in", () => {
    const names = foldedNames(entries);
    const before = entryOrder(names, RESULTS.slice(0, 3), ALL);
    const after = entryOrder(names, RESULTS.slice(0, 5), ALL);
    // e.iso became a problem; every other entry keeps its order relative to the others.
    expect(after.filter((index) => index !== 4)).toEqual(before.filter((index) => index !== 4));
    expect(after.indexOf(4)).toBe(1);
  });
});
