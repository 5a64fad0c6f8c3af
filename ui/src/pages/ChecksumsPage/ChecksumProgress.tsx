import { ProgressRow } from "../../components/ProgressRow";
import { fillMessage } from "../../i18n/placeholders";
import { formatBytes, formatCount } from "../../results";
import { useLocale } from "../../settings";

/** How far a list job has come: files or entries, and bytes. */
export interface JobCounts {
  done: number;
  total: number;
  bytesDone: number;
  bytesTotal: number;
}

export interface ChecksumProgressProps {
  /** What is under way: the bar's accessible name. */
  label: string;
  /** The count's text with {x} for the count done and {n} for the total ("Entries: {x} / {n}"). */
  countTemplate: string;
  /** Null before the first progress message. */
  counts: JobCounts | null;
  /** A cancel request is pending: the Cancel button is busy and cannot be pressed again. */
  cancelling: boolean;
  onCancel: () => void;
}

/** The share done: by bytes once the core knows how many there are, by count before that. */
export function shareDone(done: number, total: number, bytesDone: number, bytesTotal: number): number {
  const share = bytesTotal > 0 ? bytesDone / bytesTotal : total > 0 ? done / total : 0;
  return Math.min(100, Math.max(0, share * 100));
}

const NOTHING_YET: JobCounts = { done: 0, total: 0, bytesDone: 0, bytesTotal: 0 };

/**
 * A running verification or creation: a bar, the count and bytes done of their totals, the rate, the time left and
 * Cancel.
 */
export function ChecksumProgress({ label, countTemplate, counts, cancelling, onCancel }: ChecksumProgressProps) {
  const language = useLocale();
  const { done, total, bytesDone, bytesTotal } = counts ?? NOTHING_YET;
  return (
    <ProgressRow
      label={label}
      value={shareDone(done, total, bytesDone, bytesTotal)}
      startText={fillMessage(countTemplate, { x: formatCount(done, language.locale), n: formatCount(total, language.locale) })}
      endText={`${formatBytes(bytesDone, language)} / ${formatBytes(bytesTotal, language)}`}
      bytes={{ done: bytesDone, total: bytesTotal }}
      cancelling={cancelling}
      onCancel={onCancel}
      cancelLabel={language.t.cancel}
    />
  );
}
