import { describe, expect, it } from "vitest";
import {
  countResults,
  mergeResults,
  normaliseChecksumList,
  normaliseCreateAnswer,
  normaliseEntryResult,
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

describe("normaliseChecksumList", () => {
  it("keeps a well-formed list as it is, without the old clear-signing flag", () => {
    const list = {
      listName: "SHA256SUMS",
      format: "GNU",
      algorithms: ["SHA-256"],
      entries: [
        { line: 3, name: "a.iso", algorithms: ["SHA-256"], expected: "e3b0", outside: false },
        { line: 4, name: "../b.iso", algorithms: ["SHA-256"], expected: "e3b0", outside: true },
      ],
      badLines: [{ line: 1, text: "garbage", reason: "unknown algorithm garbage" }],
      badLineCount: 1200,
    };
    expect(normaliseChecksumList({ ...list, pgpSigned: true })).toEqual(list);
  });

  it("gives fields of the wrong type neutral values, keeping every entry in its place", () => {
    const list = normaliseChecksumList({
      listName: 7,
      algorithms: ["SHA-256", 5],
      entries: [null, { line: "4", name: "b.iso", algorithms: "MD5", expected: 12, outside: "yes" }],
      badLines: [{ line: 2 }],
      badLineCount: -1,
    });
    expect(list).toEqual({
      listName: "",
      format: "",
      algorithms: ["SHA-256"],
      entries: [
        { line: 0, name: "", algorithms: [], expected: "", outside: false },
        { line: 0, name: "b.iso", algorithms: [], expected: "", outside: false },
      ],
      badLines: [{ line: 2, text: "", reason: "" }],
      // Never fewer than the lines sent.
      badLineCount: 1,
    });
  });

  it.each([
    ["no answer", null],
    ["entries that are no list", { listName: "SHA256SUMS", entries: "a.iso" }],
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

  it("reads a progress message and its results from their index", () => {
    expect(
      normaliseVerifyProgress({
        entriesDone: 2,
        entriesTotal: 5,
        bytesDone: 10,
        bytesTotal: "100",
        firstIndex: 3,
        results: [{ status: "ok", algorithm: "SHA-256" }, { status: "?" }],
        active: [{ index: 4, bytesDone: 512, bytesTotal: 2048 }],
      }),
    ).toEqual({
      progress: { entriesDone: 2, entriesTotal: 5, bytesDone: 10, bytesTotal: 0 },
      firstIndex: 3,
      results: [OK, undefined],
      active: [{ index: 4, bytesDone: 512, bytesTotal: 2048 }],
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

  it.each([["a negative index", -1], ["a fraction", 1.5], ["text", "2"], ["nothing", undefined]])(
    "takes no index from %s",
    (_name, firstIndex) => {
      expect(normaliseVerifyProgress({ firstIndex, results: [] }).firstIndex).toBeNull();
    },
  );

  it("merges results from their index into a copy, within the list, keeping what an unreadable result would replace", () => {
    const before = [OK, OK, OK];
    const merged = mergeResults(before, 1, [FAILED, undefined, MISSING], 3);
    expect(merged).toEqual([OK, FAILED, OK]);
    expect(before).toEqual([OK, OK, OK]);
  });

  it("counts each status and leaves holes out", () => {
    expect(countResults([OK, FAILED, undefined, MISSING, OK])).toEqual({ ok: 2, failed: 1, missing: 1, error: 0 });
  });
});

describe("answers", () => {
  it.each([
    ["a cancelled verification", { status: "cancelled", results: [] }, { kind: "cancelled" }],
    [
      "a completed verification with its summary",
      { status: "completed", results: [{ status: "ok", algorithm: "SHA-256" }], summary: { ok: 1, failed: 0, missing: 0, error: 0 } },
      { kind: "completed", results: [OK], counts: { ok: 1, failed: 0, missing: 0, error: 0 }, signature: null },
    ],
    [
      "a summary with a count missing",
      { status: "completed", results: [], summary: { ok: 1, failed: 0, missing: 0 } },
      { kind: "completed", results: [], counts: null, signature: null },
    ],
    [
      "a verification of an unsigned list",
      { status: "completed", results: [], summary: { ok: 0, failed: 0, missing: 0, error: 0 }, signature: null },
      { kind: "completed", results: [], counts: { ok: 0, failed: 0, missing: 0, error: 0 }, signature: { kind: "unsigned" } },
    ],
    [
      "a verification that checked the signature",
      { status: "completed", results: [], signature: { scheme: "openpgp", form: "detached", verdict: "bad", signatures: [] } },
      {
        kind: "completed",
        results: [],
        counts: null,
        signature: {
          kind: "checked",
          answer: { scheme: "openpgp", form: "detached", verdict: "bad", signatures: [] },
          check: { scheme: "openpgp", signaturePath: "", carried: false, verdict: "bad", problem: null, signatures: [] },
        },
      },
    ],
    ["a completed verification without results", { status: "completed" }, { kind: "invalid" }],
    ["an unknown status", { status: "done", results: [] }, { kind: "invalid" }],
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
