import { useLayoutEffect, useRef, type RefObject } from "react";

/**
 * The value of the latest render, for asynchronous work that must decide by the state at the time its answer
 * arrives, not the state when it started.
 */
export function useLatest<T>(value: T): Readonly<RefObject<T>> {
  const latest = useRef(value);
  useLayoutEffect(() => {
    latest.current = value;
  }, [value]);
  return latest;
}
