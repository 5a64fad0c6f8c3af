import { describe, expect, it } from "vitest";
import { normaliseFileResult, normaliseTextResult } from "./normalise";

const HASHES = [{ type: "SHA-256", hash: "e3b0" }];

describe("normaliseFileResult", () => {
  it.each([
    ["a cancelled answer", { status: "cancelled" }, { cancelled: true, hashes: null, stats: null }],
    [
      "a completed answer",
      { status: "completed", hashes: HASHES, totalBytes: 3, elapsedMs: 0.5 },
      { cancelled: false, hashes: HASHES, stats: { totalBytes: 3, elapsedMs: 0.5 } },
    ],
    [
      "an empty hash list",
      { status: "completed", hashes: [], totalBytes: 3, elapsedMs: 0 },
      { cancelled: false, hashes: null, stats: null },
    ],
    [
      "a missing byte count",
      { status: "completed", hashes: HASHES, elapsedMs: 1 },
      { cancelled: false, hashes: HASHES, stats: null },
    ],
    [
      "an elapsed time that is no number",
      { status: "completed", hashes: HASHES, totalBytes: 3, elapsedMs: "1" },
      { cancelled: false, hashes: HASHES, stats: null },
    ],
    ["hashes that are no list", { status: "completed", hashes: "e3b0" }, { cancelled: false, hashes: null, stats: null }],
    ["no answer at all", null, { cancelled: false, hashes: null, stats: null }],
  ])("%s", (_name, answer, expected) => {
    expect(normaliseFileResult(answer)).toEqual(expected);
  });
});

describe("normaliseTextResult", () => {
  it.each([
    ["a cancelled answer", { status: "cancelled" }, { cancelled: true, hashes: null }],
    ["a result record", { status: "completed", hashes: HASHES }, { cancelled: false, hashes: HASHES }],
    ["a bare list", HASHES, { cancelled: false, hashes: HASHES }],
    ["an empty list", { status: "completed", hashes: [] }, { cancelled: false, hashes: null }],
    ["an empty bare list", [], { cancelled: false, hashes: null }],
  ])("%s", (_name, answer, expected) => {
    expect(normaliseTextResult(answer)).toEqual(expected);
  });
});
