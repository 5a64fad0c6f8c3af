import { createContext, useContext } from "react";
import type { AlgorithmKey, FileHashProgress, HashOptions } from "../commands/types";
import { useRequiredContext } from "../hooks";
import type { FileHashState, TextHashState } from "./state";

/** The thirteen operations of the hash workflows; the record never changes while the page lives. */
export interface HashActions {
  /** Stores the toggle, then publishes it; results on screen stay as they are. */
  setAlgorithmEnabled(key: AlgorithmKey, enabled: boolean): void;
  resetAlgorithms(): void;
  /**
   * Abandons any file calculation and drops earlier results. The Compare box stays, and so does a compare text
   * entered before any file was chosen or for this same path; one entered while another file was chosen goes with
   * that file. Then asks the core for the hash that the file's folder expects; an answer for a path no longer chosen
   * is dropped, a failure ignored.
   */
  setFilePath(path: string): void;
  setFileComparing(comparing: boolean): void;
  /** Sets the compare text, which then belongs to the file chosen now (if any). */
  setFileCompareHash(compareHash: string): void;
  /**
   * Shows `error` in the file page's error dialog, about the file at `path` when one is given; null closes the
   * dialog.
   */
  setFileError(error: string | null, path?: string): void;
  /** Abandons any file calculation and puts back the initial file state. */
  clearFile(): void;
  /** Asks the core to cancel the running file calculation; its answer still ends it. */
  cancelFileCalculation(): void;
  /** Abandons any text calculation and drops the text results. */
  setTextInput(input: string): void;
  setTextComparing(comparing: boolean): void;
  setTextCompareHash(compareHash: string): void;
  setTextError(error: string | null): void;
  /** Abandons any text calculation and puts back the initial text state. */
  clearText(): void;
}

export interface HashAlgorithmsView {
  algorithms: HashOptions;
  hasEnabledAlgorithms: boolean;
}

export interface HashFileView {
  file: FileHashState;
  /**
   * Hashes the chosen file with the switched-on algorithms, or only those of them in `only` (a quick verify);
   * resolves once the answer has been handled.
   */
  runFileCalculation(only?: readonly AlgorithmKey[]): Promise<void>;
}

export interface HashTextView {
  text: TextHashState;
  /**
   * Hashes the input text, like `runFileCalculation`, with every line end written as CR LF while the setting
   * `crlfLineEnds` is on (see `textToHash`); resolves once the answer has been handled. A change of that setting
   * abandons the calculation and drops the text results, which belong to the text with the other line ends.
   */
  runTextCalculation(only?: readonly AlgorithmKey[]): Promise<void>;
}

export const HashActionsContext = createContext<HashActions | null>(null);
export const HashAlgorithmsContext = createContext<HashAlgorithmsView | null>(null);
export const HashFileContext = createContext<HashFileView | null>(null);
export const HashProgressContext = createContext<FileHashProgress | null>(null);
export const HashTextContext = createContext<HashTextView | null>(null);

export function useHashActions(): HashActions {
  return useRequiredContext(HashActionsContext, "useHashActions", "HashProvider");
}

export function useHashAlgorithms(): HashAlgorithmsView {
  return useRequiredContext(HashAlgorithmsContext, "useHashAlgorithms", "HashProvider");
}

export function useHashFile(): HashFileView {
  return useRequiredContext(HashFileContext, "useHashFile", "HashProvider");
}

/** The latest progress message of the running file calculation; null when there is none or outside the provider. */
export function useHashProgress(): FileHashProgress | null {
  return useContext(HashProgressContext);
}

export function useHashText(): HashTextView {
  return useRequiredContext(HashTextContext, "useHashText", "HashProvider");
}
