import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SigningKeys } from "../commands/client";
import { ENGLISH_MESSAGES, type Messages } from "../i18n";
import de from "../locales/de.json";
import { callFailure, deferred } from "../test-utils/fakeBridge";
import { INITIAL_CREATE_STATE, INITIAL_VERIFY_STATE, NO_RESULTS, type ChecksumsTab, type StatusCounts } from "./state";
import { createChecksumWorkflows, type ChecksumClient, type StatePart } from "./workflows";

const GERMAN = de as Messages;
const TOO_LARGE = callFailure("Checksum list is larger than 64 MB", "list_too_large", { megabytes: "64" });

/** A call of the fake core, waiting for the test to answer it. */
interface Asked<Args> {
  args: Args;
  onProgress: (message: unknown) => void;
  answer: ReturnType<typeof deferred>;
}

interface ReadArgs {
  listPath: string;
  keys: SigningKeys | undefined;
  keepResults: boolean | undefined;
}

/** The workflows on a plain store, and a fake of the core's list commands whose calls wait for the test. */
function setUp() {
  const state = { tab: "verify" as ChecksumsTab, verify: INITIAL_VERIFY_STATE, create: INITIAL_CREATE_STATE };
  const world = { pins: [] as readonly string[], messages: ENGLISH_MESSAGES };
  const reads: Asked<ReadArgs>[] = [];
  const verifications: Asked<{ listPath: string; calcId: number; keys: SigningKeys | undefined }>[] = [];
  const creations: Asked<{ paths: readonly string[]; algorithm: string; style: string; calcId: number; dialogTitle: string }>[] = [];
  const cancelled: (number | undefined)[] = [];
  let closed = 0;

  function ask<Args>(calls: Asked<Args>[], args: Args, onProgress: (message: unknown) => void = () => {}) {
    const answer = deferred();
    calls.push({ args, onProgress, answer });
    // The answer's own promise: a test awaiting it resumes after the workflow has handled it.
    return answer.promise as Promise<never>;
  }
  const client: ChecksumClient = {
    readChecksumList: (listPath, keys, keepResults) => ask(reads, { listPath, keys, keepResults }),
    verifyChecksumList: (listPath, calcId, onProgress, keys) =>
      ask(verifications, { listPath, calcId, keys }, onProgress as (message: unknown) => void),
    createChecksumList: (paths, algorithm, style, calcId, onProgress, dialogTitle) =>
      ask(creations, { paths, algorithm, style, calcId, dialogTitle }, onProgress as (message: unknown) => void),
    cancelChecksumList: async (calcId) => {
      cancelled.push(calcId);
      return null;
    },
    closeChecksumList: async () => {
      closed += 1;
      return null;
    },
  };
  const part = <Key extends "verify" | "create">(key: Key): StatePart<(typeof state)[Key]> => ({
    get: () => state[key],
    update: (change) => {
      state[key] = change(state[key]);
    },
  });
  const actions = createChecksumWorkflows(
    {
      verify: part("verify"),
      create: part("create"),
      setTab: (tab) => {
        state.tab = tab;
      },
      pinnedKeys: () => world.pins,
      messages: () => world.messages,
    },
    client,
  );
  return { actions, state, world, reads, verifications, creations, cancelled, closed: () => closed };
}

type Setup = ReturnType<typeof setUp>;

async function answer(call: Asked<unknown>, value: unknown) {
  call.answer.resolve(value);
  await call.answer.promise;
}

async function reject(call: Asked<unknown>, failure: unknown) {
  call.answer.reject(failure);
  await call.answer.promise.catch(() => {});
}

function summary(ok: number, failed = 0, missing = 0, error = 0): StatusCounts {
  return { ok, failed, missing, error };
}

/** A read's answer: the list the core holds under `listId`, and the results it kept for it. */
function listAnswer(listId: number, entryCount: number, kept: StatusCounts = NO_RESULTS) {
  return {
    listId,
    listName: "SHA256SUMS",
    format: "GNU",
    algorithms: ["SHA-256"],
    entryCount,
    outsideCount: 0,
    summary: kept,
    badLines: [],
    badLineCount: 0,
  };
}

function completed(listId: number, counts: StatusCounts) {
  return { status: "completed", listId, summary: counts, judgedNames: { first: "a.iso", firstPresent: "a.iso" } };
}

/** Opens the list at `path` and answers its read with a list of `entryCount` entries under `listId`. */
async function openAnswered(setup: Setup, path = "/data/SHA256SUMS", listId = 1, entryCount = 2) {
  setup.actions.openList(path);
  await answer(setup.reads[setup.reads.length - 1], listAnswer(listId, entryCount));
}

