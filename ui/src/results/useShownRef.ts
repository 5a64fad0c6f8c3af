import { useEffect, useRef, type RefObject } from "react";

/**
 * A mark that is true while the component is shown. Asynchronous answers (a dialog, the clipboard, an export) check it
 * before they touch anything, so an answer that arrives after its control has gone is dropped.
 */
export function useShownRef(): RefObject<boolean> {
  const shown = useRef(false);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);
  return shown;
}
