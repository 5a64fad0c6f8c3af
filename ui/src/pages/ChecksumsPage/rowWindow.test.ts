import { describe, expect, it } from "vitest";
import { rowWindow } from "./rowWindow";

const ROW = 40;
const VIEW = 400;
const OVERSCAN = 2;

/** Where each drawn row sits in the view: its top minus the scroll position. */
function placesInView(scrollTop: number, rowCount: number, maxHeight?: number) {
  const view = rowWindow(scrollTop, VIEW, ROW, rowCount, OVERSCAN, maxHeight);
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
    expect(rowWindow(scrollTop, VIEW, ROW, rowCount, OVERSCAN)).toEqual(expected);
  });

  it("draws a few dozen rows of a hundred thousand, wherever the view is", () => {
    for (const scrollTop of [0, 1234567, 3_999_600]) {
      const { start, end } = rowWindow(scrollTop, VIEW, ROW, 100_000, OVERSCAN);
      expect(end - start).toBeLessThanOrEqual(VIEW / ROW + 2 * OVERSCAN + 1);
    }
  });

  describe("beyond the height a browser lays out", () => {
    const ROWS = 1_000_000; // 40 million pixels at full height
    const MAX = 1_000_000;

    it("keeps the box at the limit", () => {
      expect(rowWindow(0, VIEW, ROW, ROWS, OVERSCAN, MAX).height).toBe(MAX);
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
