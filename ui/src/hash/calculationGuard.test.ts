import { describe, expect, it } from "vitest";
import { abortCalculation, beginCalculation, createCalculationGuard, finishCalculation } from "./calculationGuard";

describe("CalculationGuard", () => {
  it("numbers calculations from 1 and refuses a second one while the first runs", () => {
    const guard = createCalculationGuard();
    expect(beginCalculation(guard)).toBe(1);
    expect(beginCalculation(guard)).toBeNull();
    expect(guard).toEqual({ latestId: 1, activeId: 1, loading: true });
    expect(finishCalculation(guard, 1)).toBe(true);
    expect(guard).toEqual({ latestId: 1, activeId: null, loading: false });
    expect(beginCalculation(guard)).toBe(2);
  });

  it("after an abort during the first calculation, uses 3 next and rejects the answer of 1", () => {
    const guard = createCalculationGuard();
    expect(beginCalculation(guard)).toBe(1);
    expect(abortCalculation(guard)).toBe(1);
    expect(guard).toEqual({ latestId: 2, activeId: null, loading: false });
    expect(beginCalculation(guard)).toBe(3);
    expect(finishCalculation(guard, 1)).toBe(false);
    expect(guard).toEqual({ latestId: 3, activeId: 3, loading: true });
    expect(finishCalculation(guard, 3)).toBe(true);
  });

  it("moves the ids on when aborting with nothing running, and gives back no id", () => {
    const guard = createCalculationGuard();
    expect(abortCalculation(guard)).toBeNull();
    expect(abortCalculation(guard)).toBeNull();
    expect(beginCalculation(guard)).toBe(3);
  });
});
