/**
 * The rule that keeps abandoned calculations from touching the state: every calculation gets a fresh id, and an
 * answer or progress message counts only while its id is still the latest of its workflow. Ids grow with every
 * begin and every abort, so they are never reused while the page lives.
 */
export interface CalculationGuard {
  /** The id of the latest calculation begun, plus one for each abort since. */
  latestId: number;
  /** The id of the calculation under way. */
  activeId: number | null;
  loading: boolean;
}

export function createCalculationGuard(): CalculationGuard {
  return { latestId: 0, activeId: null, loading: false };
}

/** Starts a calculation and gives its id, or null while another one is under way. */
export function beginCalculation(guard: CalculationGuard): number | null {
  if (guard.loading) return null;
  guard.latestId += 1;
  guard.activeId = guard.latestId;
  guard.loading = true;
  return guard.latestId;
}

/** Makes every outstanding answer stale; gives the id of the calculation that was under way, if any. */
export function abortCalculation(guard: CalculationGuard): number | null {
  const abandoned = guard.activeId;
  const wasLoading = guard.loading;
  guard.latestId += 1;
  guard.activeId = null;
  guard.loading = false;
  return wasLoading ? abandoned : null;
}

/** Ends the calculation `id` and accepts its answer, or rejects the answer as stale without any change. */
export function finishCalculation(guard: CalculationGuard, id: number): boolean {
  if (guard.latestId !== id) return false;
  guard.loading = false;
  guard.activeId = null;
  return true;
}
