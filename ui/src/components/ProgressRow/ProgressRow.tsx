import { Button, Group, Progress, Stack, Text, Tooltip } from "@mantine/core";
import { useEffect, useRef } from "react";
import { focusIsLost } from "../../hooks";
import { ariaKeyShortcuts, SHORTCUTS, useShortcut, withShortcut } from "../../keyboard";
import { formatPercent } from "../../results/format";
import { useLocale } from "../../settings";

export interface ProgressRowProps {
  /** What is under way: the bar's accessible name ("Hash calculation"). */
  label: string;
  /** Per cent done, 0 to 100. */
  value: number;
  /** The texts under the bar, at its start and at its end. */
  startText: string;
  endText: string;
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

/**
 * A job under way: a bar, two lines of figures under it, and the Cancel button beside it, which Escape presses too.
 * The bar tells assistive technology its name and its whole percentage. The row takes the place of the button that
 * started the job: when that button took the focus with it, Cancel gets it.
 */
export function ProgressRow({ label, value, startText, endText, cancelling, onCancel, cancelLabel }: ProgressRowProps) {
  const { locale, t } = useLocale();
  const cancelButton = useRef<HTMLButtonElement>(null);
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
          onClick={onCancel}
        >
          {cancelLabel}
        </Button>
      </Tooltip>
    </Group>
  );
}
