import { useCallback, useMemo, useRef, useState, type ReactNode } from "react";
import { calculateFileHash, calculateTextHash, cancelFileHash, cancelTextHash } from "../commands/client";
import { errorText } from "../commands/errorText";
import type { FileHashProgress, HashOptions } from "../commands/types";
import { loadAlgorithmToggles, storeAlgorithmToggle, storeDefaultAlgorithmToggles } from "../settings/algorithmToggles";
import { abortCalculation, beginCalculation, createCalculationGuard, finishCalculation } from "./calculationGuard";
import {
  HashActionsContext,
  HashAlgorithmsContext,
  HashFileContext,
  HashProgressContext,
  HashTextContext,
  type HashActions,
} from "./contexts";
import { normaliseFileResult, normaliseTextResult } from "./normalise";
import { INITIAL_FILE_STATE, INITIAL_TEXT_STATE, START_PROGRESS } from "./state";

export interface HashProviderProps {
  children: ReactNode;
}

function ignoreFailure(): void {
  // Cancellation is best effort: the guard has already made the abandoned answer stale.
}

/**
 * The state of the file and text workflows and the algorithm toggles. It lives as long as the page, so calculations
 * go on, and results stay, while other pages are shown.
 */
export function HashProvider({ children }: HashProviderProps) {
  const [algorithms, setAlgorithms] = useState<HashOptions>(loadAlgorithmToggles);
  const [file, setFile] = useState(INITIAL_FILE_STATE);
  const [text, setText] = useState(INITIAL_TEXT_STATE);
  const [progress, setProgress] = useState<FileHashProgress | null>(null);
  // Plain records changed synchronously by the operations and read by every answer; never published.
  const fileGuard = useRef(createCalculationGuard());
  const textGuard = useRef(createCalculationGuard());
  const hasEnabledAlgorithms = Object.values(algorithms).some(Boolean);

  const actions = useMemo<HashActions>(() => {
    const abortFile = () => {
      const abandoned = abortCalculation(fileGuard.current);
      if (abandoned !== null) cancelFileHash(abandoned).catch(ignoreFailure);
      setProgress(null);
    };
    const abortText = () => {
      const abandoned = abortCalculation(textGuard.current);
      if (abandoned !== null) cancelTextHash(abandoned).catch(ignoreFailure);
    };
    return {
      setAlgorithmEnabled: (key, enabled) => {
        storeAlgorithmToggle(key, enabled);
        setAlgorithms((previous) => (previous[key] === enabled ? previous : { ...previous, [key]: enabled }));
      },
      resetAlgorithms: () => setAlgorithms(storeDefaultAlgorithmToggles()),
      setFilePath: (path) => {
        abortFile();
        setFile((previous) => ({
          ...previous,
          path,
          hashes: null,
          stats: null,
          error: null,
          loading: false,
          cancelling: false,
        }));
      },
      setFileComparing: (comparing) => setFile((previous) => ({ ...previous, comparing })),
      setFileCompareHash: (compareHash) => setFile((previous) => ({ ...previous, compareHash })),
      setFileError: (error) => setFile((previous) => ({ ...previous, error })),
      clearFile: () => {
        abortFile();
        setFile(INITIAL_FILE_STATE);
      },
      cancelFileCalculation: () => {
        const guard = fileGuard.current;
        if (!guard.loading || guard.activeId === null) return;
        setFile((previous) => (previous.loading ? { ...previous, cancelling: true } : previous));
        cancelFileHash(guard.activeId).catch(ignoreFailure);
      },
      setTextInput: (input) => {
        abortText();
        setText((previous) => ({ ...previous, input, hashes: null, error: null, loading: false }));
      },
      setTextComparing: (comparing) => setText((previous) => ({ ...previous, comparing })),
      setTextCompareHash: (compareHash) => setText((previous) => ({ ...previous, compareHash })),
      setTextError: (error) => setText((previous) => ({ ...previous, error })),
      clearText: () => {
        abortText();
        setText(INITIAL_TEXT_STATE);
      },
    };
  }, []);

  const { path } = file;
  const runFileCalculation = useCallback(async () => {
    if (!path || !hasEnabledAlgorithms) return;
    const guard = fileGuard.current;
    const calcId = beginCalculation(guard);
    if (calcId === null) return;
    setProgress(START_PROGRESS);
    setFile((previous) => ({ ...previous, hashes: null, stats: null, error: null, loading: true, cancelling: false }));
    const onProgress = (message: FileHashProgress) => {
      if (guard.latestId === calcId) setProgress(message);
    };
    try {
      const answer = await calculateFileHash(path, algorithms, onProgress, calcId);
      if (!finishCalculation(guard, calcId)) return;
      setProgress(null);
      const { hashes, stats } = normaliseFileResult(answer);
      setFile((previous) => ({ ...previous, hashes, stats, loading: false, cancelling: false }));
    } catch (failure) {
      if (!finishCalculation(guard, calcId)) return;
      setProgress(null);
      setFile((previous) => ({
        ...previous,
        stats: null,
        error: errorText(failure),
        loading: false,
        cancelling: false,
      }));
    }
  }, [path, algorithms, hasEnabledAlgorithms]);

  const { input } = text;
  const runTextCalculation = useCallback(async () => {
    if (!hasEnabledAlgorithms) return;
    const guard = textGuard.current;
    const calcId = beginCalculation(guard);
    if (calcId === null) return;
    setText((previous) => ({ ...previous, hashes: null, error: null, loading: true }));
    try {
      const answer = await calculateTextHash(input, algorithms, calcId);
      if (!finishCalculation(guard, calcId)) return;
      const result = normaliseTextResult(answer);
      setText((previous) =>
        result.cancelled ? { ...previous, loading: false } : { ...previous, hashes: result.hashes, loading: false },
      );
    } catch (failure) {
      if (!finishCalculation(guard, calcId)) return;
      setText((previous) => ({ ...previous, error: errorText(failure), loading: false }));
    }
  }, [input, algorithms, hasEnabledAlgorithms]);

  const algorithmsView = useMemo(() => ({ algorithms, hasEnabledAlgorithms }), [algorithms, hasEnabledAlgorithms]);
  const fileView = useMemo(() => ({ file, runFileCalculation }), [file, runFileCalculation]);
  const textView = useMemo(() => ({ text, runTextCalculation }), [text, runTextCalculation]);

  return (
    <HashActionsContext.Provider value={actions}>
      <HashAlgorithmsContext.Provider value={algorithmsView}>
        <HashFileContext.Provider value={fileView}>
          <HashProgressContext.Provider value={progress}>
            <HashTextContext.Provider value={textView}>{children}</HashTextContext.Provider>
          </HashProgressContext.Provider>
        </HashFileContext.Provider>
      </HashAlgorithmsContext.Provider>
    </HashActionsContext.Provider>
  );
}
