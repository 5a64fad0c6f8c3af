import fc from "fast-check";
import { describe, expect, it } from "vitest";
import type { AlgorithmKey, HashResult } from "../commands/types";
import { ALL_ALGORITHMS, type AlgorithmEntry } from "../settings/algorithms";
import {
  HEX_LENGTH_CANDIDATES,
  analyseCompareHash,
  matchCompareHash,
  normaliseCompareHash,
  type AlgorithmToggles,
} from "./compareHash";

// The digest lengths of the nineteen algorithms, written out here rather than read from the table under test.
const TEXT_LENGTH: Readonly<Record<AlgorithmKey, number>> = {
  md4: 32,
  md5: 32,
  sha1: 40,
  sha224: 56,
  sha256: 64,
  sha384: 96,
  sha512: 128,
  sha3256: 64,
  sha3512: 128,
  ripemd160: 40,
  blake2b512: 128,
  blake2s256: 64,
  blake3: 64,
  crc1: 2,
  crc8: 2,
  crc16: 4,
  crc24: 6,
  crc32: 8,
  xxh364: 16,
};
const USED_LENGTHS = new Set(Object.values(TEXT_LENGTH));

const HEX = "0123456789abcdef";
// What may stand between the digits of a pasted hash: ASCII blanks and line breaks, no-break and other Unicode
// spaces, and colons.
const SEPARATORS = [" ", "\t", "\n", "\r\n", ":", "\u00A0", "\u2009", "\u3000", "\u2028", "\uFEFF"];
const OUTER_BLANKS = [" ", "\t", "\n", "\u00A0", "\uFEFF", "\u3000"];

const hexOfLength = (length: number) =>
  fc.array(fc.constantFrom(...HEX), { minLength: length, maxLength: length }).map((digits) => digits.join(""));

const algorithmArb = fc.constantFrom(...ALL_ALGORITHMS);

/** An algorithm and a digest of its length, in lower case. */
const digestArb = algorithmArb.chain((entry) =>
  hexOfLength(TEXT_LENGTH[entry.key]).map((digest) => ({ entry, digest })),
);

/** A result list as the core answers it: some algorithms, each with a digest of its own length. */
const resultsArb: fc.Arbitrary<HashResult[]> = fc
  .uniqueArray(algorithmArb, { minLength: 1, maxLength: ALL_ALGORITHMS.length, selector: (entry) => entry.key })
  .chain((entries) =>
    fc.tuple(...entries.map((entry) => hexOfLength(TEXT_LENGTH[entry.key]))).map((digests) =>
      entries.map((entry, i) => ({ type: entry.label, hash: digests[i] })),
    ),
  );

const togglesArb: fc.Arbitrary<AlgorithmToggles> = fc
  .subarray(ALL_ALGORITHMS.map((entry) => entry.key))
  .map((on) => Object.fromEntries(on.map((key) => [key, true])) as AlgorithmToggles);

/**
 * The digest as a person might paste it: each digit in either case, separators between any digits, perhaps a 0x or
 * 0X in front (with separators after it), and blanks around the whole.
 */
function decorated(digest: string) {
  return fc
    .record({
      upper: fc.array(fc.boolean(), { minLength: digest.length, maxLength: digest.length }),
      gaps: fc.array(fc.option(fc.array(fc.constantFrom(...SEPARATORS), { minLength: 1, maxLength: 3 })), {
        minLength: digest.length,
        maxLength: digest.length,
      }),
      prefix: fc.constantFrom("", "0x", "0X"),
      before: fc.array(fc.constantFrom(...OUTER_BLANKS), { maxLength: 3 }),
      after: fc.array(fc.constantFrom(...OUTER_BLANKS), { maxLength: 3 }),
    })
    .map(({ upper, gaps, prefix, before, after }) => {
      let text = before.join("") + prefix;
      [...digest].forEach((digit, i) => {
        // A gap before the first digit only after a prefix: blanks at the very start are outer blanks anyway.
        if (i > 0 || prefix !== "") text += (gaps[i] ?? []).join("");
        text += upper[i] ? digit.toUpperCase() : digit;
      });
      return text + after.join("");
    });
}

function labels(entries: readonly AlgorithmEntry[]): string[] {
  return entries.map((entry) => entry.label);
}

describe("normaliseCompareHash properties", () => {
  const anyText = fc.oneof(
    fc.string({ unit: "grapheme", maxLength: 40 }),
    fc.string({ unit: fc.constantFrom(...HEX, "x", "X", "g", ...SEPARATORS), maxLength: 40 }),
    digestArb.chain(({ digest }) => decorated(digest)),
  );

  it("is idempotent", () => {
    fc.assert(
      fc.property(anyText, (text) => {
        const once = normaliseCompareHash(text);
        expect(normaliseCompareHash(once)).toBe(once);
      }),
    );
  });

  it("keeps exactly the digits of any decorated digest, in their case", () => {
    fc.assert(
      fc.property(
        digestArb.chain(({ digest }) => decorated(digest).map((text) => ({ digest, text }))),
        ({ digest, text }) => {
          const normalised = normaliseCompareHash(text);
          expect(normalised.toLowerCase()).toBe(digest);
          expect(normalised).toBe(text.replace(/^\s*0x/i, "").replace(/[^0-9a-fA-F]/g, ""));
        },
      ),
    );
  });

  it("leaves a text with a non-hexadecimal letter among its digits only trimmed", () => {
    fc.assert(
      fc.property(
        hexOfLength(8),
        fc.nat({ max: 8 }),
        fc.constantFrom("g", "z", "G", "x", "\u00E9", "\u200B"),
        (digits, at, letter) => {
          // "0x" at the start would be the prefix, not a letter among the digits.
          fc.pre(!(at === 1 && digits.startsWith("0") && /x/i.test(letter)));
          const text = ` ${digits.slice(0, at)}${letter}${digits.slice(at)} `;
          expect(normaliseCompareHash(text)).toBe(text.trim());
          expect(analyseCompareHash(text, {})?.isValidHex).toBe(false);
        },
      ),
    );
  });
});

