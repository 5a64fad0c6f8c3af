import { describe, expect, it } from "vitest";
import {
  abortCalculation,
  beginCalculation,
  createCalculationGuard,
  createIdSequence,
  finishCalculation,
  isCurrent,
  isLatest,
  isRunning,
  restartCalculation,
} from "./calculationGuard";

describe("CalculationGuard", () => {
  it("numbers calculations from 1 and refuses a second one while the first runs", () => {
    const guard = createCalculationGuard();
    expect(beginCalculation(guard)).toBe(1);
    expect(beginCalculation(guard)).toBeNull();
    expect([guard.ids.latest, guard.activeId, isRunning(guard)]).toEqual([1, 1, true]);
    expect(finishCalculation(guard, 1)).toBe(true);
    expect([guard.ids.latest, guard.activeId, isRunning(guard)]).toEqual([1, null, false]);
    expect(beginCalculation(guard)).toBe(2);
  });

  it("after an abort during the first calculation, uses 3 next and rejects the answer of 1", () => {
    const guard = createCalculationGuard();
    expect(beginCalculation(guard)).toBe(1);
    expect(abortCalculation(guard)).toBe(1);
    expect([guard.ids.latest, guard.activeId, isRunning(guard)]).toEqual([2, null, false]);
    expect(beginCalculation(guard)).toBe(3);
    expect(finishCalculation(guard, 1)).toBe(false);
    expect([guard.ids.latest, guard.activeId, isRunning(guard)]).toEqual([3, 3, true]);
    expect(finishCalculation(guard, 3)).toBe(true);
  });

  it("moves the ids on when aborting with nothing running, and gives back no id", () => {
    const guard = createCalculationGuard();
    expect(abortCalculation(guard)).toBeNull();
    expect(abortCalculation(guard)).toBeNull();
    expect(beginCalculation(guard)).toBe(3);
  });

  it("tells the calculation under way from the latest one, which stays latest after its answer until the next", () => {
    const guard = createCalculationGuard();
    const first = beginCalculation(guard) as number;
    expect([isCurrent(guard, first), isLatest(guard, first)]).toEqual([true, true]);
    expect(finishCalculation(guard, first)).toBe(true);
    // The same answer twice is taken once; progress after it is still the latest run's.
    expect(finishCalculation(guard, first)).toBe(false);
    expect([isCurrent(guard, first), isLatest(guard, first)]).toEqual([false, true]);
    const second = beginCalculation(guard) as number;
    expect([isCurrent(guard, first), isLatest(guard, first)]).toEqual([false, false]);
    abortCalculation(guard);
    expect([isCurrent(guard, second), isLatest(guard, second)]).toEqual([false, false]);
  });

  it("lets the latest of several asks win: each restart makes the one before stale", () => {
    const guard = createCalculationGuard();
    const first = restartCalculation(guard);
    const second = restartCalculation(guard);
    expect(second).toBeGreaterThan(first);
    expect(finishCalculation(guard, first)).toBe(false);
    expect(finishCalculation(guard, second)).toBe(true);
    const third = restartCalculation(guard);
    abortCalculation(guard);
    expect(finishCalculation(guard, third)).toBe(false);
  });

  it("gives guards sharing a sequence ever greater ids between them, each guard refusing only its own second run", () => {
    const ids = createIdSequence();
    const verify = createCalculationGuard(ids);
    const create = createCalculationGuard(ids);
    expect(beginCalculation(verify)).toBe(1);
    // The other guard is free, and draws the next id of the sequence.
    expect(beginCalculation(create)).toBe(2);
    expect(beginCalculation(verify)).toBeNull();
    // An answer under the other guard's id is not this guard's.
    expect(finishCalculation(verify, 2)).toBe(false);
    expect(abortCalculation(verify)).toBe(1);
    expect(finishCalculation(create, 2)).toBe(true);
    expect(beginCalculation(create)).toBe(4);
    expect(beginCalculation(verify)).toBe(5);
  });
});
