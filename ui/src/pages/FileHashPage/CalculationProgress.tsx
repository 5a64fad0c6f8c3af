import { ProgressRow, wholePercent } from "../../components/ProgressRow";
import { useHashProgress } from "../../hash";
import { formatBytes, formatPercent } from "../../results";
import { useLocale } from "../../settings";

export interface CalculationProgressProps {
  /** A cancel request is pending: the Cancel button is busy and cannot be pressed again. */
  cancelling: boolean;
  onCancel: () => void;
  cancelLabel: string;
}

function orZero(value: number | undefined): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/**
 * The running file calculation: a bar, the bytes read of the total, the rate and the time left, the percentage and the
 * Cancel button.
 */
export function CalculationProgress({ cancelling, onCancel, cancelLabel }: CalculationProgressProps) {
  const language = useLocale();
  const progress = useHashProgress();
  const percentage = orZero(progress?.percentage);
  const done = orZero(progress?.bytesProcessed);
  const total = orZero(progress?.totalBytes);
  return (
    <ProgressRow
      label={language.t.calculationProgress}
      value={percentage}
      startText={`${formatBytes(done, language)} / ${formatBytes(total, language)}`}
      endText={formatPercent(wholePercent(percentage), language.locale)}
      bytes={{ done, total }}
      cancelling={cancelling}
      onCancel={onCancel}
      cancelLabel={cancelLabel}
    />
  );
}
