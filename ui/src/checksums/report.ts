import type { HashResult } from "../commands/types";
import type { EntryResult, EntryStatus, ListEntry } from "./state";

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
