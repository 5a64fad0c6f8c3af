/**
 * The checksum-list workflows as plain functions: the Verify tab's list, read and verified, and the Create tab's list,
 * hashed and saved. They read and change the state through the store they are given and reach the core through the
 * client functions they are given; `ChecksumsProvider` gives them React state and the shell's bridge.
 *
 * Verifications and creations take their ids from one growing sequence: the core admits them in one registry, which
 * wants every id above the ones before and stops the job admitted before when it admits a new one. So only one of
 * them runs at a time. A run counts while its workflow's guard holds its id; an abandoned run's answer and progress
 * are dropped.
 */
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
import type {
  cancelChecksumList,
  closeChecksumList,
  createChecksumList,
  readChecksumList,
  verifyChecksumList,
} from "../commands/client";
import { errorText, isCallFailure } from "../commands/errorText";
import type { CreateProgressMessage, VerifyProgressMessage } from "../commands/types";
import type { Messages } from "../i18n";
import { listSignatureOf } from "../signatures/signatureCheck";
import type { ChecksumActions } from "./contexts";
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
  type CreateState,
  type StatusCounts,
  type VerifyState,
} from "./state";

/** A part of the store's state: read as it is now, changed by a function of what it was. */
export interface StatePart<State> {
  get(): State;
  update(change: (previous: State) => State): void;
}

export interface ChecksumStore {
  verify: StatePart<VerifyState>;
  create: StatePart<CreateState>;
  setTab(tab: ChecksumsTab): void;
  /** The pinned signing keys of the moment: a read or a verification checks the list's signature with them. */
  pinnedKeys(): readonly string[];
  /** The message table of the moment: the core's errors are said in the language of the moment they arrive. */
  messages(): Messages;
}

