/**
 * The rule that keeps abandoned work from touching the state: every calculation (or read, or look-up) gets a fresh
 * id, and its answer or progress counts only while it is the one under way in its guard. Ids come from a sequence
 * that grows with every begin and every abort, so they are never reused while the page lives.
 *
 * Guards whose calculations one registry of the core admits share one sequence: that registry wants every id above
 * the ones before, whichever workflow sent it.
 */
export interface IdSequence {
  /** The last id handed out, or passed over by an abort. */
  latest: number;
}

export interface CalculationGuard {
  readonly ids: IdSequence;
  /** The id of the latest calculation begun, until an abort; null before the first and after an abort. */
  latestId: number | null;
  /** The id of the calculation under way, whose answer and progress count; null when none is. */
  activeId: number | null;
}

export function createIdSequence(): IdSequence {
  return { latest: 0 };
}

/** A guard drawing its ids from `ids`, its own sequence unless one is shared. */
export function createCalculationGuard(ids: IdSequence = createIdSequence()): CalculationGuard {
  return { ids, latestId: null, activeId: null };
}

export function isRunning(guard: CalculationGuard): boolean {
  return guard.activeId !== null;
}

/** Whether calculation `id` is under way: its answer and progress still count. */
export function isCurrent(guard: CalculationGuard, id: number): boolean {
  return guard.activeId === id;
}

/**
 * Whether calculation `id` is the latest begun and not abandoned, under way or ended: for progress that may still
 * arrive after its own answer.
 */
export function isLatest(guard: CalculationGuard, id: number): boolean {
  return guard.latestId === id;
}

function start(guard: CalculationGuard): number {
  guard.ids.latest += 1;
  guard.latestId = guard.ids.latest;
  guard.activeId = guard.ids.latest;
  return guard.activeId;
}

/** Starts a calculation and gives its id, or null while another one is under way. */
export function beginCalculation(guard: CalculationGuard): number | null {
  return guard.activeId === null ? start(guard) : null;
}

/** Makes every outstanding answer stale; gives the id of the calculation that was under way, if any. */
export function abortCalculation(guard: CalculationGuard): number | null {
  const abandoned = guard.activeId;
  guard.ids.latest += 1;
  guard.latestId = null;
  guard.activeId = null;
  return abandoned;
}

/** Abandons the calculation under way, if any, for a new one, and gives the new one's id: the latest ask wins. */
export function restartCalculation(guard: CalculationGuard): number {
  abortCalculation(guard);
  return start(guard);
}

/** Ends the calculation `id` and accepts its answer, or rejects the answer as stale without any change. */
export function finishCalculation(guard: CalculationGuard, id: number): boolean {
  if (guard.activeId !== id) return false;
  guard.activeId = null;
  return true;
}
