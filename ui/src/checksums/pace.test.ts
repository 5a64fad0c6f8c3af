import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createPacer } from "./pace";

describe("createPacer", () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("applies the first report at once and the ones within the interval together when it ends", () => {
    const applied: number[][] = [];
    const pacer = createPacer<number>((reports) => applied.push(reports), 200);
    pacer.push(1);
    expect(applied).toEqual([[1]]);

    vi.advanceTimersByTime(50);
    pacer.push(2);
    vi.advanceTimersByTime(50);
    pacer.push(3);
    expect(applied).toEqual([[1]]);

    vi.advanceTimersByTime(99);
    expect(applied).toEqual([[1]]);
    vi.advanceTimersByTime(1);
    expect(applied).toEqual([[1], [2, 3]]);
  });

  it("applies a report at once again after a quiet interval, and never more often than once an interval", () => {
    const appliedAt: number[] = [];
    const pacer = createPacer<number>(() => appliedAt.push(Date.now()), 200);
    const start = Date.now();
    pacer.push(1);
    vi.advanceTimersByTime(500);
    pacer.push(2);
    expect(appliedAt.map((at) => at - start)).toEqual([0, 500]);

    // A steady stream every 50 ms is applied every 200 ms, none lost.
    const seen: number[] = [];
    const streamed = createPacer<number>((reports) => seen.push(...reports), 200);
    const times: number[] = [];
    const timed = createPacer<number>(() => times.push(Date.now()), 200);
    for (let report = 0; report < 40; report += 1) {
      streamed.push(report);
      timed.push(report);
      vi.advanceTimersByTime(50);
    }
    vi.advanceTimersByTime(200);
    expect(seen).toEqual([...Array(40).keys()]);
    const gaps = times.slice(1).map((at, index) => at - times[index]);
    expect(gaps.every((gap) => gap >= 200)).toBe(true);
    expect(times.length).toBe(11);
  });

  it("hands back what waits when stopped, and applies nothing after", () => {
    const applied: number[][] = [];
    const pacer = createPacer<number>((reports) => applied.push(reports), 200);
    pacer.push(1);
    pacer.push(2);
    pacer.push(3);
    expect(pacer.stop()).toEqual([2, 3]);
    expect(vi.getTimerCount()).toBe(0);
    pacer.push(4);
    vi.advanceTimersByTime(1000);
    expect(applied).toEqual([[1]]);
    expect(pacer.stop()).toEqual([]);
  });
});
