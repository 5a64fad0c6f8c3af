import { ProgressRow } from "../../components/ProgressRow";
import { useHashProgress } from "../../hash";
import { formatBytes, formatPercent } from "../../results";
import { useLocale } from "../../settings";

export interface CalculationProgressProps {
  /** A cancel request is pending: the Cancel button is busy and cannot be pressed again. */
  cancelling: boolean;
  onCancel: () => void;
  cancelLabel: string;
}

/**
 * The whole percentage to show. 100 only once the core reports the read as complete; below that the whole part,
 * kept within 0 to 99, so that 99.7 never reads as finished.
 */
export function shownPercentage(percentage: number): number {
  if (percentage >= 100) return 100;
  if (!Number.isFinite(percentage)) return 0;
  return Math.min(99, Math.max(0, Math.floor(percentage)));
}

function orZero(value: number | undefined): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** The running file calculation: a bar, the bytes read of the total, the percentage and the Cancel button. */
export function CalculationProgress({ cancelling, onCancel, cancelLabel }: CalculationProgressProps) {
  const language = useLocale();
  const progress = useHashProgress();
  const percentage = orZero(progress?.percentage);
  const bytes = (value: number | undefined) => formatBytes(orZero(value), language);
  return (
    <ProgressRow
      value={percentage}
      startText={`${bytes(progress?.bytesProcessed)} / ${bytes(progress?.totalBytes)}`}
      endText={formatPercent(shownPercentage(percentage), language.locale)}
      cancelling={cancelling}
      onCancel={onCancel}
      cancelLabel={cancelLabel}
    />
  );
}
