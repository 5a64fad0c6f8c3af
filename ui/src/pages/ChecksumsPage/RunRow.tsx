import { Group } from "@mantine/core";
import type { ReactNode } from "react";
import { ChecksumProgress, type ChecksumProgressProps } from "./ChecksumProgress";

export interface RunRowProps {
  /** The progress of the run under way; null when none is. */
  progress: ChecksumProgressProps | null;
  /** The buttons on the left while no run is under way. */
  actions: ReactNode;
  /** The button that starts a run, on the right. */
  start: ReactNode;
}

/** The row under a workflow's card: the progress and Cancel of its run, or else its actions and its start button. */
export function RunRow({ progress, actions, start }: RunRowProps) {
  if (progress !== null) return <ChecksumProgress {...progress} />;
  return (
    <Group justify="space-between">
      <Group gap="xs">{actions}</Group>
      {start}
    </Group>
  );
}
