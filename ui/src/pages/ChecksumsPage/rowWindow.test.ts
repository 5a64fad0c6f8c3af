import { describe, expect, it } from "vitest";
import { rowWindow, segmentedRows } from "./rowWindow";

const uniformRows = (height: number, count: number) => segmentedRows([{ count, height }]);
// Each row a run of its own, which places them as rows of any heights.
const rowsOfHeights = (heights: readonly number[]) => segmentedRows(heights.map((height) => ({ count: 1, height })));

const ROW = 40;
const VIEW = 400;
const OVERSCAN = 2;

/** Where each drawn row sits in the view: its top minus the scroll position. */
function placesInView(scrollTop: number, rowCount: number, maxHeight?: number) {
  const view = rowWindow(scrollTop, VIEW, uniformRows(ROW, rowCount), OVERSCAN, maxHeight);
  const scrolled = Math.min(scrollTop, view.height - VIEW);
  return { view, place: (row: number) => view.firstTop + (row - view.start) * ROW - scrolled };
}

describe("rowWindow", () => {
  it.each([
    ["at the top", 0, 100, { start: 0, end: 12, height: 4000, firstTop: 0 }],
    ["part-way, with the rows around the view", 1000, 100, { start: 23, end: 37, height: 4000, firstTop: 920 }],
    ["at the end", 3600, 100, { start: 88, end: 100, height: 4000, firstTop: 3520 }],
    ["past the end, as at the end", 9999, 100, { start: 88, end: 100, height: 4000, firstTop: 3520 }],
    ["with fewer rows than the view holds", 0, 3, { start: 0, end: 3, height: 120, firstTop: 0 }],
    ["with no rows", 0, 0, { start: 0, end: 0, height: 0, firstTop: 0 }],
  ])("draws the rows in view %s", (_name, scrollTop, rowCount, expected) => {
    expect(rowWindow(scrollTop, VIEW, uniformRows(ROW, rowCount), OVERSCAN)).toEqual(expected);
  });

  it("draws a few dozen rows of a hundred thousand, wherever the view is", () => {
    for (const scrollTop of [0, 1234567, 3_999_600]) {
      const { start, end } = rowWindow(scrollTop, VIEW, uniformRows(ROW, 100_000), OVERSCAN);
      expect(end - start).toBeLessThanOrEqual(VIEW / ROW + 2 * OVERSCAN + 1);
    }
  });

  describe("beyond the height a browser lays out", () => {
    const ROWS = 1_000_000; // 40 million pixels at full height
    const MAX = 1_000_000;

    it("keeps the box at the limit", () => {
      expect(rowWindow(0, VIEW, uniformRows(ROW, ROWS), OVERSCAN, MAX).height).toBe(MAX);
    });

    it.each([
      ["the first row at the top", 0, 0],
      ["the last row at the end", MAX - VIEW, ROWS - 1],
      ["the middle row half-way", (MAX - VIEW) / 2, ROWS / 2 - 5],
    ])("scales the scroll position: %s", (_name, scrollTop, row) => {
      const { view, place } = placesInView(scrollTop, ROWS, MAX);
      expect(row).toBeGreaterThanOrEqual(view.start);
      expect(row).toBeLessThan(view.end);
      const top = place(row);
      expect(top).toBeGreaterThanOrEqual(0);
      expect(top + ROW).toBeLessThanOrEqual(VIEW);
    });

    it("fills the view without gaps after any scroll", () => {
      for (const scrollTop of [1, 333, 123457, 500000.5, MAX - VIEW - 1]) {
        const { view, place } = placesInView(scrollTop, ROWS, MAX);
        expect(place(view.start)).toBeLessThanOrEqual(0);
        expect(place(view.end - 1) + ROW).toBeGreaterThanOrEqual(VIEW);
      }
    });
  });
});

describe("rows of different heights", () => {
  // Rows of 52 pixels, every seventh one of 106 (a failed entry with two wrapped hashes).
  const heights = Array.from({ length: 10_000 }, (_, index) => (index % 7 === 3 ? 106 : 52));
  const layout = rowsOfHeights(heights);
  const tops = [0];
  for (const height of heights) tops.push(tops[tops.length - 1] + height);

  it("places each row below the one before", () => {
    expect([layout.top(0), layout.top(3), layout.top(4), layout.top(10_000)]).toEqual([0, 156, 262, tops[10_000]]);
  });

  it.each([0, 1, 155, 156, 157, 261, 262, tops[5000] - 1, tops[5000], tops[10_000] - 1])("finds the row at %i", (y) => {
    const row = layout.rowAt(y);
    expect(layout.top(row)).toBeLessThanOrEqual(y);
    expect(layout.top(row + 1)).toBeGreaterThan(y);
  });

  it("fills the view without gaps wherever it is scrolled, drawing a few dozen rows", () => {
    for (const scrollTop of [0, 157, 5000.5, tops[5000], tops[10_000] - VIEW - 1, tops[10_000]]) {
      const view = rowWindow(scrollTop, VIEW, layout, OVERSCAN);
      const scrolled = Math.min(scrollTop, view.height - VIEW);
      const place = (row: number) => view.firstTop + layout.top(row) - layout.top(view.start) - scrolled;
      expect(place(view.start)).toBeLessThanOrEqual(0);
      expect(place(view.end - 1) + heights[view.end - 1]).toBeGreaterThanOrEqual(VIEW);
      expect(view.end - view.start).toBeLessThanOrEqual(VIEW / 52 + 2 * OVERSCAN + 1);
    }
  });

  it("keeps the scaled scroll position of a box past the limit", () => {
    const max = 100_000;
    const view = rowWindow(max - VIEW, VIEW, layout, OVERSCAN, max);
    expect(view.height).toBe(max);
    expect(view.end).toBe(10_000);
    const scrolled = max - VIEW;
    expect(view.firstTop + layout.top(9_999) - layout.top(view.start) - scrolled + heights[9_999]).toBeCloseTo(VIEW);
  });

  it("draws nothing for no rows", () => {
    expect(rowWindow(0, VIEW, rowsOfHeights([]), OVERSCAN)).toEqual({ start: 0, end: 0, height: 0, firstTop: 0 });
  });
});

describe("runs of rows", () => {
  it("places each row after the runs before it, and finds the row under any height", () => {
    const layout = segmentedRows([
      { count: 2, height: 60 },
      { count: 0, height: 10 },
      { count: 3, height: 40 },
    ]);
    expect(layout.count).toBe(5);
    expect([0, 1, 2, 3, 4, 5].map((index) => layout.top(index))).toEqual([0, 60, 120, 160, 200, 240]);
    expect([0, 59, 60, 119, 120, 159, 239].map((y) => layout.rowAt(y))).toEqual([0, 0, 1, 1, 2, 2, 4]);
  });
});
