/**
 * A stand-in for the core's side of the checksum list the Checksums page shows, installed on the fake bridge. The
 * core holds the list it read, and the results of its verification, under an id; the page keeps only counts and asks
 * for the rows it draws. This fake holds the entries and results in JS and answers `verify_checksum_list`,
 * `checksum_list_rows` and `close_checksum_list` itself; `read` makes the answer of `read_checksum_list`, which the
 * tests' own responders hand over when they choose. A verification reads the list last read again, and waits for the
 * test, which delivers its progress and its answer (`verification`).
 *
 * The order of the rows is this fake's own, written plainly: failed entries, unreadable ones, missing ones while they
 * count, each kind in list order, then the others in list order; the name filter keeps names holding its text,
 * whatever the case. The table is tested against it. The real order (and its Unicode lower case) is the core's,
 * tested in C++ (tests/checksums) and end to end (tests/e2e).
 */
import { act, waitFor } from "@testing-library/react";
import { expect } from "vitest";
import type { BridgeChannel } from "../commands/bridge";
import { callFailure, deferred, type FakeBridge } from "./fakeBridge";

export interface FakeEntry {
  name: string;
  expected: string;
  /** @default ["SHA-256"] */
  algorithms?: readonly string[];
  /** @default false */
  outside?: boolean;
  /** @default the entry's index + 1 */
  line?: number;
}

/** Entries by index: an array, or an object making each on demand, for lists too long to hold. */
export interface FakeEntries {
  readonly length: number;
  at(index: number): FakeEntry | undefined;
}

type Status = "ok" | "failed" | "missing" | "error";

/** A result as the core sends it in a row: its status, and whatever else it carries, passed on as it is. */
export type FakeResult = { status: Status } & Record<string, unknown>;

/** Results by entry index: an array (holes and undefined for entries without one) or an object. */
export type FakeResults = Readonly<Record<number, FakeResult | undefined>>;

/** What a list file holds: its entries, and the fields of a read's answer that differ from a plain GNU list's. */
export interface FakeList extends Record<string, unknown> {
  entries: FakeEntries;
}

export interface FakeVerification {
  /** The id the core gave the list as this verification read it. */
  readonly listId: number;
  /** Keeps `results` and sends a progress message with the counts so far; `message` sets or overrides its fields. */
  progress(results: FakeResults, message?: Record<string, unknown>): void;
  /** Keeps `results`, then answers "completed" with the counts and the judged names; `more` adds or overrides fields. */
  complete(results?: FakeResults, more?: Record<string, unknown>): Promise<void>;
  cancel(): Promise<void>;
  fail(failure: unknown): Promise<void>;
  /** Answers `value`, whatever the core would. */
  answer(value: unknown): Promise<void>;
}

export interface HeldRowRequest {
  args: Record<string, unknown>;
  /** Answers what the core holds now, or `value` when one is given. */
  answer(value?: unknown): Promise<void>;
}

export interface FakeListCore {
  /**
   * Reads `list` as `read_checksum_list` does and gives the answer. The same object read again is a file that has
   * not changed: the list shown stays, with its id and results. Another is shown under a new id, with the results of
   * the list shown before when it names the same entries.
   */
  read(list: FakeList): Record<string, unknown>;
  /** The list file now holds `list`, changed since it was read: the next verification reads it. */
  rewrite(list: FakeList): void;
  /** Shows `entries` under a new id, with `results` as a verification left them, and gives the id. */
  show(entries: FakeEntries, results?: FakeResults): number;
  /** Keeps results for the list shown, as a verification under way does. */
  record(results: FakeResults): void;
  /** How many entries of the list shown have each result: a new object each time. */
  counts(): Record<Status, number>;
  /** The `call`-th verification (from 0; the latest by default). */
  verification(call?: number): FakeVerification;
  /** From now on, row requests wait for the test. */
  holdRows(): void;
  /** The row requests waiting for an answer, oldest first. */
  heldRows(): readonly HeldRowRequest[];
  /** Waits until rows were sent and the page shows them: no row, and no table, is waiting for them. */
  rowsShown(): Promise<void>;
}

interface Table {
  id: number;
  entries: FakeEntries;
  results: Map<number, FakeResult>;
  /** The list file it was read from, unchanged since while it is the same object. */
  source: FakeList | null;
}

const GROUPS = ["failed", "error", "missing", "other"] as const;
type Group = (typeof GROUPS)[number];
const MAX_ROWS = 1000;

