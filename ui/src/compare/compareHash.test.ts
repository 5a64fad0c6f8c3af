import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import type { AlgorithmKey, HashResult } from "../commands/types";
import { ALL_ALGORITHMS, defaultAlgorithms, type AlgorithmEntry } from "../settings/algorithms";
import {
  HEX_LENGTH_CANDIDATES,
  analyseCompareHash,
  matchCompareHash,
  normaliseCompareHash,
  type AlgorithmToggles,
} from "./compareHash";

const HEX_63 = "a".repeat(63);
const HEX_64 = "0123456789abcdef".repeat(4);
const SIXTY_FOUR_FAMILY_OFF = { sha256: false, sha3256: false, blake2s256: false, blake3: false } as const;

function toggles(changes: Partial<Record<AlgorithmKey, boolean>> = {}): AlgorithmToggles {
  return { ...defaultAlgorithms(), ...changes };
}

function labels(entries: readonly AlgorithmEntry[]): string[] {
  return entries.map((entry) => entry.label);
}

describe("HEX_LENGTH_CANDIDATES", () => {
  it("lists every algorithm exactly once", () => {
    const listed = [...HEX_LENGTH_CANDIDATES.values()].flat().map((entry) => entry.key);
    expect([...listed].sort()).toEqual(ALL_ALGORITHMS.map((entry) => entry.key).sort());
  });

  // The digest sizes come from OpenSSL through Node, independently of the table.
  it.each([
    ["MD5", "md5"],
    ["SHA-1", "sha1"],
    ["RIPEMD-160", "ripemd160"],
    ["SHA-224", "sha224"],
    ["SHA-256", "sha256"],
    ["SHA-384", "sha384"],
    ["SHA-512", "sha512"],
    ["SHA3-256", "sha3-256"],
    ["SHA3-512", "sha3-512"],
    ["BLAKE2s-256", "blake2s256"],
    ["BLAKE2b-512", "blake2b512"],
  ])("puts %s under the length of its hexadecimal digest", (label, openSslName) => {
    const length = createHash(openSslName).update("abc").digest("hex").length;
    expect(labels(HEX_LENGTH_CANDIDATES.get(length) ?? [])).toContain(label);
  });
});

describe("normaliseCompareHash", () => {
  it.each([
    ["colons and an upper-case 0X prefix", "0XAB:CD:EF:01", "ABCDEF01"],
    ["spaced pairs", "AB CD EF 01", "ABCDEF01"],
    ["a lower-case 0x prefix", "0xabcdef01", "abcdef01"],
    ["outer tabs and line breaks", "\t abcdef01\r\n", "abcdef01"],
    ["outer no-break, ideographic and byte-order-mark white space", "\uFEFF\u00A0abcdef01\u3000", "abcdef01"],
    ["line and paragraph separators", "\u2028ab\u2029cd\u2028", "abcd"],
    ["inner no-break and thin spaces", "ab\u00A0cd\u2009ef", "abcdef"],
    ["white space after the prefix", "0x ab cd", "abcd"],
    ["0x alone", " 0x ", "0x"],
    ["a second 0x prefix", "0x0x12", "0x0x12"],
    ["a non-hexadecimal text", "  xyz  ", "xyz"],
    ["a non-hexadecimal letter among separators", "ab:cd:eg", "ab:cd:eg"],
    ["colons alone", "::", "::"],
    ["a zero-width space, which is no white space", "ab\u200Bcd", "ab\u200Bcd"],
    ["spaces only", "   ", ""],
    ["nothing", null, ""],
    ["undefined", undefined, ""],
  ])("%s", (_name, text, expected) => {
    expect(normaliseCompareHash(text)).toBe(expected);
  });
});

describe("analyseCompareHash", () => {
  it.each([
    [
      "a CRC32 with prefix and colons",
      "0XAB:CD:EF:01",
      toggles(),
      { trimmed: "ABCDEF01", length: 8, isValidHex: true, candidates: ["CRC32"], disabled: [], allDisabled: false },
    ],
    [
      "0x alone, although two characters have candidates",
      "0x",
      toggles(),
      { trimmed: "0x", length: 2, isValidHex: false, candidates: [], disabled: [], allDisabled: false },
    ],
    [
      "a non-hexadecimal text",
      "xyz",
      toggles(),
      { trimmed: "xyz", length: 3, isValidHex: false, candidates: [], disabled: [], allDisabled: false },
    ],
    [
      "63 hexadecimal characters",
      HEX_63,
      toggles(SIXTY_FOUR_FAMILY_OFF),
      { trimmed: HEX_63, length: 63, isValidHex: true, candidates: [], disabled: [], allDisabled: false },
    ],
    [
      "64 characters with the whole family off",
      HEX_64,
      toggles(SIXTY_FOUR_FAMILY_OFF),
      {
        trimmed: HEX_64,
        length: 64,
        isValidHex: true,
        candidates: ["SHA-256", "SHA3-256", "BLAKE2s-256", "BLAKE3"],
        disabled: ["SHA-256", "SHA3-256", "BLAKE2s-256", "BLAKE3"],
        allDisabled: true,
      },
    ],
    [
      "64 characters with only SHA-256 on",
      HEX_64,
      toggles({ ...SIXTY_FOUR_FAMILY_OFF, sha256: true }),
      {
        trimmed: HEX_64,
        length: 64,
        isValidHex: true,
        candidates: ["SHA-256", "SHA3-256", "BLAKE2s-256", "BLAKE3"],
        disabled: ["SHA3-256", "BLAKE2s-256", "BLAKE3"],
        allDisabled: false,
      },
    ],
    [
      "two characters with toggles missing from the map",
      "5A",
      { crc8: true },
      { trimmed: "5A", length: 2, isValidHex: true, candidates: ["CRC1", "CRC8"], disabled: ["CRC1"], allDisabled: false },
    ],
  ])("%s", (_name, text, algorithms, expected) => {
    const analysis = analyseCompareHash(text, algorithms);
    expect(analysis).not.toBeNull();
    expect({
      trimmed: analysis?.trimmed,
      length: analysis?.length,
      isValidHex: analysis?.isValidHex,
      candidates: labels(analysis?.candidates ?? []),
      disabled: labels(analysis?.disabledCandidates ?? []),
      allDisabled: analysis?.allCandidatesDisabled,
    }).toEqual(expected);
  });

  it.each([
    ["spaces only", " \t\u00A0 "],
    ["an empty text", ""],
    ["nothing", null],
  ])("gives no analysis for %s", (_name, text) => {
    expect(analyseCompareHash(text, toggles())).toBeNull();
  });
});

