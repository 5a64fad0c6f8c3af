import type { HashResult } from "../commands/types";
import type { HashStats } from "./state";

export interface NormalisedFileResult {
  cancelled: boolean;
  hashes: HashResult[] | null;
  stats: HashStats | null;
}

export interface NormalisedTextResult {
  cancelled: boolean;
  hashes: HashResult[] | null;
}

function field(answer: unknown, name: string): unknown {
  return typeof answer === "object" && answer !== null ? (answer as Record<string, unknown>)[name] : undefined;
}

function nonEmptyList(value: unknown): HashResult[] | null {
  return Array.isArray(value) && value.length > 0 ? (value as HashResult[]) : null;
}

/** Statistics are kept only beside hashes and only when both figures are numbers. */
export function normaliseFileResult(answer: unknown): NormalisedFileResult {
  if (field(answer, "status") === "cancelled") return { cancelled: true, hashes: null, stats: null };
  const hashes = nonEmptyList(field(answer, "hashes"));
  const totalBytes = field(answer, "totalBytes");
  const elapsedMs = field(answer, "elapsedMs");
  const stats =
    hashes !== null && typeof totalBytes === "number" && typeof elapsedMs === "number"
      ? { totalBytes, elapsedMs }
      : null;
  return { cancelled: false, hashes, stats };
}

/** A text answer may be the result record or the bare list of results; both are accepted. */
export function normaliseTextResult(answer: unknown): NormalisedTextResult {
  if (field(answer, "status") === "cancelled") return { cancelled: true, hashes: null };
  const list = Array.isArray(answer) ? answer : field(answer, "hashes");
  return { cancelled: false, hashes: nonEmptyList(list) };
}
