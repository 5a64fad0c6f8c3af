/**
 * How fast a job reads and how long it still needs, estimated from its byte counts and the page's own clock.
 *
 * The measured rate is the mean since the estimate began: the bytes read since then over the time since then. The
 * estimate begins when the progress row appears, which is when the job starts (or, when the user comes back to a job
 * under way, then: the bytes read before do not count against the shorter time). It is measured every
 * `RATE_SAMPLE_MS`, and the rate shown is that mean smoothed by an exponential moving average with a time constant of
 * `RATE_TIME_CONSTANT_MS`, so that the first, noisy figures (a few hundred milliseconds of reading, a file partly in
 * the page cache) do not make the rate and the time left jump. A job that stalls is measured all the same: its rate
 * falls and its time left grows.
 */

/** How often the rate is measured, and so how often its figures change. */
export const RATE_SAMPLE_MS = 500;

/** The smoothing's time constant: a measurement counts for 63 % after this long. */
export const RATE_TIME_CONSTANT_MS = 2000;

export interface RateEstimate {
  /** Where the estimate began: a time on the page's clock (milliseconds) and the byte count then. */
  readonly originAt: number;
  readonly originBytes: number;
  /** The latest measurement taken. */
  readonly lastAt: number;
  readonly lastBytes: number;
  /** Smoothed bytes per second; null until bytes have been read after some time has passed. */
  readonly bytesPerSecond: number | null;
}

export function startEstimate(at: number, bytes: number): RateEstimate {
  return { originAt: at, originBytes: bytes, lastAt: at, lastBytes: bytes, bytesPerSecond: null };
}

/**
 * The estimate after measuring `bytes` at the time `at`. A count that went back (a new job in the same row) begins
 * the estimate again; a measurement at the time of the last one, or without bytes read since the origin, gives no
 * rate yet.
 */
export function nextEstimate(estimate: RateEstimate, at: number, bytes: number): RateEstimate {
  if (bytes < estimate.lastBytes) return startEstimate(at, bytes);
  const elapsed = at - estimate.originAt;
  const read = bytes - estimate.originBytes;
  if (at === estimate.lastAt || elapsed <= 0 || read <= 0) return { ...estimate, lastAt: at, lastBytes: bytes };
  const measured = (read / elapsed) * 1000;
  const previous = estimate.bytesPerSecond;
  const weight = 1 - Math.exp(-(at - estimate.lastAt) / RATE_TIME_CONSTANT_MS);
  const bytesPerSecond = previous === null ? measured : previous + weight * (measured - previous);
  return { ...estimate, lastAt: at, lastBytes: bytes, bytesPerSecond };
}

/**
 * Milliseconds until `total` bytes are read, `done` of them now, at the estimated rate; null while the rate or the
 * total is not known.
 */
export function timeLeftMs(estimate: RateEstimate, done: number, total: number): number | null {
  const rate = estimate.bytesPerSecond;
  if (rate === null || rate <= 0 || !Number.isFinite(total) || total <= 0) return null;
  return (Math.max(0, total - done) / rate) * 1000;
}
