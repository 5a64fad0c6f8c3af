import { describe, expect, it } from "vitest";
import {
  countsOf,
  normaliseChecksumList,
  normaliseCreateAnswer,
  normaliseEntryResult,
  normaliseRows,
  normaliseVerifyAnswer,
  normaliseVerifyProgress,
} from "./normalise";
import type { EntryResult } from "./state";

const OK: EntryResult = { status: "ok", algorithm: "SHA-256", actual: null, error: null };
const FAILED: EntryResult = { status: "failed", algorithm: "SHA-256", actual: "ab", error: null };
const GONE = "Failed to open file: No such file or directory";
const GONE_PARAMS = { reason: "No such file or directory", errno: "ENOENT" };
const MISSING: EntryResult = {
  status: "missing",
  algorithm: null,
  actual: null,
  error: { text: GONE, code: "file_open_failed", params: GONE_PARAMS, cause: null },
};
const COUNTS = { ok: 3, failed: 1, missing: 0, error: 2 };
const NONE = { ok: 0, failed: 0, missing: 0, error: 0 };

describe("normaliseChecksumList", () => {
  it("keeps a well-formed list as it is, without the old clear-signing flag or the counts of results kept", () => {
    const list = {
      listId: 7,
      listName: "SHA256SUMS",
      format: "GNU",
      algorithms: ["SHA-256"],
      entryCount: 2,
      outsideCount: 1,
      badLines: [{ line: 1, text: "garbage", reason: "unknown algorithm garbage" }],
      badLineCount: 1200,
    };
    expect(normaliseChecksumList({ ...list, pgpSigned: true, summary: COUNTS })).toEqual(list);
  });

  it("gives fields of the wrong type neutral values", () => {
    const list = normaliseChecksumList({
      listId: 3,
      listName: 7,
      algorithms: ["SHA-256", 5],
      entryCount: "2",
      outsideCount: -1,
      badLines: [{ line: 2 }],
      badLineCount: -1,
    });
    expect(list).toEqual({
      listId: 3,
      listName: "",
      format: "",
      algorithms: ["SHA-256"],
      entryCount: 0,
      outsideCount: 0,
      badLines: [{ line: 2, text: "", reason: "" }],
      // Never fewer than the lines sent.
      badLineCount: 1,
    });
  });

  it.each([
    ["no answer", null],
    ["a list without the id the core holds it under", { listName: "SHA256SUMS", entryCount: 3 }],
    ["an id of 0", { listId: 0 }],
    ["a negative id", { listId: -2 }],
    ["a fractional id", { listId: 1.5 }],
    ["an id in text", { listId: "4" }],
    ["a bare list", []],
  ])("refuses %s", (_name, answer) => {
    expect(normaliseChecksumList(answer)).toBeNull();
  });
});

describe("entry results", () => {
  it.each([
    ["an ok result", { status: "ok", algorithm: "SHA-256" }, OK],
    ["a failed result with its hash", { status: "failed", algorithm: "SHA-256", actual: "ab" }, FAILED],
    ["a missing file with its error", { status: "missing", error: GONE, errorCode: "file_open_failed", errorParams: GONE_PARAMS }, MISSING],
    [
      "an error without a code",
      { status: "error", error: "Hash task failed: out of memory" },
      { ...MISSING, status: "error", error: { text: "Hash task failed: out of memory", code: null, params: {}, cause: null } },
    ],
    [
      "an error whose values are not all texts, as one without a code",
      { status: "missing", error: GONE, errorCode: "file_open_failed", errorParams: { reason: 2 } },
      { ...MISSING, error: { text: GONE, code: null, params: {}, cause: null } },
    ],
    ["an actual hash beside a status that has none", { status: "ok", algorithm: "SHA-256", actual: "ab", error: "x" }, OK],
    ["a failed result outside the list's folder, whose hash is dropped", { status: "failed", algorithm: "SHA-256", outside: true, actual: "ab" }, { ...FAILED, actual: null }],
    ["a failed result outside the list's folder, without a hash", { status: "failed", algorithm: "SHA-256", outside: true, actual: null }, { ...FAILED, actual: null }],
    ["an unknown status", { status: "skipped" }, undefined],
    ["no result", null, undefined],
  ])("%s", (_name, value, expected) => {
    expect(normaliseEntryResult(value)).toEqual(expected);
  });
});

