import { useEffect, useRef, type RefObject } from "react";

/** True when no element has the focus: it went back to the page's body, as when the focused control was removed. */
export function focusIsLost(): boolean {
  const focused = document.activeElement;
  return focused === null || focused === document.body;
}

/**
 * Gives the focus to `target` each time `shown` turns true while the focus is lost: a control that comes back in the
 * place of one that went away with the focus (Calculate after the progress row and its Cancel button) takes the
 * keyboard user back where they were. Nothing happens when the component first appears.
 */
export function useFocusWhenLost(target: RefObject<HTMLElement | null>, shown: boolean): void {
  const before = useRef(shown);
  useEffect(() => {
    const appeared = shown && !before.current;
    before.current = shown;
    if (appeared && focusIsLost()) target.current?.focus();
  }, [shown, target]);
}