beforeEach(() => {
  // The clock stands still: progress messages come within one pace, and an outcome's time is known.
  vi.useFakeTimers({ toFake: ["Date", "setTimeout", "clearTimeout"], now: new Date(2026, 4, 4, 21, 30) });
});
afterEach(() => {
  vi.useRealTimers();
});

describe("reading a list", () => {
  it("shows the Verify tab and reads with the pins of the moment; the latest read wins over one still out", async () => {
    const setup = setUp();
    const { actions, state, world, reads } = setup;
    state.tab = "create";
    world.pins = ["843938DF228D22F7B3742BC0D94AA3F0EFE21092"];
    actions.openList("/data/a/SHA256SUMS");
    expect(state.tab).toBe("verify");
    expect(state.verify).toEqual({ ...INITIAL_VERIFY_STATE, listPath: "/data/a/SHA256SUMS", reading: true });
    expect(reads[0].args).toEqual({
      listPath: "/data/a/SHA256SUMS",
      keys: { pinned: world.pins, keyPath: null },
      keepResults: false,
    });

    actions.openList("/data/b/SHA256SUMS");
    await answer(reads[1], listAnswer(2, 3));
    await answer(reads[0], listAnswer(1, 9));
    expect(state.verify).toMatchObject({ listPath: "/data/b/SHA256SUMS", reading: false, list: { listId: 2, entryCount: 3 } });
  });

  it.each([
    ["an answer naming no list as unreadable", (read: Asked<unknown>) => answer(read, { entryCount: 3 }), { ours: "checksumAnswerUnreadable" }],
    ["a failure in the language of the moment it arrives", (read: Asked<unknown>) => reject(read, TOO_LARGE), { core: "Die Prüfsummenliste ist größer als 64 MB" }],
  ])("shows %s, about the list", async (_name, settle, error) => {
    const { actions, state, world, reads } = setUp();
    actions.openList("/data/SHA256SUMS");
    world.messages = GERMAN;
    await settle(reads[0]);
    expect(state.verify).toMatchObject({ reading: false, list: null, signature: null, error: { ...error, path: "/data/SHA256SUMS" } });
  });

  it("forgets the list with Clear, lets the core close it, and drops the read still out", async () => {
    const setup = setUp();
    const { actions, state, reads } = setup;
    actions.openList("/data/SHA256SUMS");
    actions.clearVerification();
    expect(setup.closed()).toBe(1);
    await answer(reads[0], listAnswer(1, 2));
    expect(state.verify).toEqual(INITIAL_VERIFY_STATE);
  });
});

