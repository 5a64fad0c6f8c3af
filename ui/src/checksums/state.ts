import type { CoreText } from "../commands/coreText";
import type { AlgorithmKey, ChecksumListStyle } from "../commands/types";
import type { MessageKey } from "../i18n/messages";
import type { SignatureFinding } from "../signatures/signatureCheck";

/** How one entry of a list fared: `ok`, `failed` (another hash), `missing` (no such file) or `error` (unreadable). */
export type EntryStatus = "ok" | "failed" | "missing" | "error";

export const ENTRY_STATUSES: readonly EntryStatus[] = ["ok", "failed", "missing", "error"];

/** One line of a list that names a file and its expected hash. */
export interface ListEntry {
  /** 1-based line number in the list file. */
  line: number;
  /** The name as written in the list, for display only. */
  name: string;
  /** One label, or several when only the digest's length tells the algorithm. */
  algorithms: readonly string[];
  /** Lower-case hexadecimal. */
  expected: string;
  /**
   * The name leads out of the list's folder (an absolute name, or one whose `..` climb above it): its verdict is
   * shown, but no hash computed for it (`actualHashOf`).
   */
  outside: boolean;
}

/** A line of the list that is none of the known forms. */
export interface BadLine {
  line: number;
  text: string;
  /** Why it was not read, in the core's words. */
  reason: string;
}

/**
 * A checksum list as read for display. Its entries stay in the core, which holds them as `listId` and sends the rows
 * the table shows.
 */
export interface ChecksumList {
  listId: number;
  listName: string;
  /** "GNU", "BSD tag", "OpenSSL", "SFV" or "digest only": the form most lines share. */
  format: string;
  algorithms: readonly string[];
  entryCount: number;
  /** Entries whose names lead out of the list's folder. */
  outsideCount: number;
  /** At most the first thousand unreadable lines. */
  badLines: readonly BadLine[];
  /** All unreadable lines, kept or not. */
  badLineCount: number;
}

export interface EntryResult {
  status: EntryStatus;
  /** The label that matched (ok) or was compared (failed). */
  algorithm: string | null;
  /** The computed hash of a failed entry; null for one outside the list's folder, whose hash the core keeps back. */
  actual: string | null;
  /** The file job's error of a missing or unreadable entry: shown in the user's language, reported in English. */
  error: CoreText | null;
}

/** A row of the entry table: an entry, by its index in the list, with its result once it has one. */
export interface EntryRow {
  index: number;
  entry: ListEntry;
  result: EntryResult | undefined;
}

/** How many entries ended in each status. */
export type StatusCounts = Record<EntryStatus, number>;

export interface VerifyProgress {
  entriesDone: number;
  entriesTotal: number;
  bytesDone: number;
  bytesTotal: number;
  /** The core has looked at every file: `bytesTotal` is the list's own, not the part seen so far. */
  bytesTotalKnown: boolean;
}

/** The names a verdict about one file names: the first entry's, and the first whose file was there. */
export interface JudgedNames {
  first: string | null;
  firstPresent: string | null;
}

/** An entry whose file is being read: the bytes of that file read so far, and its size. */
export interface ActiveRead {
  index: number;
  bytesDone: number;
  bytesTotal: number;
}

export interface CreateProgress {
  filesDone: number;
  filesTotal: number;
  bytesDone: number;
  bytesTotal: number;
}

/** A path the creation left out or could not hash, with the core's reason. */
export interface PathNote {
  path: string;
  reason: CoreText | null;
}

export type CreateOutcome =
  | { status: "completed"; listPath: string; fileCount: number; skipped: readonly PathNote[]; failed: readonly PathNote[] }
  | { status: "dismissed" }
  | { status: "cancelled" };

/**
 * An error to show: the core's own text, or one of ours, shown in the user's language; with the path of the list it
 * is about, when it is about one.
 */
export type ChecksumError = ({ core: string } | { ours: MessageKey }) & { path?: string };

export interface VerifyState {
  /** The list's path as the shell gave it; passed back to the core unchanged. */
  listPath: string | null;
  list: ChecksumList | null;
  reading: boolean;
  /** How many entries have each result so far; the results themselves stay in the core. */
  counts: StatusCounts;
  running: boolean;
  cancelling: boolean;
  progress: VerifyProgress | null;
  /** The entries whose files the running verification reads at the moment; empty when it reads none. */
  active: readonly ActiveRead[];
  /**
   * How the last verification ended, and when it completed (milliseconds since the epoch); null before one has ended
   * and while one runs.
   */
  outcome:
    | { status: "completed"; counts: StatusCounts; endedAt: number; judgedNames: JudgedNames }
    | { status: "cancelled" }
    | null;
  error: ChecksumError | null;
  /**
   * What the core found of the list's signature: on the last read, then on the last verification, which read the list
   * again. Null while the core has said nothing of it.
   */
  signature: SignatureFinding | null;
  /** The minisign or signify key file the user chose to check this list's signature with; passed on every read. */
  keyPath: string | null;
}

export interface CreateState {
  /** Files and folders as the shell gave them. */
  paths: readonly string[];
  algorithm: AlgorithmKey;
  style: ChecksumListStyle;
  running: boolean;
  cancelling: boolean;
  progress: CreateProgress | null;
  outcome: CreateOutcome | null;
  error: ChecksumError | null;
}

export type ChecksumsTab = "verify" | "create";

export const NO_RESULTS: StatusCounts = { ok: 0, failed: 0, missing: 0, error: 0 };

export const INITIAL_VERIFY_STATE: VerifyState = {
  listPath: null,
  list: null,
  reading: false,
  counts: NO_RESULTS,
  running: false,
  cancelling: false,
  progress: null,
  active: [],
  outcome: null,
  error: null,
  signature: null,
  keyPath: null,
};

export const INITIAL_CREATE_STATE: CreateState = {
  paths: [],
  algorithm: "sha256",
  style: "gnu",
  running: false,
  cancelling: false,
  progress: null,
  outcome: null,
  error: null,
};
