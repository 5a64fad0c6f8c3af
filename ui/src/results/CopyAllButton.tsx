import { Button } from "@mantine/core";
import { IconCheck, IconCopy } from "@tabler/icons-react";
import { clipboardFailureText, writeClipboardText } from "../clipboard";
import type { HashResult } from "../commands/types";
import { useHashDisplay, useLocale } from "../settings";
import { formatCopyAllText } from "./format";
import { useFeedback } from "./useFeedback";
import { useIsShown } from "../hooks";

export interface CopyAllButtonProps {
  hashes: readonly HashResult[];
  /** Receives a clipboard failure as display text, only while the button is shown. */
  onError: (text: string) => void;
}

/** Copies every result as "label: hash" lines in the display case; reads Copied while the copied list is shown. */
export function CopyAllButton({ hashes, onError }: CopyAllButtonProps) {
  const { t } = useLocale();
  const { uppercaseHashes } = useHashDisplay();
  const isShown = useIsShown();
  const feedback = useFeedback(hashes);

  const copyAll = async () => {
    const copiedList = hashes;
    try {
      await writeClipboardText(formatCopyAllText(copiedList, uppercaseHashes));
      if (isShown()) feedback.start(copiedList);
    } catch (failure) {
      if (isShown()) onError(clipboardFailureText(failure, t));
    }
  };

  return (
    <Button
      variant={feedback.active ? "filled" : "default"}
      color={feedback.active ? "green" : undefined}
      leftSection={feedback.active ? <IconCheck size={16} /> : <IconCopy size={16} />}
      onClick={() => void copyAll()}
    >
      {feedback.active ? t.copied : t.copyAll}
    </Button>
  );
}
