/**
 * Which rows of a long list to draw, and where. Only the rows in view (and a few on either side) are drawn, each
 * placed absolutely in a box as tall as all rows together, so that the scroll bar behaves as for the whole list.
 * Rows may differ in height: a `RowLayout` tells where each one starts.
 *
 * Browsers lay out boxes only up to some height (WebKit about 33 million pixels, Firefox about 17 million). Past
 * `maxHeight` the box keeps that height and the scroll position is scaled: the share of the way scrolled picks the
 * row in view, and the drawn rows are shifted so that they still fill the view without gaps.
 */
export interface RowWindow {
  /** The first row drawn. */
  start: number;
  /** One past the last row drawn. */
  end: number;
  /** The height of the box holding the rows. */
  height: number;
  /** Where row `start` sits in that box; each following row sits below the one before, as the layout places them. */
  firstTop: number;
}

/** Where the rows of a list start. */
export interface RowLayout {
  readonly count: number;
  /** The top of row `index` in the full list, 0 for the first; `top(count)` is the height of every row together. */
  top(index: number): number;
  /** The row that holds the height `y` of the full list (0 <= y < `top(count)`). */
  rowAt(y: number): number;
}

/** Runs of rows, each of one height, in order. */
export function segmentedRows(segments: readonly { count: number; height: number }[]): RowLayout {
  const starts = [0];
  const tops = [0];
  for (const { count, height } of segments) {
    starts.push(starts[starts.length - 1] + count);
    tops.push(tops[tops.length - 1] + count * height);
  }
  const count = starts[starts.length - 1];
  // The run that holds row `index` (or height `y`): the last whose start is at or before it.
  const runOf = (bounds: readonly number[], value: number) => {
    let run = 0;
    while (run + 1 < segments.length && bounds[run + 1] <= value) run += 1;
    return run;
  };
  return {
    count,
    top: (index) => {
      if (index >= count) return tops[tops.length - 1];
      const run = runOf(starts, index);
      return tops[run] + (index - starts[run]) * segments[run].height;
    },
    rowAt: (y) => {
      if (count === 0) return 0;
      const run = runOf(tops, y);
      const within = Math.floor((y - tops[run]) / segments[run].height);
      return Math.min(count - 1, Math.max(0, starts[run] + Math.min(within, segments[run].count - 1)));
    },
  };
}

/** Well under every engine's limit. */
export const MAX_ROWS_HEIGHT = 8_000_000;

export function rowWindow(
  scrollTop: number,
  viewportHeight: number,
  layout: RowLayout,
  overscan: number,
  maxHeight = MAX_ROWS_HEIGHT,
): RowWindow {
  const { count } = layout;
  if (count === 0) return { start: 0, end: 0, height: 0, firstTop: 0 };
  const fullHeight = layout.top(count);
  const height = Math.min(fullHeight, maxHeight);
  const scrollRange = Math.max(0, height - viewportHeight);
  const scrolled = Math.min(Math.max(0, Number.isFinite(scrollTop) ? scrollTop : 0), scrollRange);
  // The scaled position in the full list: the same share of the way through it as `scrolled` is of the box.
  const virtualTop = scrollRange === 0 ? 0 : (scrolled / scrollRange) * Math.max(0, fullHeight - viewportHeight);
  const bottom = Math.min(fullHeight, virtualTop + viewportHeight);
  // The last row that starts above the bottom of the view.
  let last = layout.rowAt(bottom);
  if (last > 0 && layout.top(last) >= bottom) last -= 1;
  const start = Math.max(0, layout.rowAt(virtualTop) - overscan);
  const end = Math.min(count, last + 1 + overscan);
  return { start, end, height, firstTop: scrolled + layout.top(start) - virtualTop };
}
