import { useEffect, useEffectEvent } from "react";
import { matchesShortcut } from "./shortcuts";

/**
 * What takes the keys while it is open: a modal dialog (its own Escape closes it, its controls are all that can be
 * used), a menu or a list of options (their Escape closes them).
 */
const KEY_OWNERS = '[role="dialog"][aria-modal="true"], [role="alertdialog"], [role="menu"], [role="listbox"]';

/**
 * Runs `run` when `shortcut` is pressed anywhere in the window, text fields included, while `enabled`. The press is
 * left alone while a dialog, menu or option list is open, when something has already handled it, and when the key
 * only repeats because it is held down. It is heard before the focused control: an open tooltip, such as the one of
 * the focused Cancel button, would otherwise take Escape for itself.
 */
export function useShortcut(shortcut: string, run: () => void, enabled = true): void {
  const onKeyDown = useEffectEvent((event: KeyboardEvent) => {
    if (!enabled || event.defaultPrevented || event.repeat || event.isComposing) return;
    if (!matchesShortcut(event, shortcut)) return;
    if (document.querySelector(KEY_OWNERS) !== null) return;
    event.preventDefault();
    run();
  });

  useEffect(() => {
    const listener = (event: KeyboardEvent) => onKeyDown(event);
    window.addEventListener("keydown", listener, true);
    return () => window.removeEventListener("keydown", listener, true);
  }, []);
}
