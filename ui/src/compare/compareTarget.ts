import { createContext, useContext, type RefObject } from "react";

/**
 * What a page tells the compare box's controls, which it does not draw itself: where it wants the compare field, so
 * that it can give it the focus. The Text page tells nothing.
 */
export interface CompareTarget {
  /** Receives the compare field while it is shown. */
  field: RefObject<HTMLInputElement | null> | null;
}

const NO_TARGET: CompareTarget = { field: null };

export const CompareTargetContext = createContext<CompareTarget>(NO_TARGET);

export function useCompareTarget(): CompareTarget {
  return useContext(CompareTargetContext);
}
