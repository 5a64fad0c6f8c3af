import { useEffect, useMemo, useRef, useState, type Dispatch, type ReactNode, type SetStateAction } from "react";
import {
  cancelChecksumList,
  closeChecksumList,
  createChecksumList,
  readChecksumList,
  verifyChecksumList,
} from "../commands/client";
import {
  abortCalculation,
  beginCalculation,
  createCalculationGuard,
  createIdSequence,
  finishCalculation,
  isCurrent,
  isRunning,
  restartCalculation,
  type CalculationGuard,
} from "../commands/calculationGuard";
import { errorText } from "../commands/errorText";
import type { CreateProgressMessage, VerifyProgressMessage } from "../commands/types";
import { useLatest } from "../hooks";
import { useLocale, useSettings } from "../settings/contexts";
import { listSignatureOf } from "../signatures/signatureCheck";
import { ChecksumActionsContext, ChecksumsContext, type ChecksumActions } from "./contexts";
import {
  countsOf,
  normaliseChecksumList,
  normaliseCreateAnswer,
  normaliseCreateProgress,
  normaliseVerifyAnswer,
  normaliseVerifyProgress,
  type VerifyProgressUpdate,
} from "./normalise";
import { createPacer } from "./pace";
import {
  INITIAL_CREATE_STATE,
  INITIAL_VERIFY_STATE,
  NO_RESULTS,
  type ChecksumError,
  type ChecksumsTab,
  type StatusCounts,
  type VerifyState,
} from "./state";

export interface ChecksumsProviderProps {
  children: ReactNode;
}

const UNREADABLE_ANSWER: ChecksumError = { ours: "checksumAnswerUnreadable" };

function ignoreFailure(): void {
  // Cancellation is best effort: the abandoned run's answer is dropped anyway.
}

function resultCount(counts: StatusCounts): number {
  return counts.ok + counts.failed + counts.missing + counts.error;
}

/**
 * What a list read again keeps: the outcome of the verification before, while the core kept its results (the list
 * names the same entries: its signature was checked again, with other pins or keys); nothing when it has changed.
 */
function resultsAfterRead(previous: VerifyState, counts: StatusCounts): Pick<VerifyState, "counts" | "outcome"> {
  if (resultCount(counts) > 0 && previous.outcome !== null) return { counts, outcome: previous.outcome };
  return { counts: NO_RESULTS, outcome: null };
}

/** What a workflow's state takes on when a run starts, and when it ends. */
const STARTED = { running: true, cancelling: false, outcome: null, error: null } as const;
const ENDED = { running: false, cancelling: false, progress: null } as const;

/** Asks the core to stop the workflow's run, if one is under way, and shows that the request is pending. */
function requestCancel<State extends { running: boolean; cancelling: boolean }>(
  guard: CalculationGuard,
  setState: Dispatch<SetStateAction<State>>,
): void {
  const running = guard.activeId;
  if (running === null) return;
  setState((previous) => (previous.running ? { ...previous, cancelling: true } : previous));
  cancelChecksumList(running).catch(ignoreFailure);
}

/**
 * The state of the checksum-list workflows: the list being verified with its results, and the list being created.
 * Like the hash store it lives as long as the page, so a long verification goes on, and its results stay, while
 * other pages are shown.
 *
 * Verifications and creations take their ids from one growing counter: the core admits them in one registry, which
 * wants every id above the ones before and stops the job admitted before when it admits a new one. So only one of
 * them runs at a time. A run counts while its workflow's guard holds its id; an abandoned run's answer and progress
 * are dropped.
 */
