import type { HashResult } from "../commands/types";
import type { EntryResult, EntryStatus, ListEntry, StatusCounts } from "./state";

/** A result that needs the user's attention: anything but ok. An entry not verified is no problem (yet). */
export function isProblem(result: EntryResult | undefined): boolean {
  return result !== undefined && result.status !== "ok";
}

/** Entries that failed in any way: another hash, no file, or a file that could not be read. */
export function failedCount(counts: StatusCounts): number {
  return counts.failed + counts.missing + counts.error;
}

export function totalCount(counts: StatusCounts): number {
  return counts.ok + failedCount(counts);
}

// The words `sha256sum -c` prints after each name, so that the report reads like the tools' own and tools that parse
// their output can read it too. They are part of a file format, not of the screen, and stay the same in every language.
const REPORT_WORDS: Readonly<Record<EntryStatus, string>> = {
  ok: "OK",
  failed: "FAILED",
  missing: "FAILED open or read",
  error: "FAILED open or read",
};

/**
 * The verification report as export records, one per verified entry in list order: the name as `type` and the
 * outcome as `hash`, so that the TXT export writes the coreutils lines "NAME: OK" and "NAME: FAILED".
 */
export function reportRecords(
  entries: readonly ListEntry[],
  results: readonly (EntryResult | undefined)[],
): HashResult[] {
  const records: HashResult[] = [];
  entries.forEach((entry, index) => {
    const result = results[index];
    if (result !== undefined) records.push({ type: entry.name, hash: REPORT_WORDS[result.status] });
  });
  return records;
}
