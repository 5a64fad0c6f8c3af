import { afterEach, describe, expect, it } from "vitest";
import { normaliseSignatureCheck } from "../signatures/signatureCheck";
import { checkAnswer, signatureAnswer } from "../test-utils/signatureAnswers";
import { localDateTime, reportFileName, verificationReport, type ReportSource } from "./report";

const zone = process.env.TZ;
afterEach(() => {
  process.env.TZ = zone;
});

function source(more: Partial<ReportSource> = {}): ReportSource {
  return {
    listPath: "/home/u/Downloads/SHA256SUMS",
    listId: 7,
    algorithms: ["SHA-256"],
    // 1 March 2025, 14:05:09.120 UTC
    endedAt: Date.UTC(2025, 2, 1, 14, 5, 9, 120),
    ignoreMissing: true,
    uppercaseHashes: false,
    signature: null,
    ...more,
  };
}

describe("verificationReport", () => {
  it("names the list the core holds, for the core to fill in its entries, with the list, its algorithms and the switches", () => {
    process.env.TZ = "Europe/Berlin";
    expect(verificationReport(source({ uppercaseHashes: true }))).toEqual({
      list: "/home/u/Downloads/SHA256SUMS",
      listId: 7,
      algorithms: ["SHA-256"],
      date: "2025-03-01T15:05:09+01:00",
      ignoreMissing: true,
      uppercaseHashes: true,
    });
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