function entryAt(entries: FakeEntries, index: number): FakeEntry {
  const entry = entries.at(index);
  if (entry === undefined) throw new Error(`The fake list has no entry ${index}`);
  return entry;
}

function sameEntry(a: FakeEntry, b: FakeEntry, index: number): boolean {
  return (
    a.name === b.name &&
    a.expected === b.expected &&
    (a.line ?? index + 1) === (b.line ?? index + 1) &&
    (a.algorithms ?? ["SHA-256"]).join("\n") === (b.algorithms ?? ["SHA-256"]).join("\n")
  );
}

function sameEntries(a: FakeEntries, b: FakeEntries): boolean {
  if (a.length !== b.length) return false;
  for (let index = 0; index < a.length; index += 1) {
    if (!sameEntry(entryAt(a, index), entryAt(b, index), index)) return false;
  }
  return true;
}

function countsOf(table: Table | null): Record<Status, number> {
  const counts = { ok: 0, failed: 0, missing: 0, error: 0 };
  for (const { status } of table?.results.values() ?? []) counts[status] += 1;
  return counts;
}

function keep(table: Table, results: FakeResults): void {
  for (const [index, result] of Object.entries(results)) {
    if (result !== undefined) table.results.set(Number(index), result);
  }
}

/** The name of the first entry with a result, and of the first whose file was there, as the core names them. */
function judgedNames(table: Table) {
  let first: string | null = null;
  for (let index = 0; index < table.entries.length; index += 1) {
    const status = table.results.get(index)?.status;
    if (status === undefined) continue;
    const { name } = entryAt(table.entries, index);
    first ??= name;
    if (status !== "missing") return { first, firstPresent: name };
  }
  return { first, firstPresent: null };
}

function groupOf(result: FakeResult | undefined, ignoreMissing: boolean): Group {
  if (result?.status === "failed" || result?.status === "error") return result.status;
  if (result?.status === "missing" && !ignoreMissing) return "missing";
  return "other";
}

function isCount(value: unknown): value is number {
  return typeof value === "number" && Number.isSafeInteger(value) && value >= 0;
}

function rowsOf(table: Table | null, args: Record<string, unknown>) {
  const { listId, first, count } = args;
  const nameFilter = typeof args.nameFilter === "string" ? args.nameFilter.toLowerCase() : "";
  const onlyProblems = args.onlyProblems === true;
  const ignoreMissing = args.ignoreMissing === true;
  if (table === null || listId !== table.id) return { listId: null, segments: [], rows: [] };
  const members: Record<Group, number[]> = { failed: [], error: [], missing: [], other: [] };
  const longest: Record<Group, number> = { failed: 0, error: 0, missing: 0, other: 0 };
  for (let index = 0; index < table.entries.length; index += 1) {
    const entry = entryAt(table.entries, index);
    if (!entry.name.toLowerCase().includes(nameFilter)) continue;
    const group = groupOf(table.results.get(index), ignoreMissing);
    if (onlyProblems && group === "other") continue;
    members[group].push(index);
    longest[group] = Math.max(longest[group], entry.expected.length);
  }
  const order = GROUPS.flatMap((group) => members[group]);
  const start = first as number;
  return {
    listId: table.id,
    summary: countsOf(table),
    segments: GROUPS.filter((group) => members[group].length > 0).map((group) => ({
      group,
      count: members[group].length,
      longestDigits: longest[group],
    })),
    rows: order.slice(start, start + (count as number)).map((index) => {
      const entry = entryAt(table.entries, index);
      return {
        index,
        line: entry.line ?? index + 1,
        name: entry.name,
        algorithms: entry.algorithms ?? ["SHA-256"],
        expected: entry.expected,
        outside: entry.outside ?? false,
        result: table.results.get(index) ?? null,
      };
    }),
  };
}