describe("verifying a list", () => {
  it.each([
    ["no list was opened", async () => {}],
    ["the list is still being read", async (setup: Setup) => setup.actions.openList("/data/SHA256SUMS")],
    ["the list names no files", (setup: Setup) => openAnswered(setup, "/data/SHA256SUMS", 1, 0)],
  ])("does nothing while %s", async (_name, before) => {
    const setup = setUp();
    await before(setup);
    await setup.actions.verifyList();
    expect(setup.verifications).toEqual([]);
    expect(setup.state.verify.running).toBe(false);
  });

  it("runs one list job at a time, verification or creation, with ids of one growing sequence", async () => {
    const setup = setUp();
    const { actions, state, verifications, creations } = setup;
    await openAnswered(setup);
    actions.setCreatePaths(["/data/photos"]);

    const verification = actions.verifyList();
    void actions.verifyList();
    await actions.createList("Save the Checksum List");
    expect([verifications.length, creations.length]).toEqual([1, 0]);
    verifications[0].answer.resolve(completed(1, summary(2)));
    await verification;

    const creation = actions.createList("Save the Checksum List");
    await actions.verifyList();
    expect([verifications.length, creations.length]).toEqual([1, 1]);
    creations[0].answer.resolve({ status: "dismissed" });
    await creation;
    void actions.verifyList();

    const ids = [verifications[0].args.calcId, creations[0].args.calcId, verifications[1].args.calcId];
    expect(ids).toEqual([...ids].sort((a, b) => a - b));
    expect(new Set(ids).size).toBe(3);
    expect(state.create.outcome).toEqual({ status: "dismissed" });
  });

  it("shows its progress and its answer: counts, the list as it read it, and when it ended", async () => {
    const setup = setUp();
    const { actions, state, world, verifications } = setup;
    await openAnswered(setup);
    world.pins = ["F6ECB3762474EDA9D21B7022871920D1991BC93C"];
    const run = actions.verifyList();
    expect(state.verify).toMatchObject({
      running: true,
      counts: NO_RESULTS,
      outcome: null,
      progress: { entriesDone: 0, entriesTotal: 2, bytesDone: 0, bytesTotal: 0, bytesTotalKnown: false },
    });
    const [{ args, onProgress }] = verifications;
    expect(args).toMatchObject({ listPath: "/data/SHA256SUMS", keys: { pinned: world.pins, keyPath: null } });

    // The file changed since it was read: the verification read it again, under another id.
    onProgress({ listId: 5, entriesDone: 1, entriesTotal: 2, summary: summary(0, 1), active: [{ index: 1, bytesDone: 3, bytesTotal: 8 }] });
    expect(state.verify).toMatchObject({
      list: { listId: 5 },
      counts: summary(0, 1),
      progress: { entriesDone: 1, entriesTotal: 2 },
      active: [{ index: 1, bytesDone: 3, bytesTotal: 8 }],
    });

    verifications[0].answer.resolve(completed(5, summary(1, 1)));
    await run;
    expect(state.verify).toMatchObject({
      running: false,
      progress: null,
      active: [],
      counts: summary(1, 1),
      outcome: { status: "completed", counts: summary(1, 1), endedAt: Date.now(), judgedNames: { first: "a.iso" } },
    });
  });

  it("is cancelled with its id, and keeps the counts of its last progress, drawn or not", async () => {
    const setup = setUp();
    const { actions, state, verifications, cancelled } = setup;
    await openAnswered(setup);
    const run = actions.verifyList();
    actions.cancelVerification();
    expect(cancelled).toEqual([verifications[0].args.calcId]);
    expect(state.verify.cancelling).toBe(true);

    verifications[0].onProgress({ summary: summary(1) });
    // Within the pace of the one before: not drawn yet.
    verifications[0].onProgress({ summary: summary(1, 1) });
    expect(state.verify.counts).toEqual(summary(1));
    verifications[0].answer.resolve({ status: "cancelled" });
    await run;
    expect(state.verify).toMatchObject({ running: false, cancelling: false, counts: summary(1, 1), outcome: { status: "cancelled" } });
  });

  it("is abandoned for a list opened anew: cancelled, and its progress and answer change nothing", async () => {
    const setup = setUp();
    const { actions, state, reads, verifications, cancelled } = setup;
    await openAnswered(setup);
    const run = actions.verifyList();
    actions.openList("/data/other/SHA512SUMS");
    expect(cancelled).toEqual([verifications[0].args.calcId]);
    await answer(reads[1], listAnswer(2, 4));

    verifications[0].onProgress({ listId: 1, summary: summary(2) });
    verifications[0].answer.resolve(completed(1, summary(2)));
    await run;
    expect(state.verify).toMatchObject({
      listPath: "/data/other/SHA512SUMS",
      list: { listId: 2, entryCount: 4 },
      running: false,
      counts: NO_RESULTS,
      outcome: null,
      progress: null,
    });
  });

  it.each([
    ["an answer it cannot read as unreadable", (settle: ReturnType<typeof deferred>) => settle.resolve({ status: "completed" }), { ours: "checksumAnswerUnreadable" }],
    ["the core's failure in the language of the moment it arrives", (settle: ReturnType<typeof deferred>) => settle.reject(TOO_LARGE), { core: "Die Prüfsummenliste ist größer als 64 MB" }],
  ])("shows %s, about the list", async (_name, settle, error) => {
    const setup = setUp();
    const { actions, state, world, verifications } = setup;
    await openAnswered(setup);
    const run = actions.verifyList();
    world.messages = GERMAN;
    settle(verifications[0].answer);
    await run;
    expect(state.verify).toMatchObject({ running: false, outcome: null, error: { ...error, path: "/data/SHA256SUMS" } });
  });
});

