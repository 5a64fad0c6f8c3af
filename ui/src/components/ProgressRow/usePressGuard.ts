import { useEffect, useState } from "react";

/**
 * How long a button that takes the place of the one just pressed ignores presses. A double click on Calculate (or
 * Verify, or Create) starts the job with its first click; its second lands on the Cancel button that has taken
 * Calculate's place, a few milliseconds later, and must not cancel what was just started.
 */
export const PRESS_GUARD_MS = 500;

/**
 * True while the component has been shown for less than `PRESS_GUARD_MS`: a press of its button does not count yet.
 * The button stays enabled, focusable and announced meanwhile; only its presses are ignored.
 */
export function usePressGuard(): boolean {
  const [settling, setSettling] = useState(true);
  useEffect(() => {
    const timer = setTimeout(() => setSettling(false), PRESS_GUARD_MS);
    return () => clearTimeout(timer);
  }, []);
  return settling;
}