describe("counts of results", () => {
  it.each([
    ["four counts", COUNTS, COUNTS],
    ["a count missing", { ok: 1, failed: 0, missing: 0 }, null],
    ["a negative count", { ...COUNTS, failed: -1 }, null],
    ["a fractional count", { ...COUNTS, ok: 0.5 }, null],
    ["a count in text", { ...COUNTS, error: "2" }, null],
    ["no record", "6 files", null],
  ])("reads %s", (_name, value, expected) => {
    expect(countsOf(value)).toEqual(expected);
  });
});

describe("progress messages", () => {
  it("reads the list's id, the counts, the byte totals and whether the core knows them", () => {
    expect(
      normaliseVerifyProgress({
        listId: 9,
        entriesDone: 2,
        entriesTotal: 5,
        bytesDone: 10,
        bytesTotal: "100",
        bytesTotalKnown: true,
        summary: COUNTS,
        active: [{ index: 4, bytesDone: 512, bytesTotal: 2048 }],
      }),
    ).toEqual({
      progress: { entriesDone: 2, entriesTotal: 5, bytesDone: 10, bytesTotal: 0, bytesTotalKnown: true },
      listId: 9,
      counts: COUNTS,
      active: [{ index: 4, bytesDone: 512, bytesTotal: 2048 }],
    });
  });

  it("takes neutral values for a message without them: no list, no results, totals not known", () => {
    expect(normaliseVerifyProgress({ bytesTotalKnown: "yes", summary: { ok: 1 } })).toEqual({
      progress: { entriesDone: 0, entriesTotal: 0, bytesDone: 0, bytesTotal: 0, bytesTotalKnown: false },
      listId: null,
      counts: NONE,
      active: [],
    });
  });

  it("reads the entries being read, leaving out those without a usable index", () => {
    const { active } = normaliseVerifyProgress({
      active: [
        { index: 0, bytesDone: 10, bytesTotal: 20 },
        { index: -1, bytesDone: 1, bytesTotal: 2 },
        { index: "3", bytesDone: 1, bytesTotal: 2 },
        { index: 7, bytesDone: "10", bytesTotal: -5 },
        null,
      ],
    });
    expect(active).toEqual([
      { index: 0, bytesDone: 10, bytesTotal: 20 },
      { index: 7, bytesDone: 0, bytesTotal: 0 },
    ]);
    expect(normaliseVerifyProgress({ active: "all" }).active).toEqual([]);
  });

  it.each([["0", 0], ["a negative id", -1], ["a fraction", 1.5], ["text", "2"], ["nothing", undefined]])(
    "takes no list's id from %s",
    (_name, listId) => {
      expect(normaliseVerifyProgress({ listId }).listId).toBeNull();
    },
  );
});

describe("rows", () => {
  const HASH = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  const row = (index: unknown, more: object = {}) => ({
    index,
    line: 3,
    name: "a.iso",
    algorithms: ["SHA-256"],
    expected: HASH,
    outside: false,
    result: null,
    ...more,
  });
  const entry = { line: 3, name: "a.iso", algorithms: ["SHA-256"], expected: HASH, outside: false };

  it("reads the kinds of rows and the rows, each entry with its result once it has one", () => {
    expect(
      normaliseRows({
        listId: 4,
        summary: COUNTS,
        segments: [
          { group: "failed", count: 1, longestDigits: 64 },
          { group: "other", count: 5, longestDigits: 128 },
        ],
        rows: [row(2, { result: { status: "failed", algorithm: "SHA-256", actual: "ab" } }), row(0, { outside: true })],
      }),
    ).toEqual({
      listId: 4,
      counts: COUNTS,
      segments: [
        { group: "failed", count: 1, longestDigits: 64 },
        { group: "other", count: 5, longestDigits: 128 },
      ],
      rows: [
        { index: 2, entry, result: FAILED },
        { index: 0, entry: { ...entry, outside: true }, result: undefined },
      ],
    });
  });

  it("leaves out rows without a usable index and kinds it does not know or without rows; other fields read neutral", () => {
    const page = normaliseRows({
      listId: 4,
      summary: "all",
      segments: [
        { group: "skipped", count: 2, longestDigits: 64 },
        { group: "error", count: 0, longestDigits: 64 },
        { group: "missing", count: 3, longestDigits: "64" },
        null,
      ],
      rows: [row(-1), row("1"), row(1.5), null, { index: 5, name: 7, algorithms: "MD5", expected: 12, outside: "yes", result: { status: "?" } }],
    });
    expect(page).toEqual({
      listId: 4,
      counts: NONE,
      segments: [{ group: "missing", count: 3, longestDigits: 0 }],
      rows: [{ index: 5, entry: { line: 0, name: "", algorithms: [], expected: "", outside: false }, result: undefined }],
    });
  });

  it.each([
    ["no answer", null],
    ["the answer for a list the core no longer holds", { listId: null, segments: [], rows: [] }],
    ["kinds that are no list", { listId: 4, segments: "failed", rows: [] }],
    ["rows that are no list", { listId: 4, segments: [], rows: { 0: row(0) } }],
  ])("refuses %s", (_name, answer) => {
    expect(normaliseRows(answer)).toBeNull();
  });
});

