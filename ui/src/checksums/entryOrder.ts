/**
 * The order in which the entry table shows a list: the problems first, failed files, then unreadable ones, then
 * missing ones while they count as failures, each kind in list order; then every other entry in list order. The
 * order is stable: an entry moves only when its own result makes it a problem, so rows do not change places while a
 * verification runs except to bring a new problem to the top.
 */
import { countsAsFailure } from "./verdict";
import type { EntryResult, ListEntry } from "./state";

export interface EntryFilter {
  /** Only entries whose result is a problem. */
  onlyProblems: boolean;
  /** Only entries whose name holds this text, whatever the case; empty for every entry. */
  name: string;
  /** Missing files are no problem. */
  ignoreMissing: boolean;
}

// The problem kinds in the order they are shown; everything else comes after them.
const PROBLEM_RANKS = { failed: 0, error: 1, missing: 2 } as const;
const RANK_COUNT = 3;

/** The names as the name filter compares them, in the entries' order. */
export function foldedNames(entries: readonly ListEntry[]): string[] {
  return entries.map((entry) => entry.name.toLowerCase());
}

function problemRank(result: EntryResult | undefined, ignoreMissing: boolean): number | null {
  if (result === undefined || !countsAsFailure(result.status, ignoreMissing)) return null;
  return PROBLEM_RANKS[result.status as keyof typeof PROBLEM_RANKS];
}

/** The entry indices to show, in the order to show them. `names` are the entries' `foldedNames`. */
export function entryOrder(
  names: readonly string[],
  results: readonly (EntryResult | undefined)[],
  filter: EntryFilter,
): number[] {
  const wanted = filter.name.toLowerCase();
  const problems: number[][] = Array.from({ length: RANK_COUNT }, () => []);
  const rest: number[] = [];
  for (let index = 0; index < names.length; index += 1) {
    if (wanted !== "" && !names[index].includes(wanted)) continue;
    const rank = problemRank(results[index], filter.ignoreMissing);
    if (rank !== null) problems[rank].push(index);
    else if (!filter.onlyProblems) rest.push(index);
  }
  return problems.flat().concat(rest);
}
