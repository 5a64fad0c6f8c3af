import { useCallback, useEffect, useRef } from "react";

/**
 * A question that asynchronous work asks before applying its answer: is the component that started it still shown?
 * Stable across renders, so it can sit in callbacks without renewing them.
 */
export function useIsShown(): () => boolean {
  const shown = useRef(false);
  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
    };
  }, []);
  return useCallback(() => shown.current, []);
}
