import { useCallback } from "react";
import { clipboardFailureText, writeClipboardText } from "../clipboard";
import type { HashResult } from "../commands/types";
import { useIsShown, useLatest } from "../hooks";
import { useHashDisplay, useLocale } from "../settings";
import { formatCopyAllText } from "./format";
import { useFeedback } from "./useFeedback";

export interface CopyAll {
  /** Copies every result as "label: hash" lines in the display case. Stable across renders. */
  copyAll: () => void;
  /** True while the list shown is the one last copied, for the feedback's time. */
  copied: boolean;
}

/**
 * Copy all of a result list, shared by its button, the results' context menus and the keyboard shortcut, which all
 * show the same feedback on the button. A failure goes to `onError` as display text, only while the copied list is
 * still the one shown.
 */
export function useCopyAll(hashes: readonly HashResult[], onError: (text: string) => void): CopyAll {
  const { t } = useLocale();
  const { uppercaseHashes } = useHashDisplay();
  const isShown = useIsShown();
  const feedback = useFeedback(hashes);
  const shownList = useLatest(hashes);
  const run = async () => {
    const copiedList = hashes;
    try {
      await writeClipboardText(formatCopyAllText(copiedList, uppercaseHashes));
      if (isShown()) feedback.start(copiedList);
    } catch (failure) {
      if (isShown() && shownList.current === copiedList) onError(clipboardFailureText(failure, t));
    }
  };
  // The cards keep one callback for the list's whole life, so that they are not redrawn for it.
  const latest = useLatest(run);
  const copyAll = useCallback(() => void latest.current(), [latest]);
  return { copyAll, copied: feedback.active };
}