describe("matchCompareHash", () => {
  const SHA256_ONLY = toggles({ ...SIXTY_FOUR_FAMILY_OFF, sha256: true });
  const SHA256_RESULTS: HashResult[] = [
    { type: "MD5", hash: "900150983cd24fb0d6963f7d28e17f72" },
    { type: "SHA-256", hash: "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
  ];

  it.each([
    ["a CRC32 with prefix and colons", [{ type: "CRC32", hash: "abcdef01" }], "0XAB:CD:EF:01", toggles(), ["CRC32"]],
    ["an upper-case text against a lower-case result", SHA256_RESULTS, "900150983CD24FB0D6963F7D28E17F72", toggles(), ["MD5"]],
    ["a lower-case text against an upper-case result", [{ type: "CRC16", hash: "BB3D" }], "bb3d", toggles(), ["CRC16"]],
    [
      "two equal results, in list order",
      [
        { type: "CRC8", hash: "5a" },
        { type: "SHA-256", hash: SHA256_RESULTS[1].hash },
        { type: "CRC1", hash: "5A" },
      ],
      "5a",
      toggles(),
      ["CRC8", "CRC1"],
    ],
    ["a result that is no candidate of the length", [{ type: "SHA-256", hash: "abcd" }], "abcd", toggles(), ["SHA-256"]],
  ])("matches %s", (_name, results, text, algorithms, matchedTypes) => {
    expect(matchCompareHash(results, text, algorithms)).toEqual({
      matched: true,
      matchedTypes,
      missingDisabledCandidates: [],
      missingUncalculatedCandidates: [],
      analysis: analyseCompareHash(text, algorithms),
    });
  });

  it.each([
    ["0x alone", SHA256_RESULTS, "0x", SHA256_ONLY, { isValidHex: false, uncalculated: [], disabled: [] }],
    ["xyz", SHA256_RESULTS, "xyz", SHA256_ONLY, { isValidHex: false, uncalculated: [], disabled: [] }],
    ["63 characters", SHA256_RESULTS, HEX_63, SHA256_ONLY, { isValidHex: true, uncalculated: [], disabled: [] }],
    [
      "64 characters with SHA3-256 turned on after the calculation",
      SHA256_RESULTS,
      HEX_64,
      toggles({ ...SIXTY_FOUR_FAMILY_OFF, sha256: true, sha3256: true }),
      { isValidHex: true, uncalculated: ["SHA3-256"], disabled: ["BLAKE2s-256", "BLAKE3"] },
    ],
    [
      "64 characters with SHA-256 off now although it has a result",
      SHA256_RESULTS,
      HEX_64,
      toggles(SIXTY_FOUR_FAMILY_OFF),
      { isValidHex: true, uncalculated: [], disabled: ["SHA3-256", "BLAKE2s-256", "BLAKE3"] },
    ],
    [
      "a hash that differs only by a prefix of the result",
      [{ type: "CRC32", hash: "abcdef01" }],
      "abcdef",
      toggles(),
      { isValidHex: true, uncalculated: [], disabled: ["CRC24"] },
    ],
  ])("finds no match for %s", (_name, results, text, algorithms, expected) => {
    const match = matchCompareHash(results, text, algorithms);
    expect(match).not.toBeNull();
    expect(match?.matched).toBe(false);
    expect(match?.matchedTypes).toEqual([]);
    expect(match?.analysis).toEqual(analyseCompareHash(text, algorithms));
    expect({
      isValidHex: match?.analysis.isValidHex,
      uncalculated: labels(match?.missingUncalculatedCandidates ?? []),
      disabled: labels(match?.missingDisabledCandidates ?? []),
    }).toEqual(expected);
  });

  it.each([
    ["spaces only", SHA256_RESULTS, "   "],
    ["an empty result list", [], "abcdef01"],
    ["no result list", null, "abcdef01"],
    ["an undefined result list", undefined, "abcdef01"],
  ])("gives no match record for %s", (_name, results, text) => {
    expect(matchCompareHash(results, text, toggles())).toBeNull();
  });
});