export function ChecksumsProvider({ children }: ChecksumsProviderProps) {
  const [tab, setTab] = useState<ChecksumsTab>("verify");
  const [verify, setVerify] = useState(INITIAL_VERIFY_STATE);
  const [create, setCreate] = useState(INITIAL_CREATE_STATE);
  const latestVerify = useLatest(verify);
  const latestCreate = useLatest(create);
  // The core's errors are said in the language of the moment they arrive.
  const latestMessages = useLatest(useLocale().t);
  const [guards] = useState(() => {
    const ids = createIdSequence();
    // Only the latest read of a list is used.
    return { verify: createCalculationGuard(ids), create: createCalculationGuard(ids), read: createCalculationGuard() };
  });
  const { pinnedSigningKeys } = useSettings();
  const latestPins = useLatest(pinnedSigningKeys);
  // The pins changed while a verification ran: its check of the signature is out of date when it ends.
  const recheckAfterRun = useRef(false);

  const actions = useMemo<ChecksumActions>(() => {
    const abandonVerification = () => {
      const running = abortCalculation(guards.verify);
      if (running !== null) cancelChecksumList(running).catch(ignoreFailure);
    };

    // Reads the list at `path`, its signature checked with the pins of the moment and the key file; `again`: to check
    // its signature anew, keeping the results.
    const readList = (path: string, keyPath: string | null, again: boolean) => {
      const read = restartCalculation(guards.read);
      readChecksumList(path, { pinned: latestPins.current, keyPath }, again).then(
        (answer) => {
          if (!finishCalculation(guards.read, read)) return;
          const list = normaliseChecksumList(answer);
          const signature = listSignatureOf(answer);
          const kept = (list === null ? null : countsOf(answer.summary)) ?? NO_RESULTS;
          setVerify((previous) =>
            list === null
              ? { ...previous, reading: false, signature: null, error: { ...UNREADABLE_ANSWER, path } }
              : { ...previous, ...resultsAfterRead(previous, kept), reading: false, list, signature },
          );
        },
        (failure: unknown) => {
          if (!finishCalculation(guards.read, read)) return;
          setVerify((previous) => ({
            ...previous,
            reading: false,
            signature: null,
            error: { core: errorText(failure, latestMessages.current), path },
          }));
        },
      );
    };

    const openList = (path: string) => {
      abandonVerification();
      recheckAfterRun.current = false;
      setTab("verify");
      setVerify({ ...INITIAL_VERIFY_STATE, listPath: path, reading: true });
      readList(path, null, false);
    };

    const recheckSignature = (keyPath?: string) => {
      const { listPath, keyPath: keptKeyPath } = latestVerify.current;
      if (listPath === null) return;
      if (isRunning(guards.verify)) {
        // The running verification checks the signature as it began; the list is read again once it ends.
        recheckAfterRun.current = true;
        return;
      }
      const usedKeyPath = keyPath ?? keptKeyPath;
      setVerify((previous) => ({ ...previous, reading: true, keyPath: usedKeyPath }));
      readList(listPath, usedKeyPath, true);
    };
    const recheckIfAsked = () => {
      if (!recheckAfterRun.current) return;
      recheckAfterRun.current = false;
      recheckSignature();
    };

    const verifyList = async () => {
      const { listPath, list, keyPath } = latestVerify.current;
      if (listPath === null || list === null || list.entryCount === 0) return;
      if (isRunning(guards.create)) return;
      const calcId = beginCalculation(guards.verify);
      if (calcId === null) return;
      setVerify((previous) => ({
        ...previous,
        ...STARTED,
        counts: NO_RESULTS,
        progress: { entriesDone: 0, entriesTotal: list.entryCount, bytesDone: 0, bytesTotal: 0, bytesTotalKnown: false },
        active: [],
      }));
      // The list as the verification read it: the rows of its results are asked for under its id.
      const withList = (previous: VerifyState, listId: number | null): Pick<VerifyState, "list"> => ({
        list: previous.list === null || listId === null ? previous.list : { ...previous.list, listId },
      });
      // Progress is drawn at most every PROGRESS_PACE_MS.
      const pacer = createPacer<VerifyProgressUpdate>((updates) => {
        if (!isCurrent(guards.verify, calcId)) return;
        const latest = updates[updates.length - 1];
        const listId = updates.reduce<number | null>((id, update) => update.listId ?? id, null);
        setVerify((previous) => ({
          ...previous,
          ...withList(previous, listId),
          progress: latest.progress,
          counts: latest.counts,
          active: latest.active,
        }));
      });
      const onProgress = (message: VerifyProgressMessage) => {
        if (isCurrent(guards.verify, calcId)) pacer.push(normaliseVerifyProgress(message));
      };
      let undrawn: VerifyProgressUpdate[] = [];
      try {
        const answer = normaliseVerifyAnswer(
          await verifyChecksumList(listPath, calcId, onProgress, { pinned: latestPins.current, keyPath }).finally(() => {
            undrawn = pacer.stop();
          }),
        );
        if (!finishCalculation(guards.verify, calcId)) return;
        const endedAt = Date.now();
        const drawnLast = undrawn[undrawn.length - 1];
        const undrawnListId = undrawn.reduce<number | null>((id, update) => update.listId ?? id, null);
        setVerify((previous) => {
          const ended = {
            ...previous,
            ...ENDED,
            ...withList(previous, undrawnListId),
            active: [],
            counts: drawnLast?.counts ?? previous.counts,
          };
          if (answer.kind === "cancelled") return { ...ended, outcome: { status: "cancelled" } };
          if (answer.kind === "invalid") return { ...ended, error: { ...UNREADABLE_ANSWER, path: listPath } };
          const signature = answer.signature ?? ended.signature;
          const { counts, judgedNames } = answer;
          return {
            ...ended,
            ...(answer.list === null ? withList(ended, answer.listId) : { list: answer.list }),
            counts,
            signature,
            outcome: { status: "completed", counts, endedAt, judgedNames },
          };
        });
        recheckIfAsked();
      } catch (failure) {
        if (!finishCalculation(guards.verify, calcId)) return;
        setVerify((previous) => ({
          ...previous,
          ...ENDED,
          active: [],
          error: { core: errorText(failure, latestMessages.current), path: listPath },
        }));
        recheckIfAsked();
      }
    };

    const createList = async (dialogTitle: string) => {
      const { paths, algorithm, style } = latestCreate.current;
      if (paths.length === 0 || isRunning(guards.verify)) return;
      const calcId = beginCalculation(guards.create);
      if (calcId === null) return;
      setCreate((previous) => ({
        ...previous,
        ...STARTED,
        progress: { filesDone: 0, filesTotal: 0, bytesDone: 0, bytesTotal: 0 },
      }));
      const onProgress = (message: CreateProgressMessage) => {
        if (!isCurrent(guards.create, calcId)) return;
        const progress = normaliseCreateProgress(message);
        setCreate((previous) => ({ ...previous, progress }));
      };
      try {
        const outcome = normaliseCreateAnswer(
          await createChecksumList(paths, algorithm, style, calcId, onProgress, dialogTitle),
        );
        if (!finishCalculation(guards.create, calcId)) return;
        setCreate((previous) => ({ ...previous, ...ENDED, outcome, error: outcome === null ? UNREADABLE_ANSWER : null }));
      } catch (failure) {
        if (!finishCalculation(guards.create, calcId)) return;
        const error = { core: errorText(failure, latestMessages.current) };
        setCreate((previous) => ({ ...previous, ...ENDED, error }));
      }
    };

    return {
      setTab,
      openList,
      verifyList,
      cancelVerification: () => requestCancel(guards.verify, setVerify),
      recheckSignature,
      clearVerification: () => {
        abandonVerification();
        recheckAfterRun.current = false;
        abortCalculation(guards.read);
        setVerify(INITIAL_VERIFY_STATE);
        closeChecksumList().catch(ignoreFailure);
      },
      setVerifyError: (error) => setVerify((previous) => ({ ...previous, error })),
      setCreatePaths: (paths) => {
        if (isRunning(guards.create)) return;
        setCreate((previous) => ({ ...previous, paths: [...paths], outcome: null }));
      },
      setCreateAlgorithm: (algorithm) => setCreate((previous) => ({ ...previous, algorithm })),
      setCreateStyle: (style) => setCreate((previous) => ({ ...previous, style })),
      createList,
      cancelCreation: () => requestCancel(guards.create, setCreate),
      clearCreation: () => {
        if (isRunning(guards.create)) return;
        setCreate((previous) => ({ ...INITIAL_CREATE_STATE, algorithm: previous.algorithm, style: previous.style }));
      },
      setCreateError: (error) => setCreate((previous) => ({ ...previous, error })),
    };
  }, [guards, latestVerify, latestCreate, latestPins, latestMessages]);

  // Other pins change what counts as a good signature: the list shown is checked again with them.
  const pinsChecked = useRef(pinnedSigningKeys);
  useEffect(() => {
    if (pinsChecked.current === pinnedSigningKeys) return;
    pinsChecked.current = pinnedSigningKeys;
    actions.recheckSignature();
  }, [pinnedSigningKeys, actions]);

  const view = useMemo(() => ({ tab, verify, create }), [tab, verify, create]);

  return (
    <ChecksumActionsContext.Provider value={actions}>
      <ChecksumsContext.Provider value={view}>{children}</ChecksumsContext.Provider>
    </ChecksumActionsContext.Provider>
  );
}
