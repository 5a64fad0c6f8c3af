/**
 * What a completed verification says about the files the user has. A published list usually names more files than
 * anyone downloads (every image of a release): while missing files are ignored, as `sha256sum -c --ignore-missing`
 * ignores them, the verdict is about the files that are there, and the missing ones are only noted. Otherwise a
 * missing file fails like a changed or unreadable one.
 */
import type { EntryStatus, JudgedNames, StatusCounts } from "./state";

/** Green: every judged file is intact. Red: one failed. Neutral: no listed file is there, and that is no failure. */
export type VerdictTone = "intact" | "failed" | "nothingChecked";

export interface Verdict {
  tone: VerdictTone;
  /** Listed files that are in the folder, whatever their result. */
  present: number;
  /** The files the verdict is about: the present ones, and the missing ones while they count. */
  judged: number;
  /** Judged files that failed: another hash, unreadable, or missing while missing files count. */
  failed: number;
  /** Missing files left out of the verdict. */
  notChecked: number;
  /** The statuses whose counts stand beside a failed verdict, in the usual order. */
  countedStatuses: readonly EntryStatus[];
}

const ALL_STATUSES: readonly EntryStatus[] = ["ok", "failed", "missing", "error"];
const PRESENT_STATUSES: readonly EntryStatus[] = ["ok", "failed", "error"];

/** Whether a result is a failure of the verification: anything but ok, a missing file only while missing files count. */
export function countsAsFailure(status: EntryStatus, ignoreMissing: boolean): boolean {
  return status !== "ok" && !(status === "missing" && ignoreMissing);
}

export function judgeVerification(counts: StatusCounts, ignoreMissing: boolean): Verdict {
  const present = counts.ok + counts.failed + counts.error;
  const countedMissing = ignoreMissing ? 0 : counts.missing;
  const failed = counts.failed + counts.error + countedMissing;
  let tone: VerdictTone = failed > 0 ? "failed" : "intact";
  if (present === 0 && failed === 0) tone = "nothingChecked";
  return {
    tone,
    present,
    judged: present + countedMissing,
    failed,
    notChecked: ignoreMissing ? counts.missing : 0,
    countedStatuses: ignoreMissing ? PRESENT_STATUSES : ALL_STATUSES,
  };
}

/** The name of the first judged entry: the file a verdict about one file names. Null when none is judged. */
export function judgedName(names: JudgedNames, ignoreMissing: boolean): string | null {
  return ignoreMissing ? names.firstPresent : names.first;
}

/** The folder a list's names are looked up in, for display: the list's path without its last part. */
export function listFolder(displayedListPath: string): string {
  const slash = displayedListPath.lastIndexOf("/");
  if (slash < 0) return ".";
  return slash === 0 ? "/" : displayedListPath.slice(0, slash);
}
