import { createContext, useContext, type RefObject } from "react";

/**
 * What a page tells the compare box's controls, which it does not draw itself: the file the compare text is for, and
 * where it wants the compare field, so that it can give it the focus. The Text page tells nothing.
 */
export interface CompareTarget {
  /** The name of the chosen file (see `chosenFileName`); a pasted line for another file says so. */
  fileName: string | null;
  /** Receives the compare field while it is shown. */
  field: RefObject<HTMLInputElement | null> | null;
}

const NO_TARGET: CompareTarget = { fileName: null, field: null };

export const CompareTargetContext = createContext<CompareTarget>(NO_TARGET);

export function useCompareTarget(): CompareTarget {
  return useContext(CompareTargetContext);
}
