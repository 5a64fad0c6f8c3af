import type { FileHashProgress, HashResult } from "../commands/types";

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
  comparing: boolean;
  /** What the user typed or pasted, unnormalised. */
  compareHash: string;
  loading: boolean;
  cancelling: boolean;
  error: string | null;
}

export interface TextHashState {
  input: string;
  hashes: HashResult[] | null;
  comparing: boolean;
  compareHash: string;
  loading: boolean;
  error: string | null;
}

export const INITIAL_FILE_STATE: FileHashState = {
  path: null,
  hashes: null,
  stats: null,
  comparing: false,
  compareHash: "",
  loading: false,
  cancelling: false,
  error: null,
};

export const INITIAL_TEXT_STATE: TextHashState = {
  input: "",
  hashes: null,
  comparing: false,
  compareHash: "",
  loading: false,
  error: null,
};

/** The progress record a file calculation starts with. */
export const START_PROGRESS: FileHashProgress = { bytesProcessed: 0, totalBytes: 0, percentage: 0 };
