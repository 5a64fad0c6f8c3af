import { afterEach, describe, expect, it } from "vitest";
import { normaliseSignatureCheck } from "../signatures/signatureCheck";
import { checkAnswer, signatureAnswer } from "../test-utils/signatureAnswers";
import { localDateTime, reportFileName, verificationReport, type ReportSource } from "./report";
import type { EntryResult, ListEntry } from "./state";

const EXPECTED = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const ACTUAL = "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed";
const entries: ListEntry[] = ["a.iso", "b.iso", "c.iso", "d.iso", "e.iso"].map((name, index) => ({
  line: index + 1,
  name,
  algorithms: ["SHA-256"],
  expected: EXPECTED,
  outside: false,
}));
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
  error: { text: "Selected path is a directory, not a file", code: "path_is_directory", params: {}, cause: null },
};

const zone = process.env.TZ;
afterEach(() => {
  process.env.TZ = zone;
});

function source(more: Partial<ReportSource> = {}): ReportSource {
  return {
    listPath: "/home/u/Downloads/SHA256SUMS",
    algorithms: ["SHA-256"],
    entries,
    results: [ok, failed, missing, unreadable, ok],
    // 1 March 2025, 14:05:09.120 UTC
    endedAt: Date.UTC(2025, 2, 1, 14, 5, 9, 120),
    ignoreMissing: true,
    hashCase: (hash) => hash,
    signature: null,
    ...more,
  };
}

describe("verificationReport", () => {
  it("carries every entry with its status, what was expected and found, the list, its algorithms and the switch", () => {
    process.env.TZ = "Europe/Berlin";
    expect(verificationReport(source())).toEqual({
      list: "/home/u/Downloads/SHA256SUMS",
      algorithms: ["SHA-256"],
      date: "2025-03-01T15:05:09+01:00",
      summary: { ok: 2, failed: 1, missing: 1, error: 1 },
      ignoreMissing: true,
      entries: [
        { name: "a.iso", status: "ok", algorithm: "SHA-256", expected: EXPECTED, actual: null, error: null },
        { name: "b.iso", status: "failed", algorithm: "SHA-256", expected: EXPECTED, actual: ACTUAL, error: null },
        { name: "c.iso", status: "missing", algorithm: null, expected: EXPECTED, actual: null, error: "Failed to open file: No such file or directory" },
        { name: "d.iso", status: "error", algorithm: "SHA-256", expected: EXPECTED, actual: null, error: "Selected path is a directory, not a file" },
        { name: "e.iso", status: "ok", algorithm: "SHA-256", expected: EXPECTED, actual: null, error: null },
      ],
    });
  });

  it("writes the digests as they are shown, and counts only the entries it holds", () => {
    const report = verificationReport(
      source({ results: [failed, undefined, ok], ignoreMissing: false, hashCase: (hash) => hash.toUpperCase() }),
    );
    expect(report.entries.map(({ name, expected, actual }) => [name, expected, actual])).toEqual([
      ["a.iso", EXPECTED.toUpperCase(), ACTUAL.toUpperCase()],
      ["c.iso", EXPECTED.toUpperCase(), null],
    ]);
    expect(report.summary).toEqual({ ok: 1, failed: 1, missing: 0, error: 0 });
    expect(report.ignoreMissing).toBe(false);
  });
});

describe("an entry outside the list's folder", () => {
  it("is reported with its status but without a computed hash, whatever the result holds", () => {
    const outside = [
      { ...entries[0], name: "../secret.txt", outside: true },
      { ...entries[1], name: "/home/u/.ssh/id_ed25519", outside: true },
      entries[2],
    ];
    const report = verificationReport(source({ entries: outside, results: [failed, ok, failed] }));
    expect(report.entries.map(({ name, status, actual }) => [name, status, actual])).toEqual([
      ["../secret.txt", "failed", null],
      ["/home/u/.ssh/id_ed25519", "ok", null],
      ["c.iso", "failed", ACTUAL],
    ]);
    expect(report.summary).toEqual({ ok: 1, failed: 2, missing: 0, error: 0 });
  });
});

describe("the report's date and name", () => {
  // 14:05:09 UTC on 1 March 2025 is the 2nd in Kiritimati, still the 1st in Honolulu and India.
  it.each([
    ["UTC", "2025-03-01T14:05:09+00:00", "2025-03-01"],
    ["Asia/Kolkata", "2025-03-01T19:35:09+05:30", "2025-03-01"],
    ["Pacific/Honolulu", "2025-03-01T04:05:09-10:00", "2025-03-01"],
    ["Pacific/Kiritimati", "2025-03-02T04:05:09+14:00", "2025-03-02"],
    ["America/St_Johns", "2025-03-01T10:35:09-03:30", "2025-03-01"],
  ])("in %s", (timeZone, dateTime, day) => {
    process.env.TZ = timeZone;
    const endedAt = source().endedAt;
    expect(localDateTime(new Date(endedAt))).toBe(dateTime);
    expect(verificationReport(source()).date).toBe(dateTime);
    expect(reportFileName("SHA256SUMS", endedAt, "csv")).toBe(`SHA256SUMS-report-${day}.csv`);
  });

  it.each([
    ["SHA256SUMS", "json", "SHA256SUMS-report-2025-03-01.json"],
    ["sha256sum.txt", "txt", "sha256sum-report-2025-03-01.txt"],
    ["ubuntu-24.04.iso.sha256", "html", "ubuntu-24.04.iso-report-2025-03-01.html"],
    [".sha256sums", "csv", ".sha256sums-report-2025-03-01.csv"],
  ] as const)("names the report of %s after the list", (listName, format, name) => {
    process.env.TZ = "UTC";
    expect(reportFileName(listName, source().endedAt, format)).toBe(name);
  });
});

describe("the list's signature", () => {
  const bad = checkAnswer("bad", [signatureAnswer("bad")]);
  it.each([
    ["is left out when none was checked", null, undefined],
    ["says none for a list that is not signed", { kind: "unsigned" } as const, "none"],
    ["passes the check on as the core answered it, for the core to write its line", normaliseSignatureCheck(bad), bad],
    ["is left out when the check's answer was no object", normaliseSignatureCheck("good" as never), undefined],
  ])("%s", (_name, signature, reported) => {
    const report = verificationReport(source({ signature }));
    expect(report.signature).toEqual(reported);
    expect("signature" in report).toBe(reported !== undefined);
  });
});