describe("answers", () => {
  const judged = { first: "a.iso", firstPresent: "b.iso" };
  const checked = { scheme: "openpgp", form: "detached", verdict: "bad", signatures: [] };

  it.each([
    ["a cancelled verification", { status: "cancelled" }, { kind: "cancelled" }],
    [
      "a completed verification with its list, counts and judged names",
      { status: "completed", listId: 5, summary: COUNTS, judgedNames: judged },
      { kind: "completed", listId: 5, list: null, counts: COUNTS, judgedNames: judged, signature: null },
    ],
    [
      "the list as the verification read it, under the answer's id",
      { status: "completed", listId: 6, list: { listName: "SUMS", entryCount: 4, badLines: [] }, summary: COUNTS },
      {
        kind: "completed",
        listId: 6,
        list: { listId: 6, listName: "SUMS", format: "", algorithms: [], entryCount: 4, outsideCount: 0, badLines: [], badLineCount: 0 },
        counts: COUNTS,
        judgedNames: { first: null, firstPresent: null },
        signature: null,
      },
    ],
    [
      "judged names that are none",
      { status: "completed", listId: 5, summary: COUNTS, judgedNames: { first: 3, firstPresent: "" } },
      { kind: "completed", listId: 5, list: null, counts: COUNTS, judgedNames: { first: null, firstPresent: null }, signature: null },
    ],
    [
      "an answer without a list's id or judged names",
      { status: "completed", summary: NONE },
      { kind: "completed", listId: null, list: null, counts: NONE, judgedNames: { first: null, firstPresent: null }, signature: null },
    ],
    [
      "a verification of an unsigned list",
      { status: "completed", listId: 5, summary: NONE, judgedNames: judged, signature: null },
      { kind: "completed", listId: 5, list: null, counts: NONE, judgedNames: judged, signature: { kind: "unsigned" } },
    ],
    [
      "a verification that checked the signature",
      { status: "completed", listId: 5, summary: NONE, judgedNames: judged, signature: checked },
      {
        kind: "completed",
        listId: 5,
        list: null,
        counts: NONE,
        judgedNames: judged,
        signature: {
          kind: "checked",
          answer: checked,
          check: { scheme: "openpgp", signaturePath: "", carried: false, verdict: "bad", problem: null, signatures: [] },
        },
      },
    ],
    ["a summary with a count missing", { status: "completed", listId: 5, summary: { ok: 1, failed: 0, missing: 0 } }, { kind: "invalid" }],
    ["a completed verification without a summary", { status: "completed", listId: 5 }, { kind: "invalid" }],
    ["an unknown status", { status: "done", summary: NONE }, { kind: "invalid" }],
  ])("reads %s", (_name, answer, expected) => {
    expect(normaliseVerifyAnswer(answer)).toEqual(expected);
  });

  it.each([
    ["a dismissed save dialog", { status: "dismissed" }, { status: "dismissed" }],
    ["a cancelled creation", { status: "cancelled", listPath: "/x" }, { status: "cancelled" }],
    [
      "a saved list, dropping notes without a path",
      {
        status: "completed",
        listPath: "/data/SHA256SUMS",
        fileCount: 2,
        skipped: [
          { path: "/data/fifo", reason: "Selected path is not a regular file", reasonCode: "path_not_regular", reasonParams: {} },
          { reason: "no path" },
        ],
        failed: [{ path: "/data/locked", error: "Hash task failed: out of memory" }],
      },
      {
        status: "completed",
        listPath: "/data/SHA256SUMS",
        fileCount: 2,
        skipped: [{ path: "/data/fifo", reason: { text: "Selected path is not a regular file", code: "path_not_regular", params: {}, cause: null } }],
        failed: [{ path: "/data/locked", reason: { text: "Hash task failed: out of memory", code: null, params: {}, cause: null } }],
      },
    ],
    ["a saved list without its path", { status: "completed", fileCount: 2 }, null],
    ["no answer", undefined, null],
  ])("reads %s", (_name, answer, expected) => {
    expect(normaliseCreateAnswer(answer)).toEqual(expected);
  });
});
