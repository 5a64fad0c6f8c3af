/**
 * What an entry row shows under its name, and how tall the row is. Hashes are shown whole, wrapped at any digit, so
 * a row grows with its hashes: every line of a row has a fixed height, and how many lines a hash takes follows from
 * its length and how many digits of the monospace font fit across the hash cell. A row's height is then known
 * without drawing it, which the table needs to draw only the rows in view. The core sends only the rows in view; what
 * it says of the others is how many there are of each kind and the longest digest among them, so every row of a kind
 * is as tall as that digest makes the kind's tallest: a list mixing digests of several lengths leaves a gap under the
 * shorter ones, never a digit hidden.
 */
import { actualHashOf, type EntryResult, type ListEntry, type RowSegment } from "../../checksums";
import type { CoreText } from "../../commands/coreText";

/** The space above and below a row's lines, and its bottom border. */
export const ROW_PADDING = 6;
const ROW_BORDER = 1;
/** The line of the name, the status badge and the algorithm. */
export const NAME_LINE_HEIGHT = 22;
/** Each line of the hash cell. */
export const TEXT_LINE_HEIGHT = 18;

export interface HashCell {
  /**
   * The expected hash, or for a failed entry the expected and the actual hash, each with its label (the expected alone
   * for one outside the list's folder).
   */
  hashes: readonly { hash: string; labelled: "expected" | "actual" | null }[];
  /** The reason of an unreadable entry, on one line (a missing file's says no more than its status). */
  reason: CoreText | null;
}

export function hashCellOf(entry: ListEntry, result: EntryResult | undefined): HashCell {
  const actual = actualHashOf(entry, result);
  if (actual !== null) {
    return {
      hashes: [
        { hash: entry.expected, labelled: "expected" },
        { hash: actual, labelled: "actual" },
      ],
      reason: null,
    };
  }
  const reason = result?.status === "error" ? result.error : null;
  return { hashes: [{ hash: entry.expected, labelled: null }], reason };
}

/**
 * How many columns of a monospace font `text` takes. Characters from U+1100 on count as two, as the wide characters
 * of East Asian scripts take two: counting a few narrow ones among them as wide errs towards a line too many, which
 * leaves a gap, never towards a line too few, which would hide digits.
 */
export function textColumns(text: string): number {
  let columns = 0;
  for (const character of text) columns += (character.codePointAt(0) ?? 0) >= 0x1100 ? 2 : 1;
  return columns;
}

/** The lines that `columns` columns of text take in lines `lineColumns` wide, wrapped at any character; one at least. */
export function wrappedLines(columns: number, lineColumns: number): number {
  if (!Number.isFinite(lineColumns)) return 1;
  return Math.max(1, Math.ceil(columns / Math.max(1, lineColumns)));
}

/** The columns the label before an expected or an actual hash takes ("Expected: "). */
export interface LabelColumns {
  expected: number;
  actual: number;
}

/**
 * The lines of a hash cell that shows `hashes` (and a line of reason below them when `withReason`) in lines
 * `lineColumns` wide (Infinity while the width is not known).
 */
export function hashCellLines(
  hashes: HashCell["hashes"],
  withReason: boolean,
  labels: LabelColumns,
  lineColumns: number,
): number {
  let lines = withReason ? 1 : 0;
  for (const { hash, labelled } of hashes) {
    const label = labelled === null ? 0 : labels[labelled];
    lines += wrappedLines(label + hash.length, lineColumns);
  }
  return lines;
}

/** The height of a row whose hash cell has `lines` lines. */
export function rowHeight(lines: number): number {
  return 2 * ROW_PADDING + ROW_BORDER + NAME_LINE_HEIGHT + lines * TEXT_LINE_HEIGHT;
}

/**
 * The height of every row of a kind, that of its tallest row: failed rows show both hashes with their labels,
 * unreadable ones a reason.
 */
export function segmentRowHeight(segment: RowSegment, labels: LabelColumns, lineColumns: number): number {
  const digest = "0".repeat(segment.longestDigits);
  const hashes: HashCell["hashes"] =
    segment.group === "failed"
      ? [
          { hash: digest, labelled: "expected" },
          { hash: digest, labelled: "actual" },
        ]
      : [{ hash: digest, labelled: null }];
  return rowHeight(hashCellLines(hashes, segment.group === "error", labels, lineColumns));
}