export function installFakeListCore(bridge: FakeBridge): FakeListCore {
  let lastId = 0;
  let shown: Table | null = null;
  let lastRead: FakeList | null = null;
  let rowsHeld = false;
  const held: HeldRowRequest[] = [];
  const verifications: FakeVerification[] = [];

  const showTable = (entries: FakeEntries, source: FakeList | null = null): Table => {
    lastId += 1;
    const table: Table = { id: lastId, entries, results: new Map(), source };
    shown = table;
    return table;
  };
  /** The list shown when it was read from `list`, which has not changed since. */
  const shownFrom = (list: FakeList): Table | null => (shown?.source === list ? shown : null);

  bridge.respond("checksum_list_rows", (args = {}) => {
    // The core refuses what it cannot answer; so does the fake, so that such a request shows.
    if (![args.listId, args.first, args.count].every(isCount) || (args.count as number) > MAX_ROWS) {
      return Promise.reject(callFailure(`checksum_list_rows: invalid arguments ${JSON.stringify(args)}`));
    }
    if (!rowsHeld) return rowsOf(shown, args);
    const waiting = deferred();
    const request: HeldRowRequest = {
      args,
      // An answer given, even undefined, is sent as it is; none given, the core's.
      answer: (...value: unknown[]) =>
        act(async () => {
          held.splice(held.indexOf(request), 1);
          waiting.resolve(value.length > 0 ? value[0] : rowsOf(shown, args));
        }),
    };
    held.push(request);
    return waiting.promise;
  });

  bridge.respond("close_checksum_list", () => {
    shown = null;
    lastId += 1;
    return null;
  });

  bridge.respond("verify_checksum_list", (args = {}) => {
    if (lastRead === null) return Promise.reject(callFailure("The fake core read no list to verify"));
    const channel = args.onProgress as BridgeChannel;
    // The list as the verification reads it again: the one shown, its results forgotten, when the file has not
    // changed; else the list read now, shown in its place. Asked to verify the list it shows (`listId`), a
    // changed file is refused.
    const unchanged = shownFrom(lastRead);
    if (args.listId !== undefined && (unchanged === null || unchanged.id !== args.listId)) {
      return Promise.reject(
        callFailure("The checksum list has changed since it was read; open it again", "list_changed"),
      );
    }
    unchanged?.results.clear();
    const table = unchanged ?? showTable(lastRead.entries, lastRead);
    const settled = deferred();
    const settle = (outcome: () => void) => act(async () => outcome());
    verifications.push({
      listId: table.id,
      progress(results, message = {}) {
        keep(table, results);
        act(() =>
          channel.onmessage({
            listId: table.id,
            entriesDone: table.results.size,
            entriesTotal: table.entries.length,
            bytesDone: 0,
            bytesTotal: 0,
            bytesTotalKnown: false,
            summary: countsOf(table),
            active: [],
            ...message,
          }),
        );
      },
      complete(results = [], more = {}) {
        keep(table, results);
        return settle(() =>
          settled.resolve({
            status: "completed",
            listId: table.id,
            summary: countsOf(table),
            judgedNames: judgedNames(table),
            ...more,
          }),
        );
      },
      cancel: () => settle(() => settled.resolve({ status: "cancelled" })),
      fail: (failure) => settle(() => settled.reject(failure)),
      answer: (value) => settle(() => settled.resolve(value)),
    });
    return settled.promise;
  });

  return {
    read(list) {
      const { entries, ...rest } = list;
      const before = shown;
      let table = shownFrom(list);
      if (table === null) {
        table = showTable(entries, list);
        if (before !== null && sameEntries(before.entries, entries)) table.results = new Map(before.results);
      }
      lastRead = list;
      let outsideCount = 0;
      for (let index = 0; index < entries.length; index += 1) if (entryAt(entries, index).outside) outsideCount += 1;
      return {
        listId: table.id,
        listName: "SHA256SUMS",
        format: "GNU",
        algorithms: ["SHA-256"],
        pgpSigned: false,
        entryCount: entries.length,
        outsideCount,
        summary: countsOf(table),
        badLines: [],
        badLineCount: 0,
        ...rest,
      };
    },
    rewrite(list) {
      lastRead = list;
    },
    show(entries, results = []) {
      const table = showTable(entries);
      keep(table, results);
      return table.id;
    },
    record(results) {
      if (shown === null) throw new Error("The fake core shows no list");
      keep(shown, results);
    },
    counts: () => countsOf(shown),
    verification(call = verifications.length - 1) {
      const verification = verifications[call];
      if (verification === undefined) throw new Error(`No verification ${call} was started`);
      return verification;
    },
    holdRows() {
      rowsHeld = true;
    },
    heldRows: () => [...held],
    rowsShown: () =>
      waitFor(() => {
        expect(bridge.callsOf("checksum_list_rows").length).toBeGreaterThan(held.length);
        expect(document.querySelector('[aria-busy="true"]')).toBeNull();
      }),
  };
}
