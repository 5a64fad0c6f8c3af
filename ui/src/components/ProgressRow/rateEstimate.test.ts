import { describe, expect, it } from "vitest";
import { nextEstimate, RATE_TIME_CONSTANT_MS, startEstimate, timeLeftMs, type RateEstimate } from "./rateEstimate";

const MIB = 1024 ** 2;

/** The estimate after measuring each [time, bytes] pair in turn, begun at the first. */
function measure(...samples: [number, number][]): RateEstimate {
  const [[at, bytes], ...rest] = samples;
  return rest.reduce((estimate, [time, count]) => nextEstimate(estimate, time, count), startEstimate(at, bytes));
}

/** The smoothing restated: the shown rate moves towards the measured mean by 1 - e^(-Δt/τ). */
const smoothed = (previous: number, measured: number, elapsed: number) =>
  previous + (1 - Math.exp(-elapsed / RATE_TIME_CONSTANT_MS)) * (measured - previous);

describe("the rate", () => {
  it.each<[string, [number, number][], number | null]>([
    ["is not known at the start", [[0, 0]], null],
    ["is not known while nothing has been read", [[0, 0], [500, 0], [1000, 0]], null],
    ["is not known from a measurement at the very moment the estimate began", [[0, 0], [0, MIB]], null],
    ["is the mean since the start at its first measurement", [[0, 0], [500, MIB]], 2 * MIB],
    ["stays put while the job reads evenly", [[0, 0], [500, MIB], [1000, 2 * MIB], [1500, 3 * MIB]], 2 * MIB],
    // Coming back to a job under way: what was read before the row appeared does not count against the time since.
    ["counts only what was read since the row appeared", [[10_000, 5000 * MIB], [10_500, 5001 * MIB]], 2 * MIB],
    ["begins again when the count goes back, as for a new job", [[0, 0], [500, 50 * MIB], [1000, MIB], [1500, 2 * MIB]], 2 * MIB],
  ])("%s", (_name, samples, expected) => {
    expect(measure(...samples).bytesPerSecond).toBe(expected);
  });

  it("moves only part of the way when the mean changes, so a burst does not make it jump", () => {
    // Ten seconds at 2 MiB/s, then 20 MiB in half a second (the rest of the file was in the page cache).
    const steady = measure(...Array.from({ length: 21 }, (_, index): [number, number] => [index * 500, index * MIB]));
    expect(steady.bytesPerSecond).toBeCloseTo(2 * MIB, 6);
    const after = nextEstimate(steady, 10_500, 40 * MIB);
    const mean = (40 * MIB) / 10.5;
    expect(after.bytesPerSecond).toBeCloseTo(smoothed(2 * MIB, mean, 500), 6);
    // Less than a quarter of the way to the new mean, which itself is far below the burst's 40 MiB/s.
    expect(after.bytesPerSecond).toBeGreaterThan(2 * MIB);
    expect((after.bytesPerSecond ?? 0) - 2 * MIB).toBeLessThan(0.25 * (mean - 2 * MIB));
  });

  it("falls while the job stalls", () => {
    const reading = measure([0, 0], [500, MIB]);
    const stalled = nextEstimate(nextEstimate(reading, 1000, MIB), 1500, MIB);
    expect(stalled.bytesPerSecond).toBeCloseTo(smoothed(smoothed(2 * MIB, MIB, 500), (2 / 3) * MIB, 500), 6);
    expect(stalled.bytesPerSecond).toBeLessThan(2 * MIB);
  });
});

describe("the time left", () => {
  const twoMibPerSecond = measure([0, 0], [500, MIB]);

  it.each<[string, RateEstimate, number, number, number | null]>([
    ["is the bytes left over the rate", twoMibPerSecond, MIB, 131 * MIB, 65_000],
    ["counts the bytes read now, not at the last measurement", twoMibPerSecond, 3 * MIB, 131 * MIB, 64_000],
    ["is nothing once everything is read", twoMibPerSecond, 131 * MIB, 131 * MIB, 0],
    ["is not known without a total", twoMibPerSecond, MIB, 0, null],
    ["is not known without a rate", startEstimate(0, 0), MIB, 131 * MIB, null],
  ])("%s", (_name, estimate, done, total, expected) => {
    expect(timeLeftMs(estimate, done, total)).toBe(expected);
  });
});
