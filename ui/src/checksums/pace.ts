/**
 * How often a running list job's progress is drawn. The core reports up to twenty times a second, and each report
 * redraws the progress, the counts and the rows in view: on a machine without a GPU that work competes with the
 * hashing for the same processors. Five times a second still reads as smooth progress.
 */
export const PROGRESS_PACE_MS = 200;

export interface Pacer<T> {
  /** Takes one report; it is applied at once when the last was applied at least an interval ago, else later. */
  push(report: T): void;
  /** Stops the timer and hands back the reports not applied yet; nothing is applied after this. */
  stop(): T[];
}

/**
 * Collects reports and hands them to `apply` in batches, at most once every `intervalMs`: the first report at once,
 * those that follow within the interval together when it ends. Stopping hands back what has not been applied.
 */
export function createPacer<T>(apply: (reports: T[]) => void, intervalMs = PROGRESS_PACE_MS): Pacer<T> {
  let waiting: T[] = [];
  let timer: ReturnType<typeof setTimeout> | null = null;
  let lastApplied = Number.NEGATIVE_INFINITY;
  let stopped = false;

  const flush = () => {
    timer = null;
    if (stopped || waiting.length === 0) return;
    const reports = waiting;
    waiting = [];
    lastApplied = Date.now();
    apply(reports);
  };

  return {
    push(report) {
      if (stopped) return;
      waiting.push(report);
      if (timer !== null) return;
      const wait = lastApplied + intervalMs - Date.now();
      if (wait <= 0) flush();
      else timer = setTimeout(flush, wait);
    },
    stop() {
      stopped = true;
      if (timer !== null) clearTimeout(timer);
      timer = null;
      const rest = waiting;
      waiting = [];
      return rest;
    },
  };
}
