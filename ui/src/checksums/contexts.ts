import { createContext } from "react";
import type { AlgorithmKey, ChecksumListStyle } from "../commands/types";
import { useRequiredContext } from "../hooks";
import type { ChecksumError, ChecksumsTab, CreateState, VerifyState } from "./state";

/** The operations of the checksum-list workflows; the record never changes while the page lives. */
export interface ChecksumActions {
  setTab(tab: ChecksumsTab): void;
  /** Abandons any verification, shows the Verify tab and reads the list at `path` (a path as the shell gave it). */
  openList(path: string): void;
  /** Verifies the list read last, unless a list is being created; resolves once the answer has been handled. */
  verifyList(): Promise<void>;
  /** Asks the core to stop the running verification; its answer still ends it. */
  cancelVerification(): void;
  /**
   * Reads the list again to check its signature anew: with the pins of the moment and, when given, the minisign or
   * signify key file the user chose (kept for this list). The results stay while the list names the same entries. While
   * a verification runs, the list is read again once it ends.
   */
  recheckSignature(keyPath?: string): void;
  /** Abandons any verification and forgets the list. */
  clearVerification(): void;
  /** Shows an error in the Verify tab's error dialog; null closes it. */
  setVerifyError(error: ChecksumError | null): void;
  /** The files and folders a list is created from; replaces the earlier choice and its outcome. */
  setCreatePaths(paths: readonly string[]): void;
  setCreateAlgorithm(algorithm: AlgorithmKey): void;
  setCreateStyle(style: ChecksumListStyle): void;
  /**
   * Hashes the chosen paths, then lets the core save the list in its save dialog titled `dialogTitle`, unless a list
   * is being verified; resolves once the answer has been handled.
   */
  createList(dialogTitle: string): Promise<void>;
  /** Asks the core to stop the running creation; its answer still ends it. */
  cancelCreation(): void;
  /** Forgets the chosen paths and the outcome; algorithm and form stay. */
  clearCreation(): void;
  /** Shows an error in the Create tab's error dialog; null closes it. */
  setCreateError(error: ChecksumError | null): void;
}

export interface ChecksumsView {
  tab: ChecksumsTab;
  verify: VerifyState;
  create: CreateState;
}

export const ChecksumActionsContext = createContext<ChecksumActions | null>(null);
export const ChecksumsContext = createContext<ChecksumsView | null>(null);

export function useChecksumActions(): ChecksumActions {
  return useRequiredContext(ChecksumActionsContext, "useChecksumActions", "ChecksumsProvider");
}

export function useChecksums(): ChecksumsView {
  return useRequiredContext(ChecksumsContext, "useChecksums", "ChecksumsProvider");
}
