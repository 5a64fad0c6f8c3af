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

/** The running file calculation: a bar, the bytes read of the total, the percentage and the Cancel button. */
export function CalculationProgress({ cancelling, onCancel, cancelLabel }: CalculationProgressProps) {
  const language = useLocale();
  const progress = useHashProgress();
  const percentage = orZero(progress?.percentage);
  const bytes = (value: number | undefined) => formatBytes(orZero(value), language);
  return (
    <ProgressRow
      label={language.t.calculationProgress}
      value={percentage}
      startText={`${bytes(progress?.bytesProcessed)} / ${bytes(progress?.totalBytes)}`}
      endText={formatPercent(wholePercent(percentage), language.locale)}
      cancelling={cancelling}
      onCancel={onCancel}
      cancelLabel={cancelLabel}
    />
  );
}
