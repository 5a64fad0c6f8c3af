import { useLayoutEffect, useState, type RefObject } from "react";

// A text this long fills the most rows at any window width (it would take over 3 000 characters a row to
// need fewer than six), so it is not measured. Measuring lays the whole text out, and for a pasted text of
// megabytes that takes the web view many seconds each time.
const ALWAYS_FULL_LENGTH = 20_000;

function lineBreaksUpTo(text: string, limit: number): number {
  let count = 0;
  for (let at = text.indexOf("\n"); at !== -1 && count < limit; at = text.indexOf("\n", at + 1)) count += 1;
  return count;
}

function pixels(value: string): number {
  const parsed = Number.parseFloat(value);
  return Number.isFinite(parsed) ? parsed : 0;
}

// Sets the rows: the element is the page's own text area, which this hook sizes by hand.
function showRows(field: HTMLTextAreaElement, rows: number) {
  field.rows = rows;
}

// The rows the field's text needs: with the fewest rows set, the part of the scroll height beyond the padding is
// the height of the laid-out text.
function measureRows(field: HTMLTextAreaElement, minRows: number): number {
  showRows(field, minRows);
  const style = window.getComputedStyle(field);
  const lineHeight = pixels(style.lineHeight) || pixels(style.fontSize) * 1.2;
  if (lineHeight <= 0) return minRows;
  const textHeight = field.scrollHeight - pixels(style.paddingTop) - pixels(style.paddingBottom);
  return Math.ceil(textHeight / lineHeight - 0.01);
}

/**
 * Lets a text area grow with its text from `minRows` to `maxRows` rows; beyond that it scrolls. The rows are set on
 * the element itself, measured again when the text or the field's width changes, and never for long texts.
 */
export function useGrowingRows(
  area: RefObject<HTMLTextAreaElement | null>,
  text: string,
  minRows: number,
  maxRows: number,
): void {
  const [width, setWidth] = useState(0);

  useLayoutEffect(() => {
    const field = area.current;
    if (field === null || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setWidth(field.clientWidth));
    observer.observe(field);
    return () => observer.disconnect();
  }, [area]);

  useLayoutEffect(() => {
    const field = area.current;
    if (field === null) return;
    const certainlyFull = text.length >= ALWAYS_FULL_LENGTH || lineBreaksUpTo(text, maxRows) >= maxRows;
    const needed = certainlyFull ? maxRows : measureRows(field, minRows);
    showRows(field, Math.min(maxRows, Math.max(minRows, needed)));
  }, [area, text, width, minRows, maxRows]);
}
