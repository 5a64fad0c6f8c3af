import { useCallback, useRef } from "react";
import { useIsShown } from "./useIsShown";

/**
 * Opens the shell's dialogs one at a time: asked again while one is open, it does nothing. The dialog's answer goes to
 * `onAnswer`, or its failure to `onFailure`, only while the component that opened it is still shown. The operation is
 * stable across renders.
 */
export function useShellDialog(): <Answer>(
  dialog: () => Promise<Answer>,
  onAnswer: (answer: Answer) => void,
  onFailure: (failure: unknown) => void,
) => Promise<void> {
  const open = useRef(false);
  const isShown = useIsShown();
  return useCallback(
    async (dialog, onAnswer, onFailure) => {
      if (open.current) return;
      open.current = true;
      try {
        const answer = await dialog();
        if (isShown()) onAnswer(answer);
      } catch (failure) {
        if (isShown()) onFailure(failure);
      } finally {
        open.current = false;
      }
    },
    [isShown],
  );
}
