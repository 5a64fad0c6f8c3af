import { Button, Group, Progress, Stack, Text } from "@mantine/core";

export interface ProgressRowProps {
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

/** A job under way: a bar, two lines of figures under it, and the Cancel button beside it. */
export function ProgressRow({ value, startText, endText, cancelling, onCancel, cancelLabel }: ProgressRowProps) {
  return (
    <Group gap="md" wrap="nowrap" align="center">
      <Stack gap={4} style={{ flex: 1 }}>
        <Progress value={Math.min(100, Math.max(0, value))} animated />
        <Group justify="space-between" wrap="nowrap">
          <Text size="sm" c="dimmed">
            {startText}
          </Text>
          <Text size="sm" c="dimmed">
            {endText}
          </Text>
        </Group>
      </Stack>
      <Button variant="default" loading={cancelling} disabled={cancelling} onClick={onCancel}>
        {cancelLabel}
      </Button>
    </Group>
  );
}
