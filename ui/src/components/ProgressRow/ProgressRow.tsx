import { Button, Group, Progress, Stack, Text, Tooltip } from "@mantine/core";
import { useEffect, useRef } from "react";
import { focusIsLost } from "../../hooks";
import { ariaKeyShortcuts, SHORTCUTS, useShortcut, withShortcut } from "../../keyboard";
import { formatPercent, formatThroughput, formatTimeLeft } from "../../results/format";
import { useLocale } from "../../settings";
import { timeLeftMs } from "./rateEstimate";
import { usePressGuard } from "./usePressGuard";
import { useRateEstimate } from "./useRateEstimate";

export interface ProgressRowProps {
  /** What is under way: the bar's accessible name ("Hash calculation"). */
  label: string;
  /** Per cent done, 0 to 100. */
  value: number;
  /** The texts under the bar, at its start and at its end. */
  startText: string;
  endText: string;
  /**
   * The bytes read and the bytes to read, when the job tells them: the row then shows the rate and the time left
   * between the two texts, once it knows them (the time left also needs the total).
   * @default none
   */
  bytes?: { done: number; total: number };
  /** A cancel request is pending: the Cancel button is busy and cannot be pressed again. */
  cancelling: boolean;
  onCancel: () => void;
  cancelLabel: string;
}

/**
 * The whole percentage a bar reports. 100 only once the job reports it has read everything; below that the value
 * rounded down, kept within 0 to 99, so that 99.7 never reads as finished.
 */
export function wholePercent(value: number): number {
  if (value >= 100) return 100;
  if (!Number.isFinite(value)) return 0;
  return Math.min(99, Math.max(0, Math.floor(value)));
}

/** The rate and the time left of a job reading `done` of `total` bytes, as far as they are known yet. */
function RateText({ done, total }: { done: number; total: number }) {
  const language = useLocale();
  const estimate = useRateEstimate(done);
  const rate = estimate.bytesPerSecond;
  if (rate === null) return null;
  const left = timeLeftMs(estimate, done, total);
  return (
    <Group gap="md" wrap="nowrap">
      <Text size="sm" c="dimmed">
        {formatThroughput(rate, 1000, language)}
      </Text>
      {left !== null && (
        <Text size="sm" c="dimmed">
          {formatTimeLeft(left, language)}
        </Text>
      )}
    </Group>
  );
}

/**
 * A job under way: a bar, a line of figures under it, and the Cancel button beside it, which Escape presses too.
 * The bar tells assistive technology its name and its whole percentage. The row takes the place of the button that
 * started the job: when that button took the focus with it, Cancel gets it; and a click on Cancel in its first half
 * second is the second click of a double click on that button, so it is ignored (Escape is not: no press of the
 * start button sends it).
 */
export function ProgressRow({
  label,
  value,
  startText,
  endText,
  bytes,
  cancelling,
  onCancel,
  cancelLabel,
}: ProgressRowProps) {
  const { locale, t } = useLocale();
  const cancelButton = useRef<HTMLButtonElement>(null);
  const settling = usePressGuard();
  useEffect(() => {
    if (focusIsLost()) cancelButton.current?.focus();
  }, []);
  useShortcut(SHORTCUTS.cancel, onCancel, !cancelling);
  const whole = wholePercent(value);
  return (
    <Group gap="md" wrap="nowrap" align="center">
      <Stack gap={4} style={{ flex: 1 }}>
        <Progress.Root>
          <Progress.Section
            value={Math.min(100, Math.max(0, value))}
            animated
            withAria={false}
            role="progressbar"
            aria-label={label}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={whole}
            aria-valuetext={formatPercent(whole, locale)}
          />
        </Progress.Root>
        <Group justify="space-between" wrap="nowrap">
          <Text size="sm" c="dimmed">
            {startText}
          </Text>
          {bytes !== undefined && <RateText done={bytes.done} total={bytes.total} />}
          <Text size="sm" c="dimmed">
            {endText}
          </Text>
        </Group>
      </Stack>
      <Tooltip label={withShortcut(cancelLabel, SHORTCUTS.cancel, t)}>
        <Button
          ref={cancelButton}
          variant="default"
          loading={cancelling}
          disabled={cancelling}
          aria-keyshortcuts={ariaKeyShortcuts(SHORTCUTS.cancel)}
          // Marks the button while it ignores presses, for tests that drive the page as a user does.
          data-settling={settling || undefined}
          onClick={() => {
            if (!settling) onCancel();
          }}
        >
          {cancelLabel}
        </Button>
      </Tooltip>
    </Group>
  );
}
