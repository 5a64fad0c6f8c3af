import type { AlgorithmKey, HashResult } from "../commands/types";
import type { AlgorithmEntry } from "../settings/algorithms";
import { readChecksumLine } from "./checksumLine";
import { HEX_LENGTH_CANDIDATES } from "./digestLengths";

/** Which algorithms are switched on; a key that is absent counts as off. */
export type AlgorithmToggles = Readonly<Partial<Record<AlgorithmKey, boolean>>>;

export interface CompareAnalysis {
  /** The normalised compare text, or the digest of the checksum line it holds. */
  trimmed: string;
  length: number;
  /** `trimmed` is made of hexadecimal digits only and is not empty. */
  isValidHex: boolean;
  /** The algorithms whose hashes have this many hexadecimal digits; empty when the text is not hexadecimal. */
  candidates: readonly AlgorithmEntry[];
  disabledCandidates: readonly AlgorithmEntry[];
  /** There is at least one candidate and every candidate is switched off. */
  allCandidatesDisabled: boolean;
  /** The algorithm named by the tag of a pasted checksum line; it is then the only candidate and the only match. */
  tag: AlgorithmEntry | null;
  /** The file a pasted checksum line is for, as the line names it; null for a plain hash and for standard input. */
  lineName: string | null;
}

export interface CompareMatch {
  matched: boolean;
  /** The `type` labels of every result equal to the compare text, in result order. */
  matchedTypes: string[];
  /** Without a match: candidates that have no result and are switched off now. */
  missingDisabledCandidates: readonly AlgorithmEntry[];
  /** Without a match: candidates that have no result although they are switched on now (turned on after hashing). */
  missingUncalculatedCandidates: readonly AlgorithmEntry[];
  analysis: CompareAnalysis;
}

export { HEX_LENGTH_CANDIDATES } from "./digestLengths";

const HEX_DIGITS = /^[0-9a-fA-F]+$/;
// JavaScript's \s is the white-space set wanted here: ASCII blanks and line breaks, the no-break space, every Unicode
// space separator, the line and paragraph separators and the byte-order mark (the same set String.trim removes).
const SEPARATORS = /[\s:]/g;

/**
 * Reduces a pasted hash to its digits: outer white space, one leading 0x, and inner white space and colons go, so
 * "0xAB:CD:EF:01" and "AB CD EF 01" both read ABCDEF01. A text that is not hexadecimal even then is only trimmed, so
 * that it is reported as typed. The case of the digits is kept.
 */
export function normaliseCompareHash(text: string | null | undefined): string {
  const trimmed = (text ?? "").trim();
  if (trimmed === "") return "";
  const digits = trimmed.replace(/^0x/i, "").replace(SEPARATORS, "");
  return HEX_DIGITS.test(digits) ? digits : trimmed;
}

/**
 * The analysis of a compare text against the current toggles; null when the text holds nothing. A text that reads as
 * a plain hash is taken as one; only a text that does not is read as a checksum line, whose digest is then analysed
 * (and whose tag, if any, leaves only that algorithm as candidate).
 */
export function analyseCompareHash(
  text: string | null | undefined,
  algorithms: AlgorithmToggles,
): CompareAnalysis | null {
  const normalised = normaliseCompareHash(text);
  if (normalised === "") return null;
  const line = HEX_DIGITS.test(normalised) ? null : readChecksumLine(normalised);
  const trimmed = line?.digest ?? normalised;
  const tag = line?.algorithm ?? null;
  const isValidHex = HEX_DIGITS.test(trimmed);
  const byLength = isValidHex ? (HEX_LENGTH_CANDIDATES.get(trimmed.length) ?? []) : [];
  const candidates = tag === null ? byLength : byLength.filter((candidate) => candidate.key === tag.key);
  const disabledCandidates = candidates.filter((candidate) => algorithms[candidate.key] !== true);
  return {
    trimmed,
    length: trimmed.length,
    isValidHex,
    candidates,
    disabledCandidates,
    allCandidatesDisabled: candidates.length > 0 && disabledCandidates.length === candidates.length,
    tag,
    lineName: line?.name ?? null,
  };
}

/**
 * Matches the compare text against every result (only the tagged algorithm's, for a tagged line), ignoring letter case. Without a match it names the candidates that
 * have no result, split by whether their toggle is on now. Null when there is no text or no result to compare.
 */
export function matchCompareHash(
  results: readonly HashResult[] | null | undefined,
  text: string | null | undefined,
  algorithms: AlgorithmToggles,
): CompareMatch | null {
  const analysis = analyseCompareHash(text, algorithms);
  if (analysis === null || results === null || results === undefined || results.length === 0) return null;

  const wanted = analysis.trimmed.toLowerCase();
  const { tag } = analysis;
  const matchedTypes = results
    .filter((result) => tag === null || result.type === tag.label)
    .filter((result) => typeof result.hash === "string" && result.hash.toLowerCase() === wanted)
    .map((result) => result.type);
  if (matchedTypes.length > 0) {
    return { matched: true, matchedTypes, missingDisabledCandidates: [], missingUncalculatedCandidates: [], analysis };
  }

  const calculated = new Set(results.map((result) => result.type));
  const missing = analysis.candidates.filter((candidate) => !calculated.has(candidate.label));
  return {
    matched: false,
    matchedTypes: [],
    missingDisabledCandidates: missing.filter((candidate) => algorithms[candidate.key] !== true),
    missingUncalculatedCandidates: missing.filter((candidate) => algorithms[candidate.key] === true),
    analysis,
  };
}
