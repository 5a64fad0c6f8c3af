/**
 * A list chooses the files it names, and a downloaded one may name "/home/u/.ssh/id_ed25519" or "../../.ssh/…": of an
 * entry outside the list's folder the page shows whether it matched, but never a hash computed for it, in its row, in
 * its menu or in the report. The core sends none for such an entry; this holds whatever the answer says.
 */
import type { EntryResult, ListEntry } from "./state";

/** The computed hash the page may show, copy or export for an entry: a failed entry's, unless it is outside. */
export function actualHashOf(entry: ListEntry, result: EntryResult | undefined): string | null {
  if (entry.outside || result?.status !== "failed") return null;
  return result.actual;
}