/** The core's list commands, as `commands/client` sends them. */
export interface ChecksumClient {
  readChecksumList: typeof readChecksumList;
  verifyChecksumList: typeof verifyChecksumList;
  createChecksumList: typeof createChecksumList;
  cancelChecksumList: typeof cancelChecksumList;
  closeChecksumList: typeof closeChecksumList;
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

/** The list as a verification read it: the rows of its results are asked for under its id. */
function withList(previous: VerifyState, listId: number | null): Pick<VerifyState, "list"> {
  return { list: previous.list === null || listId === null ? previous.list : { ...previous.list, listId } };
}

/** The id of the list the latest of these progress messages names, if any does. */
function latestListId(updates: readonly VerifyProgressUpdate[]): number | null {
  return updates.reduce<number | null>((id, update) => update.listId ?? id, null);
}

/** What a workflow's state takes on when a run starts, and when it ends. */
const STARTED = { running: true, cancelling: false, outcome: null, error: null } as const;
const ENDED = { running: false, cancelling: false, progress: null } as const;

/** Asks the core to stop the workflow's run, if one is under way, and shows that the request is pending. */
function requestCancel<State extends { running: boolean; cancelling: boolean }>(
  guard: CalculationGuard,
  state: StatePart<State>,
  client: ChecksumClient,
): void {
  const running = guard.activeId;
  if (running === null) return;
  state.update((previous) => (previous.running ? { ...previous, cancelling: true } : previous));
  client.cancelChecksumList(running).catch(ignoreFailure);
}

interface Guards {
  verify: CalculationGuard;
  create: CalculationGuard;
  /** Only the latest read of a list is used. */
  read: CalculationGuard;
}

type VerifyActions = Pick<
  ChecksumActions,
  "openList" | "verifyList" | "cancelVerification" | "recheckSignature" | "clearVerification" | "setVerifyError"
>;

function verifyWorkflow(store: ChecksumStore, client: ChecksumClient, guards: Guards): VerifyActions {
  const { verify } = store;
  // The pins changed while a verification ran: its check of the signature is out of date when it ends.
  let recheckAfterRun = false;

  const abandonVerification = () => {
    const running = abortCalculation(guards.verify);
    if (running !== null) client.cancelChecksumList(running).catch(ignoreFailure);
  };

  // Reads the list at `path`, its signature checked with the pins of the moment and the key file; `again`: to check
  // its signature anew, keeping the results.
  const readList = (path: string, keyPath: string | null, again: boolean) => {
    const read = restartCalculation(guards.read);
    client.readChecksumList(path, { pinned: store.pinnedKeys(), keyPath }, again).then(
      (answer) => {
        if (!finishCalculation(guards.read, read)) return;
        const list = normaliseChecksumList(answer);
        const signature = listSignatureOf(answer);
        const kept = (list === null ? null : countsOf(answer.summary)) ?? NO_RESULTS;
        verify.update((previous) =>
          list === null
            ? { ...previous, reading: false, signature: null, error: { ...UNREADABLE_ANSWER, path } }
            : { ...previous, ...resultsAfterRead(previous, kept), reading: false, list, signature },
        );
      },
      (failure: unknown) => {
        if (!finishCalculation(guards.read, read)) return;
        verify.update((previous) => ({
          ...previous,
          reading: false,
          signature: null,
          error: { core: errorText(failure, store.messages()), path },
        }));
      },
    );
  };

  const recheckSignature = (keyPath?: string) => {
    const { listPath, keyPath: keptKeyPath } = verify.get();
    if (listPath === null) return;
    if (isRunning(guards.verify)) {
      // The running verification checks the signature as it began; the list is read again once it ends.
      recheckAfterRun = true;
      return;
    }
    const usedKeyPath = keyPath ?? keptKeyPath;
    verify.update((previous) => ({ ...previous, reading: true, keyPath: usedKeyPath }));
    readList(listPath, usedKeyPath, true);
  };
  const recheckIfAsked = () => {
    if (!recheckAfterRun) return;
    recheckAfterRun = false;
    recheckSignature();
  };

  const verifyList = async () => {
    const { listPath, list, keyPath } = verify.get();
    if (listPath === null || list === null || list.entryCount === 0) return;
    if (isRunning(guards.create)) return;
    const calcId = beginCalculation(guards.verify);
    if (calcId === null) return;
    verify.update((previous) => ({
      ...previous,
      ...STARTED,
      counts: NO_RESULTS,
      progress: { entriesDone: 0, entriesTotal: list.entryCount, bytesDone: 0, bytesTotal: 0, bytesTotalKnown: false },
      active: [],
    }));
    // Progress is drawn at most every PROGRESS_PACE_MS.
    const pacer = createPacer<VerifyProgressUpdate>((updates) => {
      if (!isCurrent(guards.verify, calcId)) return;
      const latest = updates[updates.length - 1];
      const listId = latestListId(updates);
      verify.update((previous) => ({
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
        await client
          .verifyChecksumList(listPath, calcId, onProgress, { pinned: store.pinnedKeys(), keyPath }, list.listId)
          .finally(() => {
            undrawn = pacer.stop();
          }),
      );
      if (!finishCalculation(guards.verify, calcId)) return;
      const endedAt = Date.now();
      const drawnLast = undrawn[undrawn.length - 1];
      const undrawnListId = latestListId(undrawn);
      verify.update((previous) => {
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
      const changed = isCallFailure(failure) && failure.code === "list_changed";
      verify.update((previous) => ({
        ...previous,
        ...ENDED,
        active: [],
        ...(changed ? { reading: true, counts: NO_RESULTS, outcome: null } : {}),
        error: { core: errorText(failure, store.messages()), path: listPath },
      }));
      // The file changed since it was read: what it holds now is read and shown, to be verified next.
      if (changed) readList(listPath, keyPath, false);
      else recheckIfAsked();
    }
  };

  return {
    openList: (path) => {
      abandonVerification();
      recheckAfterRun = false;
      store.setTab("verify");
      verify.update(() => ({ ...INITIAL_VERIFY_STATE, listPath: path, reading: true }));
      readList(path, null, false);
    },
    verifyList,
    cancelVerification: () => requestCancel(guards.verify, verify, client),
    recheckSignature,
    clearVerification: () => {
      abandonVerification();
      recheckAfterRun = false;
      abortCalculation(guards.read);
      verify.update(() => INITIAL_VERIFY_STATE);
      client.closeChecksumList().catch(ignoreFailure);
    },
    setVerifyError: (error) => verify.update((previous) => ({ ...previous, error })),
  };
}

type CreateActions = Pick<
  ChecksumActions,
  | "setCreatePaths"
  | "setCreateAlgorithm"
  | "setCreateStyle"
  | "createList"
  | "cancelCreation"
  | "clearCreation"
  | "setCreateError"
>;

function createWorkflow(store: ChecksumStore, client: ChecksumClient, guards: Guards): CreateActions {
  const { create } = store;

  const createList = async (dialogTitle: string) => {
    const { paths, algorithm, style } = create.get();
    if (paths.length === 0 || isRunning(guards.verify)) return;
    const calcId = beginCalculation(guards.create);
    if (calcId === null) return;
    create.update((previous) => ({
      ...previous,
      ...STARTED,
      progress: { filesDone: 0, filesTotal: 0, bytesDone: 0, bytesTotal: 0 },
    }));
    const onProgress = (message: CreateProgressMessage) => {
      if (!isCurrent(guards.create, calcId)) return;
      const progress = normaliseCreateProgress(message);
      create.update((previous) => ({ ...previous, progress }));
    };
    try {
      const outcome = normaliseCreateAnswer(
        await client.createChecksumList(paths, algorithm, style, calcId, onProgress, dialogTitle),
      );
      if (!finishCalculation(guards.create, calcId)) return;
      create.update((previous) => ({ ...previous, ...ENDED, outcome, error: outcome === null ? UNREADABLE_ANSWER : null }));
    } catch (failure) {
      if (!finishCalculation(guards.create, calcId)) return;
      const error = { core: errorText(failure, store.messages()) };
      create.update((previous) => ({ ...previous, ...ENDED, error }));
    }
  };

  return {
    setCreatePaths: (paths) => {
      if (isRunning(guards.create)) return;
      create.update((previous) => ({ ...previous, paths: [...paths], outcome: null }));
    },
    setCreateAlgorithm: (algorithm) => create.update((previous) => ({ ...previous, algorithm })),
    setCreateStyle: (style) => create.update((previous) => ({ ...previous, style })),
    createList,
    cancelCreation: () => requestCancel(guards.create, create, client),
    clearCreation: () => {
      if (isRunning(guards.create)) return;
      create.update((previous) => ({ ...INITIAL_CREATE_STATE, algorithm: previous.algorithm, style: previous.style }));
    },
    setCreateError: (error) => create.update((previous) => ({ ...previous, error })),
  };
}

/** The operations of both workflows on `store`, each run sent to the core through `client`. */
export function createChecksumWorkflows(store: ChecksumStore, client: ChecksumClient): ChecksumActions {
  const ids = createIdSequence();
  const guards: Guards = {
    verify: createCalculationGuard(ids),
    create: createCalculationGuard(ids),
    read: createCalculationGuard(),
  };
  return {
    setTab: (tab) => store.setTab(tab),
    ...verifyWorkflow(store, client, guards),
    ...createWorkflow(store, client, guards),
  };
}
