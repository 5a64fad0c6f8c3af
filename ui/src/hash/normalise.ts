import type { HashResult } from "../commands/types";
import type { ExpectedHash, HashStats } from "./state";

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

function nonEmptyText(value: unknown): value is string {
  return typeof value === "string" && value !== "";
}

/** A found expected hash is offered only when it names an algorithm and a source and its hash is hexadecimal. */
export function normaliseExpectedHash(answer: unknown): ExpectedHash | null {
  const algorithm = field(answer, "algorithm");
  const hash = field(answer, "hash");
  const source = field(answer, "source");
  if (!nonEmptyText(algorithm) || !nonEmptyText(source) || !nonEmptyText(hash) || !/^[0-9a-fA-F]+$/.test(hash)) {
    return null;
  }
  return { algorithm, hash, source };
}