describe("analyseCompareHash and matchCompareHash properties", () => {
  it("a decorated digest matches its own result, and every result of the same digest", () => {
    fc.assert(
      fc.property(
        digestArb.chain(({ entry, digest }) => decorated(digest).map((text) => ({ entry, digest, text }))),
        resultsArb,
        togglesArb,
        fc.boolean(),
        fc.nat(),
        ({ entry, digest, text }, others, toggles, upperResult, position) => {
          // The result of the digest's own algorithm, somewhere among the others, perhaps in upper case.
          const results = others.filter((result) => result.type !== entry.label);
          results.splice(position % (results.length + 1), 0, {
            type: entry.label,
            hash: upperResult ? digest.toUpperCase() : digest,
          });
          const analysis = analyseCompareHash(text, toggles);
          expect(analysis?.isValidHex).toBe(true);
          expect(analysis?.length).toBe(TEXT_LENGTH[entry.key]);
          expect(labels(analysis?.candidates ?? [])).toContain(entry.label);

          const match = matchCompareHash(results, text, toggles);
          const sameDigest = results.filter((result) => result.hash.toLowerCase() === digest).map((r) => r.type);
          expect(match?.matched).toBe(true);
          expect(match?.matchedTypes).toEqual(sameDigest);
          expect(match?.matchedTypes).toContain(entry.label);
        },
      ),
    );
  });

  it("candidates are the algorithms of the text's length, and the switched-off ones among them", () => {
    fc.assert(
      fc.property(
        fc.integer({ min: 1, max: 140 }).chain((length) => hexOfLength(length)),
        togglesArb,
        (digits, toggles) => {
          const analysis = analyseCompareHash(digits, toggles);
          const expected = ALL_ALGORITHMS.filter((entry) => TEXT_LENGTH[entry.key] === digits.length);
          expect([...labels(analysis?.candidates ?? [])].sort()).toEqual(labels(expected).sort());
          expect(labels(analysis?.disabledCandidates ?? [])).toEqual(
            labels(analysis?.candidates ?? []).filter((label) => {
              const entry = ALL_ALGORITHMS.find((candidate) => candidate.label === label);
              return entry !== undefined && toggles[entry.key] !== true;
            }),
          );
          expect(analysis?.allCandidatesDisabled).toBe(
            expected.length > 0 && expected.every((entry) => toggles[entry.key] !== true),
          );
        },
      ),
    );
  });

  it("a hexadecimal text of a length no algorithm has never matches and has no candidates", () => {
    const unusedLength = fc.integer({ min: 1, max: 200 }).filter((length) => !USED_LENGTHS.has(length));
    fc.assert(
      fc.property(
        unusedLength.chain((length) => hexOfLength(length)).chain((digits) => decorated(digits)),
        resultsArb,
        togglesArb,
        (text, results, toggles) => {
          expect(HEX_LENGTH_CANDIDATES.has(normaliseCompareHash(text).length)).toBe(false);
          const match = matchCompareHash(results, text, toggles);
          expect(match?.matched).toBe(false);
          expect(match?.analysis.isValidHex).toBe(true);
          expect(match?.analysis.candidates).toEqual([]);
          expect(match?.missingDisabledCandidates).toEqual([]);
          expect(match?.missingUncalculatedCandidates).toEqual([]);
        },
      ),
    );
  });

  it("without a match, the missing candidates are those without a result, split by their toggle", () => {
    fc.assert(
      fc.property(digestArb, resultsArb, togglesArb, ({ digest }, results, toggles) => {
        fc.pre(results.every((result) => result.hash !== digest));
        const match = matchCompareHash(results, digest, toggles);
        expect(match?.matched).toBe(false);
        const calculated = new Set(results.map((result) => result.type));
        const missing = ALL_ALGORITHMS.filter(
          (entry) => TEXT_LENGTH[entry.key] === digest.length && !calculated.has(entry.label),
        );
        const on = (entry: AlgorithmEntry) => toggles[entry.key] === true;
        expect(labels(match?.missingDisabledCandidates ?? []).sort()).toEqual(
          labels(missing.filter((entry) => !on(entry))).sort(),
        );
        expect(labels(match?.missingUncalculatedCandidates ?? []).sort()).toEqual(labels(missing.filter(on)).sort());
      }),
    );
  });
});
