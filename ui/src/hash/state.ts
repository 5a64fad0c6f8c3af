import type { FileHashProgress, HashResult } from "../commands/types";

/** The hash that a sidecar or list beside the chosen file expects for it, offered to the compare field. */
export interface ExpectedHash {
  /** The algorithm's label, such as "SHA-256". */
  algorithm: string;
  /** Hexadecimal digits. */
  hash: string;
  /** The name of the file it was found in, such as "SHA256SUMS". */
  source: string;
}

/** Byte count and elapsed time of a completed file calculation, as the core reported them. */
export interface HashStats {
  totalBytes: number;
  elapsedMs: number;
}

export interface FileHashState {
  path: string | null;
  /** Never an empty list: an empty answer is stored as null. */
  hashes: HashResult[] | null;
  stats: HashStats | null;
  /** The labels a quick verify limited the shown results' calculation to; null for a full calculation. */
  quickVerify: readonly string[] | null;
  /** What the chosen file's folder says it should hash to; null until found, and when nothing was. */
  expected: ExpectedHash | null;
  comparing: boolean;
  /** What the user typed or pasted, unnormalised. */
  compareHash: string;
  /**
   * The path that was chosen when the compare text was entered: it is that file's expected hash, and goes when another
   * file is chosen. Null for a text entered before any file was chosen, which waits for its file.
   */
  compareHashFor: string | null;
  loading: boolean;
  cancelling: boolean;
  error: string | null;
  /** The file the error is about (the chosen one, when it could not be hashed); null when it is about none. */
  errorPath: string | null;
}

export interface TextHashState {
  input: string;
  hashes: HashResult[] | null;
  /** The labels a quick verify limited the shown results' calculation to; null for a full calculation. */
  quickVerify: readonly string[] | null;
  comparing: boolean;
  compareHash: string;
  loading: boolean;
  error: string | null;
}

export const INITIAL_FILE_STATE: FileHashState = {
  path: null,
  hashes: null,
  stats: null,
  quickVerify: null,
  expected: null,
  comparing: false,
  compareHash: "",
  compareHashFor: null,
  loading: false,
  cancelling: false,
  error: null,
  errorPath: null,
};

export const INITIAL_TEXT_STATE: TextHashState = {
  input: "",
  hashes: null,
  quickVerify: null,
  comparing: false,
  compareHash: "",
  loading: false,
  error: null,
};

/** The progress record a file calculation starts with. */
export const START_PROGRESS: FileHashProgress = { bytesProcessed: 0, totalBytes: 0, percentage: 0 };
