import { Button, Group, Progress, Stack, Text } from "@mantine/core";
import { formatBytes } from "../../results";

export interface ChecksumProgressProps {
  /** The count done of the total, as text ("Entries: 3 / 10"). */
  countText: string;
  done: number;
  total: number;
  bytesDone: number;
  bytesTotal: number;
  /** A cancel request is pending: the Cancel button is busy and cannot be pressed again. */
  cancelling: boolean;
  onCancel: () => void;
  cancelLabel: string;
}

/** The share done: by bytes once the core knows how many there are, by count before that. */
export function shareDone(done: number, total: number, bytesDone: number, bytesTotal: number): number {
  const share = bytesTotal > 0 ? bytesDone / bytesTotal : total > 0 ? done / total : 0;
  return Math.min(100, Math.max(0, share * 100));
}

/** A running verification or creation: a bar, the count and bytes done of their totals, and Cancel. */
export function ChecksumProgress(props: ChecksumProgressProps) {
  const { countText, done, total, bytesDone, bytesTotal, cancelling, onCancel, cancelLabel } = props;
  return (
    <Group gap="md" wrap="nowrap" align="center">
      <Stack gap={4} style={{ flex: 1 }}>
        <Progress value={shareDone(done, total, bytesDone, bytesTotal)} animated />
        <Group justify="space-between" wrap="nowrap">
          <Text size="sm" c="dimmed">
            {countText}
          </Text>
          <Text size="sm" c="dimmed">{`${formatBytes(bytesDone)} / ${formatBytes(bytesTotal)}`}</Text>
        </Group>
      </Stack>
      <Button variant="default" loading={cancelling} disabled={cancelling} onClick={onCancel}>
        {cancelLabel}
      </Button>
    </Group>
  );
}
