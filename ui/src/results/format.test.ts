import { describe, expect, it } from "vitest";
import { ENGLISH_MESSAGES } from "../i18n/messages";
import german from "../locales/de.json";
import japanese from "../locales/ja.json";
import {
  formatBytes,
  formatCopyAllText,
  formatDuration,
  formatHashCase,
  formatThroughput,
  formatTimeLeft,
} from "./format";

const KIB = 1024;
const MIB = KIB ** 2;
const GIB = KIB ** 3;
const TIB = KIB ** 4;

describe("formatHashCase", () => {
  it.each([
    ["mixed case in upper case", "aB09eF", true, "AB09EF"],
    ["mixed case in lower case", "aB09eF", false, "ab09ef"],
    ["an empty hash", "", true, ""],
    ["no hash", null, true, ""],
    ["an undefined hash", undefined, false, ""],
    ["a number", 42, true, ""],
  ])("%s", (_name, hash, uppercase, expected) => {
    expect(formatHashCase(hash, uppercase)).toBe(expected);
  });
});

describe("formatBytes", () => {
  it.each([
    [0, "0 B"],
    [512, "512 B"],
    [1023, "1023 B"],
    [1023.6, "1.00 KB"],
    [1536, "1.50 KB"],
    [10240, "10.0 KB"],
    [102400, "100 KB"],
    [1048575, "1.00 MB"],
    [5 * GIB, "5.00 GB"],
    [2048 * TIB, "2048 TB"],
    // Beyond the table: rejected values, fractions of a byte, and rounding that carries into the next digit or unit.
    [-1, "0 B"],
    [Number.NaN, "0 B"],
    [Number.POSITIVE_INFINITY, "0 B"],
    [0.5, "0.50 B"],
    [0.996, "1 B"],
    [1023.4, "1023 B"],
    [MIB, "1.00 MB"],
    [10235, "10.0 KB"],
    [102360, "100 KB"],
    [TIB - 1, "1.00 TB"],
    [KIB * TIB, "1024 TB"],
  ])("%d bytes read %s", (value, expected) => {
    expect(formatBytes(value)).toBe(expected);
  });
});

describe("formatDuration", () => {
  it.each([
    [Number.NaN, "0 ms"],
    [Number.POSITIVE_INFINITY, "0 ms"],
    [-5, "0 ms"],
    [0, "< 1 ms"],
    [0.4, "< 1 ms"],
    [0.6, "< 1 ms"],
    [1.4, "1 ms"],
    [999.4, "999 ms"],
    [999.6, "1.00 s"],
    [1500, "1.50 s"],
    [9999, "10.00 s"],
    [10000, "10.0 s"],
    [59940, "59.9 s"],
    [59960, "1m 0s"],
    [65000, "1m 5s"],
    [2 * 60 * 60 * 1000, "120m 0s"],
  ])("%d ms read %s", (milliseconds, expected) => {
    expect(formatDuration(milliseconds)).toBe(expected);
  });
});

describe("formatThroughput", () => {
  it.each([
    [1048576, 500, "2.00 MB/s"],
    [1, 4000, "0.25 B/s"],
    [1000, 0, null],
    [0, 500, null],
    [-1, 500, null],
    [1000, -1, null],
    [Number.NaN, 500, null],
    [1000, Number.POSITIVE_INFINITY, null],
  ])("%d bytes in %d ms read %s", (bytes, milliseconds, expected) => {
    expect(formatThroughput(bytes, milliseconds)).toBe(expected);
  });
});

describe("formatTimeLeft", () => {
  it.each([
    [Number.NaN, null],
    [Number.POSITIVE_INFINITY, null],
    [-1, null],
    [0, "0 s left"],
    // A countdown rounds up: it reads 0 only when nothing is left.
    [1, "1 s left"],
    [999, "1 s left"],
    [1000, "1 s left"],
    [1001, "2 s left"],
    [59_000, "59 s left"],
    [59_001, "1m 00s left"],
    [60_000, "1m 00s left"],
    [65_000, "1m 05s left"],
    [600_000, "10m 00s left"],
    [3_599_500, "60m 00s left"],
    [2 * 60 * 60 * 1000 + 9_000, "120m 09s left"],
  ])("%d ms read %s", (milliseconds, expected) => {
    expect(formatTimeLeft(milliseconds)).toBe(expected);
  });

  it.each([
    ["de", german, 45_000, "noch 45 s"],
    ["de", german, 65_000, "noch 1 min 05 s"],
    ["ja", japanese, 65_000, "残り1分05秒"],
    ["en", ENGLISH_MESSAGES, 65_000, "1m 05s left"],
  ])("in %s, %d ms read %s", (locale, t, milliseconds, expected) => {
    expect(formatTimeLeft(milliseconds, { locale, t })).toBe(expected);
  });
});

describe("formatCopyAllText", () => {
  const RESULTS = [
    { type: "MD5", hash: "900150983cd24fb0d6963f7d28e17f72" },
    { type: "BLAKE2s-256", hash: "508C5E8C327C14E2E1A72BA34EEB452F37458B209ED63A294D999B4C86675982" },
  ];

  it.each([
    [
      "two results in lower case",
      RESULTS,
      false,
      "MD5: 900150983cd24fb0d6963f7d28e17f72\nBLAKE2s-256: 508c5e8c327c14e2e1a72ba34eeb452f37458b209ed63a294d999b4c86675982",
    ],
    [
      "two results in upper case, labels unchanged",
      RESULTS,
      true,
      "MD5: 900150983CD24FB0D6963F7D28E17F72\nBLAKE2s-256: 508C5E8C327C14E2E1A72BA34EEB452F37458B209ED63A294D999B4C86675982",
    ],
    ["one result, without a final line feed", RESULTS.slice(0, 1), false, "MD5: 900150983cd24fb0d6963f7d28e17f72"],
    ["no results", [], true, ""],
  ])("%s", (_name, results, uppercase, expected) => {
    expect(formatCopyAllText(results, uppercase)).toBe(expected);
  });
});
