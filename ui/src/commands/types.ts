/** Records that cross the command protocol between the UI and the core. */

/** The nineteen algorithm keys, in the UI's table order. */
export type AlgorithmKey =
  | "sha224"
  | "sha256"
  | "sha384"
  | "sha512"
  | "sha3256"
  | "sha3512"
  | "blake2b512"
  | "blake2s256"
  | "blake3"
  | "md4"
  | "md5"
  | "sha1"
  | "ripemd160"
  | "crc1"
  | "crc8"
  | "crc16"
  | "crc24"
  | "crc32"
  | "xxh364";

/** One boolean per algorithm key: which algorithms a calculation runs. */
export type HashOptions = Record<AlgorithmKey, boolean>;

/** One computed hash: the algorithm's label (such as "SHA-256") and lower-case hexadecimal digits. */
export interface HashResult {
  type: string;
  hash: string;
}

/** A progress message of a file calculation. */
export interface FileHashProgress {
  bytesProcessed: number;
  totalBytes: number;
  percentage: number;
}

/**
 * The core's answer to a file calculation: "completed" with `hashes`, `totalBytes` and `elapsedMs`, or "cancelled"
 * with nothing else. Fields are optional because answers are checked before use, not trusted.
 */
export interface FileHashAnswer {
  status?: string;
  hashes?: unknown;
  totalBytes?: unknown;
  elapsedMs?: unknown;
}

/** The core's answer to a text calculation: like the file answer without the statistics, or a bare list. */
export type TextHashAnswer = { status?: string; hashes?: unknown } | readonly HashResult[];

/** The two ways a created checksum list writes its lines: "HASH  NAME" or "ALGO (NAME) = HASH". */
export type ChecksumListStyle = "gnu" | "bsd";

/**
 * The core's answer to reading a checksum list. Every field is unknown here: the checksum store checks the answer
 * before anything of it is shown.
 */
export interface ChecksumListAnswer {
  /** The id of the list the core now holds, which row requests name. */
  listId?: unknown;
  listName?: unknown;
  format?: unknown;
  algorithms?: unknown;
  entryCount?: unknown;
  outsideCount?: unknown;
  /** How many of its entries have each result: those of the list before, kept when it names the same entries. */
  summary?: unknown;
  badLines?: unknown;
  badLineCount?: unknown;
  /** The check of the list's signature (`SignatureCheckAnswer`); absent when the core checked none. */
  signature?: unknown;
}

/**
 * A progress message of a list verification: the id of the list as the verification read it, counts, how many
 * entries ended in each status (`summary`), and the entries whose files are being read (`active`:
 * `{index, bytesDone, bytesTotal}` each). The results themselves stay in the core, which the page asks for rows.
 */
export interface VerifyProgressMessage {
  listId?: unknown;
  entriesDone?: unknown;
  entriesTotal?: unknown;
  bytesDone?: unknown;
  bytesTotal?: unknown;
  bytesTotalKnown?: unknown;
  summary?: unknown;
  active?: unknown;
}

/** The answer of a list verification: "completed" with the summary, or "cancelled". */
export interface VerifyAnswer {
  status?: unknown;
  listId?: unknown;
  summary?: unknown;
  /** `{first, firstPresent}`: the first entry's name, and the first whose file was there. */
  judgedNames?: unknown;
  /** The check of the signature of the list as the verification read it; it replaces the read's. */
  signature?: unknown;
}

/** A progress message of a list creation. */
export interface CreateProgressMessage {
  filesDone?: unknown;
  filesTotal?: unknown;
  bytesDone?: unknown;
  bytesTotal?: unknown;
}

/** The answer of a list creation: "completed" with where it was saved, "dismissed" or "cancelled". */
export interface CreateAnswer {
  status?: unknown;
  listPath?: unknown;
  fileCount?: unknown;
  skipped?: unknown;
  failed?: unknown;
}

/** One entry of a verification report: what the list expects of a file, and what the verification found. */
export interface VerificationReportEntry {
  /** The name for display, as the list writes it. */
  name: string;
  status: "ok" | "failed" | "missing" | "error";
  /** The label of the algorithm that matched or was compared; null when none was (a missing file). */
  algorithm: string | null;
  /** Hexadecimal, as the list gives it. */
  expected: string;
  /** The computed digest of a failed entry; null otherwise, and for one outside the list's folder. */
  actual: string | null;
  /** The reason of a missing or unreadable entry; null otherwise. */
  error: string | null;
}

/** What a verification found, as `export_verification_report` writes it. */
export interface VerificationReport {
  /** The list's path for display. */
  list: string;
  /** The labels of the list's algorithms. */
  algorithms: readonly string[];
  /** When the verification ended, ISO 8601 with a time and its offset. */
  date: string;
  /** How many of `entries` have each status. */
  summary: { ok: number; failed: number; missing: number; error: number };
  /** Missing files were left out of the verdict. */
  ignoreMissing: boolean;
  /**
   * The list's signature, when it was checked: the check as `verify_checksum_list` (or `read_checksum_list`) answered
   * it, from which the core writes the line, or a text written as it is.
   */
  signature?: string | Readonly<Record<string, unknown>>;
  entries: readonly VerificationReportEntry[];
}

/** A report of the list the core holds (`listId`), whose entries and counts the core fills in. */
export type HeldListReport = Omit<VerificationReport, "summary" | "entries"> & {
  listId: number;
  /** Digests as the page shows them. */
  uppercaseHashes: boolean;
};

/** What the page asks of the rows of the list the core holds. */
export interface RowRequest {
  first: number;
  count: number;
  nameFilter: string;
  onlyProblems: boolean;
  ignoreMissing: boolean;
}

/**
 * The answer of `checksum_list_rows`: the kinds of rows in order with their counts and longest digests, and the rows
 * asked for; `listId` null when that list is no longer held. Every field is checked before use.
 */
export interface RowsAnswer {
  listId?: unknown;
  summary?: unknown;
  segments?: unknown;
  rows?: unknown;
}

/** What `find_expected_hash` found beside a file; null when nothing. */
export type ExpectedHashAnswer = { algorithm?: unknown; hash?: unknown; source?: unknown } | null;

/**
 * The core's check of a signature (`check_signature`, and the `signature` of a list's read and verification), or null
 * when no signature was found. Every field is unknown here: the signatures module checks the answer before use.
 */
export type SignatureCheckAnswer = {
  scheme?: unknown;
  form?: unknown;
  signaturePath?: unknown;
  verdict?: unknown;
  problem?: unknown;
  signatures?: unknown;
  otherSignatures?: unknown;
  unsignedLines?: unknown;
  unsignedLineCount?: unknown;
} | null;

/** What `read_signing_key` found in a key file: `{keys: [{scheme, fingerprint, userIds, ...}]}`. */
export interface SigningKeyAnswer {
  keys?: unknown;
}

/** What `import_signing_key` did with the keys agreed to. */
export interface KeyImportAnswer {
  fingerprints?: unknown;
  imported?: unknown;
  updated?: unknown;
  unchanged?: unknown;
}
