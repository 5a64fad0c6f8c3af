import { useCallback, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import {
  abortCalculation,
  beginCalculation,
  createCalculationGuard,
  finishCalculation,
  isLatest,
  restartCalculation,
} from "../commands/calculationGuard";
import {
  calculateFileHash,
  calculateTextHash,
  cancelFileHash,
  cancelTextHash,
  findExpectedHash,
} from "../commands/client";
import { errorText } from "../commands/errorText";
import { useLatest } from "../hooks";
import type { AlgorithmKey, FileHashProgress, HashOptions } from "../commands/types";
import { ALL_ALGORITHMS } from "../settings/algorithms";
import { loadAlgorithmToggles, storeAlgorithmToggle, storeDefaultAlgorithmToggles } from "../settings/algorithmToggles";
import { useSettings } from "../settings/contexts";
import {
  HashActionsContext,
  HashAlgorithmsContext,
  HashFileContext,
  HashProgressContext,
  HashTextContext,
  type HashActions,
} from "./contexts";
import { textToHash } from "./lineEnds";
import { normaliseExpectedHash, normaliseFileResult, normaliseTextResult } from "./normalise";
import { INITIAL_FILE_STATE, INITIAL_TEXT_STATE, START_PROGRESS } from "./state";

export interface HashProviderProps {
  children: ReactNode;
}

function ignoreFailure(): void {
  // Cancellation is best effort: the guard has already made the abandoned answer stale.
}

/** The toggles a calculation runs with: all switched-on algorithms, or (quick verify) only those also in `only`. */
function calculationOptions(algorithms: HashOptions, only: readonly AlgorithmKey[] | undefined) {
  if (only === undefined) return { options: algorithms, quickVerify: null };
  const options = Object.fromEntries(
    ALL_ALGORITHMS.map(({ key }) => [key, algorithms[key] && only.includes(key)]),
  ) as HashOptions;
  const labels = ALL_ALGORITHMS.filter(({ key }) => options[key]).map(({ label }) => label);
  // Nothing left to calculate: the quick verify does not apply, and every switched-on algorithm runs.
  return labels.length === 0 ? { options: algorithms, quickVerify: null } : { options, quickVerify: labels };
}

/**
 * The state of the file and text workflows and the algorithm toggles. It lives as long as the page, so calculations
 * go on, and results stay, while other pages are shown. It sits inside the settings store, whose line-end setting
 * decides what text the text workflow hashes.
 */
export function HashProvider({ children }: HashProviderProps) {
  const { crlfLineEnds, t } = useSettings();
  // The core's errors are said in the language of the moment they arrive.
  const latestMessages = useLatest(t);
  const [algorithms, setAlgorithms] = useState<HashOptions>(loadAlgorithmToggles);
  const [file, setFile] = useState(INITIAL_FILE_STATE);
  const [text, setText] = useState(INITIAL_TEXT_STATE);
  const [progress, setProgress] = useState<FileHashProgress | null>(null);
  // Plain records changed synchronously by the operations and read by every answer; never published.
  const fileGuard = useRef(createCalculationGuard());
  const textGuard = useRef(createCalculationGuard());
  // Only the latest expected-hash look-up's answer is used.
  const expectedLookup = useRef(createCalculationGuard());
  const hasEnabledAlgorithms = Object.values(algorithms).some(Boolean);

  const abortText = useCallback(() => {
    const abandoned = abortCalculation(textGuard.current);
    if (abandoned !== null) cancelTextHash(abandoned).catch(ignoreFailure);
  }, []);

  const actions = useMemo<HashActions>(() => {
    const abortFile = () => {
      const abandoned = abortCalculation(fileGuard.current);
      if (abandoned !== null) cancelFileHash(abandoned).catch(ignoreFailure);
      setProgress(null);
    };
    const lookUpExpectedHash = (path: string) => {
      const lookup = restartCalculation(expectedLookup.current);
      findExpectedHash(path).then(
        (answer) => {
          if (!finishCalculation(expectedLookup.current, lookup)) return;
          const expected = normaliseExpectedHash(answer);
          setFile((previous) => (previous.path === path ? { ...previous, expected } : previous));
        },
        () => {
          // The offer is a convenience: without an answer there is simply none.
        },
      );
    };
    return {
      setAlgorithmEnabled: (key, enabled) => {
        storeAlgorithmToggle(key, enabled);
        setAlgorithms((previous) => (previous[key] === enabled ? previous : { ...previous, [key]: enabled }));
      },
      resetAlgorithms: () => setAlgorithms(storeDefaultAlgorithmToggles()),
      setFilePath: (path) => {
        abortFile();
        setFile((previous) => {
          // A compare text entered for another file is that file's expected hash, not this one's.
          const forAnother = previous.compareHashFor !== null && previous.compareHashFor !== path;
          return {
            ...previous,
            path,
            hashes: null,
            stats: null,
            quickVerify: null,
            expected: null,
            compareHash: forAnother ? "" : previous.compareHash,
            compareHashFor: forAnother ? null : previous.compareHashFor,
            error: null,
            errorPath: null,
            loading: false,
            cancelling: false,
          };
        });
        lookUpExpectedHash(path);
      },
      setFileComparing: (comparing) => setFile((previous) => ({ ...previous, comparing })),
      setFileCompareHash: (compareHash) =>
        setFile((previous) => ({
          ...previous,
          compareHash,
          compareHashFor: compareHash === "" ? null : previous.path,
        })),
      setFileError: (error, errorPath) =>
        setFile((previous) => ({ ...previous, error, errorPath: error === null ? null : (errorPath ?? null) })),
      clearFile: () => {
        abortFile();
        abortCalculation(expectedLookup.current);
        setFile(INITIAL_FILE_STATE);
      },
      cancelFileCalculation: () => {
        const running = fileGuard.current.activeId;
        if (running === null) return;
        setFile((previous) => (previous.loading ? { ...previous, cancelling: true } : previous));
        cancelFileHash(running).catch(ignoreFailure);
      },
      setTextInput: (input) => {
        abortText();
        setText((previous) => ({ ...previous, input, hashes: null, quickVerify: null, error: null, loading: false }));
      },
      setTextComparing: (comparing) => setText((previous) => ({ ...previous, comparing })),
      setTextCompareHash: (compareHash) => setText((previous) => ({ ...previous, compareHash })),
      setTextError: (error) => setText((previous) => ({ ...previous, error })),
      clearText: () => {
        abortText();
        setText(INITIAL_TEXT_STATE);
      },
    };
  }, [abortText]);

  const { path } = file;
  const runFileCalculation = useCallback(
    async (only?: readonly AlgorithmKey[]) => {
      if (!path || !hasEnabledAlgorithms) return;
      const guard = fileGuard.current;
      const calcId = beginCalculation(guard);
      if (calcId === null) return;
      const { options, quickVerify } = calculationOptions(algorithms, only);
      setProgress(START_PROGRESS);
      setFile((previous) => ({
        ...previous,
        hashes: null,
        stats: null,
        quickVerify,
        error: null,
        errorPath: null,
        loading: true,
        cancelling: false,
      }));
      const onProgress = (message: FileHashProgress) => {
        if (isLatest(guard, calcId)) setProgress(message);
      };
      try {
        const answer = await calculateFileHash(path, options, onProgress, calcId);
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
          error: errorText(failure, latestMessages.current),
          errorPath: path,
          loading: false,
          cancelling: false,
        }));
      }
    },
    [path, algorithms, hasEnabledAlgorithms, latestMessages],
  );

  // The text results, and a text calculation under way, are those of the text with the line ends of the setting
  // when it began. Another setting means another text: they go, before the frame that shows the new setting is drawn.
  const textLineEnds = useRef(crlfLineEnds);
  const dropTextResults = useCallback(() => {
    abortText();
    setText((previous) => ({ ...previous, hashes: null, quickVerify: null, error: null, loading: false }));
  }, [abortText]);
  useLayoutEffect(() => {
    if (textLineEnds.current === crlfLineEnds) return;
    textLineEnds.current = crlfLineEnds;
    dropTextResults();
  }, [crlfLineEnds, dropTextResults]);

  const { input } = text;
  const runTextCalculation = useCallback(
    async (only?: readonly AlgorithmKey[]) => {
      if (!hasEnabledAlgorithms) return;
      const guard = textGuard.current;
      const calcId = beginCalculation(guard);
      if (calcId === null) return;
      const { options, quickVerify } = calculationOptions(algorithms, only);
      setText((previous) => ({ ...previous, hashes: null, quickVerify, error: null, loading: true }));
      try {
        const answer = await calculateTextHash(textToHash(input, crlfLineEnds), options, calcId);
        if (!finishCalculation(guard, calcId)) return;
        const result = normaliseTextResult(answer);
        setText((previous) =>
          result.cancelled ? { ...previous, loading: false } : { ...previous, hashes: result.hashes, loading: false },
        );
      } catch (failure) {
        if (!finishCalculation(guard, calcId)) return;
        setText((previous) => ({ ...previous, error: errorText(failure, latestMessages.current), loading: false }));
      }
    },
    [input, crlfLineEnds, algorithms, hasEnabledAlgorithms, latestMessages],
  );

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
