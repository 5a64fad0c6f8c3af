/**
 * Checks of the core's checksum-list answers. Nothing the core sends is trusted: a field of the wrong type takes a
 * neutral value, so that an entry keeps its place in the list (results are matched to entries by index), and an
 * answer without the parts that make it one is reported as unreadable.
 */
import { coreTextOf } from "../commands/coreText";
import { listSignatureOf, type SignatureFinding } from "../signatures/signatureCheck";
import {
  ENTRY_STATUSES,
  type ActiveRead,
  type BadLine,
  type ChecksumList,
  type CreateOutcome,
  type CreateProgress,
  type EntryResult,
  type EntryStatus,
  type ListEntry,
  type PathNote,
  type StatusCounts,
  type VerifyProgress,
} from "./state";

function field(value: unknown, name: string): unknown {
  return typeof value === "object" && value !== null ? (value as Record<string, unknown>)[name] : undefined;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function textOrNull(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value >= 0 ? value : 0;
}

function texts(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : [];
}

function isStatus(value: unknown): value is EntryStatus {
  return (ENTRY_STATUSES as readonly unknown[]).includes(value);
}

function entryOf(value: unknown): ListEntry {
  return {
    line: count(field(value, "line")),
    name: text(field(value, "name")),
    algorithms: texts(field(value, "algorithms")),
    expected: text(field(value, "expected")),
    outside: field(value, "outside") === true,
  };
}

function badLineOf(value: unknown): BadLine {
  return { line: count(field(value, "line")), text: text(field(value, "text")), reason: text(field(value, "reason")) };
}

/** The list to show, or null when the answer holds no list of entries. */
export function normaliseChecksumList(answer: unknown): ChecksumList | null {
  const entries = field(answer, "entries");
  if (!Array.isArray(entries)) return null;
  const badLinesAnswer = field(answer, "badLines");
  const badLines = Array.isArray(badLinesAnswer) ? badLinesAnswer.map(badLineOf) : [];
  return {
    listName: text(field(answer, "listName")),
    format: text(field(answer, "format")),
    algorithms: texts(field(answer, "algorithms")),
    entries: entries.map(entryOf),
    badLines,
    badLineCount: Math.max(count(field(answer, "badLineCount")), badLines.length),
  };
}

/** One entry's result, or undefined when it names no known status. */
export function normaliseEntryResult(value: unknown): EntryResult | undefined {
  const status = field(value, "status");
  if (!isStatus(status)) return undefined;
  return {
    status,
    algorithm: textOrNull(field(value, "algorithm")),
    actual: status === "failed" && field(value, "outside") !== true ? textOrNull(field(value, "actual")) : null,
    error: status === "missing" || status === "error" ? coreTextOf(value, "error") : null,
  };
}

function resultsOf(value: unknown): (EntryResult | undefined)[] {
  return Array.isArray(value) ? value.map(normaliseEntryResult) : [];
}

export interface VerifyProgressUpdate {
  progress: VerifyProgress;
  /** Where `results` start in the list; null when the message gave no usable index. */
  firstIndex: number | null;
  results: (EntryResult | undefined)[];
  /** The entries being read at the moment of the message. */
  active: ActiveRead[];
}

function indexOf(value: unknown): number | null {
  return typeof value === "number" && Number.isSafeInteger(value) && value >= 0 ? value : null;
}

/** The entries being read; an element without a usable index is left out, one without usable counts reads as 0. */
function activeOf(value: unknown): ActiveRead[] {
  if (!Array.isArray(value)) return [];
  const active: ActiveRead[] = [];
  for (const item of value) {
    const index = indexOf(field(item, "index"));
    if (index !== null) {
      active.push({ index, bytesDone: count(field(item, "bytesDone")), bytesTotal: count(field(item, "bytesTotal")) });
    }
  }
  return active;
}

export function normaliseVerifyProgress(message: unknown): VerifyProgressUpdate {
  return {
    progress: {
      entriesDone: count(field(message, "entriesDone")),
      entriesTotal: count(field(message, "entriesTotal")),
      bytesDone: count(field(message, "bytesDone")),
      bytesTotal: count(field(message, "bytesTotal")),
    },
    firstIndex: indexOf(field(message, "firstIndex")),
    results: resultsOf(field(message, "results")),
    active: activeOf(field(message, "active")),
  };
}

/**
 * Puts `incoming` into a copy of `results` from `firstIndex` on, within the list's `size`. A result that could not
 * be read leaves what was there.
 */
export function mergeResults(
  results: readonly (EntryResult | undefined)[],
  firstIndex: number,
  incoming: readonly (EntryResult | undefined)[],
  size: number,
): (EntryResult | undefined)[] {
  const merged = results.slice();
  const end = Math.min(size, firstIndex + incoming.length);
  for (let index = firstIndex; index < end; index += 1) {
    merged[index] = incoming[index - firstIndex] ?? merged[index];
  }
  return merged;
}

export function countResults(results: readonly (EntryResult | undefined)[]): StatusCounts {
  const counts: StatusCounts = { ok: 0, failed: 0, missing: 0, error: 0 };
  for (const result of results) if (result !== undefined) counts[result.status] += 1;
  return counts;
}

function countsOf(value: unknown): StatusCounts | null {
  const counts = Object.fromEntries(ENTRY_STATUSES.map((status) => [status, field(value, status)]));
  const valid = Object.values(counts).every((item) => typeof item === "number" && Number.isSafeInteger(item) && item >= 0);
  return valid ? (counts as StatusCounts) : null;
}

export type VerifyOutcome =
  | {
      kind: "completed";
      results: (EntryResult | undefined)[];
      counts: StatusCounts | null;
      /** The check of the signature of the list as the verification read it; null when the answer has none. */
      signature: SignatureFinding | null;
    }
  | { kind: "cancelled" }
  | { kind: "invalid" };

export function normaliseVerifyAnswer(answer: unknown): VerifyOutcome {
  const status = field(answer, "status");
  if (status === "cancelled") return { kind: "cancelled" };
  const results = field(answer, "results");
  if (status !== "completed" || !Array.isArray(results)) return { kind: "invalid" };
  return {
    kind: "completed",
    results: resultsOf(results),
    counts: countsOf(field(answer, "summary")),
    signature: listSignatureOf(answer),
  };
}

export function normaliseCreateProgress(message: unknown): CreateProgress {
  return {
    filesDone: count(field(message, "filesDone")),
    filesTotal: count(field(message, "filesTotal")),
    bytesDone: count(field(message, "bytesDone")),
    bytesTotal: count(field(message, "bytesTotal")),
  };
}

function notesOf(value: unknown, textField: string): PathNote[] {
  if (!Array.isArray(value)) return [];
  return value
    .map((item) => ({ path: text(field(item, "path")), reason: coreTextOf(item, textField) }))
    .filter((note) => note.path !== "");
}

/** The creation's outcome, or null when the answer is none of the three. */
export function normaliseCreateAnswer(answer: unknown): CreateOutcome | null {
  const status = field(answer, "status");
  if (status === "dismissed" || status === "cancelled") return { status };
  const listPath = field(answer, "listPath");
  if (status !== "completed" || typeof listPath !== "string" || listPath === "") return null;
  return {
    status,
    listPath,
    fileCount: count(field(answer, "fileCount")),
    skipped: notesOf(field(answer, "skipped"), "reason"),
    failed: notesOf(field(answer, "failed"), "error"),
  };
}