describe("checking a list's signature again", () => {
  it("reads the list again with the key file chosen, which later reads and the verification keep", async () => {
    const setup = setUp();
    const { actions, state, reads, verifications } = setup;
    await openAnswered(setup);
    actions.recheckSignature("/data/key.pub");
    expect(state.verify).toMatchObject({ reading: true, keyPath: "/data/key.pub" });
    expect(reads[1].args).toEqual({ listPath: "/data/SHA256SUMS", keys: { pinned: [], keyPath: "/data/key.pub" }, keepResults: true });
    await answer(reads[1], listAnswer(1, 2));
    actions.recheckSignature();
    expect(reads[2].args.keys).toEqual({ pinned: [], keyPath: "/data/key.pub" });
    await answer(reads[2], listAnswer(1, 2));
    void actions.verifyList();
    expect(verifications[0].args.keys).toEqual({ pinned: [], keyPath: "/data/key.pub" });
  });

  it.each([
    ["keeps the outcome while the core kept the results", summary(2), "completed"],
    ["drops the outcome when the list names other entries", NO_RESULTS, null],
  ])("asked during a verification, reads once it ends, and %s", async (_name, kept, outcome) => {
    const setup = setUp();
    const { actions, state, world, reads, verifications } = setup;
    await openAnswered(setup);
    const run = actions.verifyList();
    world.pins = ["F6ECB3762474EDA9D21B7022871920D1991BC93C"];
    actions.recheckSignature();
    expect(reads).toHaveLength(1);
    verifications[0].answer.resolve(completed(1, summary(2)));
    await run;
    expect(reads[1].args).toEqual({ listPath: "/data/SHA256SUMS", keys: { pinned: world.pins, keyPath: null }, keepResults: true });
    expect(state.verify.reading).toBe(true);
    await answer(reads[1], listAnswer(1, 2, kept));
    expect(state.verify).toMatchObject({ reading: false, counts: kept });
    expect(state.verify.outcome?.status ?? null).toBe(outcome);
  });

  it("is not made after a verification the list opened anew abandoned", async () => {
    const setup = setUp();
    const { actions, reads, verifications } = setup;
    await openAnswered(setup);
    void actions.verifyList();
    actions.recheckSignature();
    actions.openList("/data/other/SHA256SUMS");
    await answer(reads[1], listAnswer(2, 2));
    const run = actions.verifyList();
    verifications[1].answer.resolve(completed(2, summary(2)));
    await run;
    expect(reads).toHaveLength(2);
  });
});

describe("creating a list", () => {
  it("hashes the paths chosen with the algorithm and form chosen, shows its progress, and tells the outcome", async () => {
    const { actions, state, creations } = setUp();
    actions.setCreatePaths(["/data/a", "/data/b"]);
    actions.setCreateAlgorithm("blake3");
    actions.setCreateStyle("bsd");
    const run = actions.createList("Save the Checksum List");
    expect(creations[0].args).toMatchObject({
      paths: ["/data/a", "/data/b"],
      algorithm: "blake3",
      style: "bsd",
      dialogTitle: "Save the Checksum List",
    });
    creations[0].onProgress({ filesDone: 1, filesTotal: 2, bytesDone: 512, bytesTotal: 2048 });
    expect(state.create).toMatchObject({ running: true, progress: { filesDone: 1, filesTotal: 2, bytesDone: 512, bytesTotal: 2048 } });
    creations[0].answer.resolve({ status: "completed", listPath: "/data/B3SUMS", fileCount: 2, skipped: [], failed: [] });
    await run;
    expect(state.create).toMatchObject({
      running: false,
      progress: null,
      error: null,
      outcome: { status: "completed", listPath: "/data/B3SUMS", fileCount: 2 },
    });
  });

  it("keeps its choice while it runs, is cancelled with its id, and Clear then keeps the algorithm and form", async () => {
    const { actions, state, creations, cancelled } = setUp();
    actions.setCreatePaths(["/data/a"]);
    actions.setCreateAlgorithm("sha512");
    const run = actions.createList("Save the Checksum List");
    actions.setCreatePaths(["/data/other"]);
    actions.clearCreation();
    expect(state.create.paths).toEqual(["/data/a"]);
    actions.cancelCreation();
    expect(cancelled).toEqual([creations[0].args.calcId]);
    expect(state.create.cancelling).toBe(true);
    creations[0].answer.resolve({ status: "cancelled" });
    await run;
    expect(state.create).toMatchObject({ running: false, cancelling: false, outcome: { status: "cancelled" } });
    actions.clearCreation();
    expect(state.create).toEqual({ ...INITIAL_CREATE_STATE, algorithm: "sha512" });
  });

  it.each([
    ["an answer it cannot read as unreadable", (settle: ReturnType<typeof deferred>) => settle.resolve({ status: "completed" }), { ours: "checksumAnswerUnreadable" }],
    ["the core's failure in the language of the moment it arrives", (settle: ReturnType<typeof deferred>) => settle.reject(TOO_LARGE), { core: "Die Prüfsummenliste ist größer als 64 MB" }],
  ])("shows %s", async (_name, settle, error) => {
    const { actions, state, world, creations } = setUp();
    actions.setCreatePaths(["/data/a"]);
    const run = actions.createList("Save the Checksum List");
    world.messages = GERMAN;
    settle(creations[0].answer);
    await run;
    expect(state.create).toMatchObject({ running: false, outcome: null, error });
    expect(state.create.error).not.toHaveProperty("path");
  });
});
