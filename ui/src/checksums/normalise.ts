/**
 * Checks of the core's checksum-list answers. Nothing the core sends is trusted: a field of the wrong type takes a
 * neutral value, a row without a usable index is left out, and an answer without the parts that make it one is
 * reported as unreadable.
 */
import { coreTextOf } from "../commands/coreText";
import { listSignatureOf, type SignatureFinding } from "../signatures/signatureCheck";
import {
  ENTRY_STATUSES,
  NO_RESULTS,
  type ActiveRead,
  type BadLine,
  type ChecksumList,
  type CreateOutcome,
  type CreateProgress,
  type EntryResult,
  type EntryRow,
  type EntryStatus,
  type JudgedNames,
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

function listIdOf(value: unknown): number | null {
  return typeof value === "number" && Number.isSafeInteger(value) && value > 0 ? value : null;
}

/** The list to show, or null when the answer names no list the core holds. */
export function normaliseChecksumList(answer: unknown): ChecksumList | null {
  const listId = listIdOf(field(answer, "listId"));
  if (listId === null) return null;
  const badLinesAnswer = field(answer, "badLines");
  const badLines = Array.isArray(badLinesAnswer) ? badLinesAnswer.map(badLineOf) : [];
  return {
    listId,
    listName: text(field(answer, "listName")),
    format: text(field(answer, "format")),
    algorithms: texts(field(answer, "algorithms")),
    entryCount: count(field(answer, "entryCount")),
    outsideCount: count(field(answer, "outsideCount")),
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

export interface VerifyProgressUpdate {
  progress: VerifyProgress;
  /** The list as the verification read it; null when the message names none. */
  listId: number | null;
  counts: StatusCounts;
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
      bytesTotalKnown: field(message, "bytesTotalKnown") === true,
    },
    listId: listIdOf(field(message, "listId")),
    counts: countsOf(field(message, "summary")) ?? { ...NO_RESULTS },
    active: activeOf(field(message, "active")),
  };
}

/** The kinds of rows the table shows, in order. */
export type RowGroup = "failed" | "error" | "missing" | "other";
const ROW_GROUPS: readonly RowGroup[] = ["failed", "error", "missing", "other"];

/** A run of rows of one kind: how many, and the longest expected digest among them, in digits. */
export interface RowSegment {
  group: RowGroup;
  count: number;
  longestDigits: number;
}

export interface RowsPage {
  listId: number;
  counts: StatusCounts;
  segments: RowSegment[];
  rows: EntryRow[];
}

/** The rows the core sent for the list it holds; null when it holds that list no more, or the answer is none. */
export function normaliseRows(answer: unknown): RowsPage | null {
  const listId = listIdOf(field(answer, "listId"));
  const segments = field(answer, "segments");
  const rows = field(answer, "rows");
  if (listId === null || !Array.isArray(segments) || !Array.isArray(rows)) return null;
  const kept: EntryRow[] = [];
  for (const row of rows) {
    const index = indexOf(field(row, "index"));
    if (index === null) continue;
    kept.push({ index, entry: entryOf(row), result: normaliseEntryResult(field(row, "result")) });
  }
  return {
    listId,
    counts: countsOf(field(answer, "summary")) ?? { ...NO_RESULTS },
    segments: segments
      .map((segment) => ({
        group: field(segment, "group") as RowGroup,
        count: count(field(segment, "count")),
        longestDigits: count(field(segment, "longestDigits")),
      }))
      .filter((segment) => ROW_GROUPS.includes(segment.group) && segment.count > 0),
    rows: kept,
  };
}

/** How many entries have each result; null when the value is no such record. */
export function countsOf(value: unknown): StatusCounts | null {
  const counts = Object.fromEntries(ENTRY_STATUSES.map((status) => [status, field(value, status)]));
  const valid = Object.values(counts).every((item) => typeof item === "number" && Number.isSafeInteger(item) && item >= 0);
  return valid ? (counts as StatusCounts) : null;
}

export type VerifyOutcome =
  | {
      kind: "completed";
      listId: number | null;
      /** The list as the verification read it (the file may have changed since it was read); null when not sent. */
      list: ChecksumList | null;
      counts: StatusCounts;
      judgedNames: JudgedNames;
      /** The check of the signature of the list as the verification read it; null when the answer has none. */
      signature: SignatureFinding | null;
    }
  | { kind: "cancelled" }
  | { kind: "invalid" };

/** The list a verification read, under the id its answer gives. */
function listOf(value: unknown, listId: unknown): ChecksumList | null {
  return typeof value === "object" && value !== null ? normaliseChecksumList({ ...value, listId }) : null;
}

export function normaliseVerifyAnswer(answer: unknown): VerifyOutcome {
  const status = field(answer, "status");
  if (status === "cancelled") return { kind: "cancelled" };
  const counts = countsOf(field(answer, "summary"));
  if (status !== "completed" || counts === null) return { kind: "invalid" };
  const names = field(answer, "judgedNames");
  return {
    kind: "completed",
    listId: listIdOf(field(answer, "listId")),
    list: listOf(field(answer, "list"), field(answer, "listId")),
    counts,
    judgedNames: { first: textOrNull(field(names, "first")), firstPresent: textOrNull(field(names, "firstPresent")) },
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
