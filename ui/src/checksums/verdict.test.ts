import { describe, expect, it } from "vitest";
import type { EntryStatus, StatusCounts } from "./state";
import { judgeVerification, listFolder } from "./verdict";

function countsOf(statuses: readonly EntryStatus[]): StatusCounts {
  const counts: StatusCounts = { ok: 0, failed: 0, missing: 0, error: 0 };
  for (const status of statuses) counts[status] += 1;
  return counts;
}

describe("judgeVerification", () => {
  const PRESENT = ["ok", "failed", "error"];
  const ALL = ["ok", "failed", "missing", "error"];
  // tone, then the counts present, judged, failed and not checked, then the statuses whose counts are shown
  it.each<[string, EntryStatus[], boolean, [string, number, number, number, number, string[]]]>([
    ["every file intact", ["ok", "ok"], true, ["intact", 2, 2, 0, 0, PRESENT]],
    ["the one present file intact", ["missing", "ok", "missing"], true, ["intact", 1, 1, 0, 2, PRESENT]],
    ["the same, missing files counted", ["missing", "ok", "missing"], false, ["failed", 1, 3, 2, 0, ALL]],
    ["a changed file", ["ok", "failed", "missing"], true, ["failed", 2, 2, 1, 1, PRESENT]],
    ["an unreadable file", ["error", "missing"], true, ["failed", 1, 1, 1, 1, PRESENT]],
    ["no file present", ["missing", "missing"], true, ["nothingChecked", 0, 0, 0, 2, PRESENT]],
    ["no file present, missing files counted", ["missing", "missing"], false, ["failed", 0, 2, 2, 0, ALL]],
    ["every status, missing files counted", ["ok", "failed", "missing", "error"], false, ["failed", 3, 4, 3, 0, ALL]],
  ])("%s", (_name, statuses, ignoreMissing, [tone, present, judged, failed, notChecked, countedStatuses]) => {
    expect(judgeVerification(countsOf(statuses), ignoreMissing)).toEqual({
      tone,
      present,
      judged,
      failed,
      notChecked,
      countedStatuses,
    });
  });
});

describe("listFolder", () => {
  it.each([
    ["/home/u/Downloads/sha256sum.txt", "/home/u/Downloads"],
    ["/SHA256SUMS", "/"],
    ["SHA256SUMS", "."],
    ["/data/caf\uFFFD/SHA256SUMS", "/data/caf\uFFFD"],
  ])("of %s is %s", (path, folder) => {
    expect(listFolder(path)).toBe(folder);
  });
});
