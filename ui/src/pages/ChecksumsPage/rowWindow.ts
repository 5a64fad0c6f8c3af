/**
 * Which rows of a long list to draw, and where. Only the rows in view (and a few on either side) are drawn, each
 * placed absolutely in a box as tall as all rows together, so that the scroll bar behaves as for the whole list.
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
  /** Where row `start` sits in that box; each following row sits one row height lower. */
  firstTop: number;
}

/** Well under every engine's limit. */
export const MAX_ROWS_HEIGHT = 8_000_000;

export function rowWindow(
  scrollTop: number,
  viewportHeight: number,
  rowHeight: number,
  rowCount: number,
  overscan: number,
  maxHeight = MAX_ROWS_HEIGHT,
): RowWindow {
  const fullHeight = rowCount * rowHeight;
  const height = Math.min(fullHeight, maxHeight);
  const scrollRange = Math.max(0, height - viewportHeight);
  const scrolled = Math.min(Math.max(0, Number.isFinite(scrollTop) ? scrollTop : 0), scrollRange);
  // The scaled position in the full list: the same share of the way through it as `scrolled` is of the box.
  const virtualTop = scrollRange === 0 ? 0 : (scrolled / scrollRange) * Math.max(0, fullHeight - viewportHeight);
  const start = Math.max(0, Math.floor(virtualTop / rowHeight) - overscan);
  const end = Math.min(rowCount, Math.ceil((virtualTop + viewportHeight) / rowHeight) + overscan);
  return { start, end, height, firstTop: scrolled + start * rowHeight - virtualTop };
}
