/**
 * The rows of the entry table, asked of the core a window at a time: those in view and some on either side, again
 * whenever the results change (a verification under way) or the view moves past what was sent. One request is out at
 * a time; when it answers, the latest wish is asked for if it differs. What was sent stays shown until the answer
 * that replaces it comes, so rows do not flicker while they update.
 */
import { useEffect, useRef, useState } from "react";
import { checksumListRows } from "../../commands/client";
import { normaliseRows, type EntryRow, type RowSegment, type StatusCounts } from "../../checksums";

/** What decides which rows are shown: the list and the filters. */
export interface RowView {
  listId: number;
  onlyProblems: boolean;
  nameFilter: string;
  ignoreMissing: boolean;
}

export interface FetchedRows {
  view: RowView;
  /** The kinds of rows in order, with their counts: what the table's layout is made of. */
  segments: readonly RowSegment[];
  /** The rows sent, each with its place among the rows shown. */
  rows: readonly { position: number; row: EntryRow }[];
}

/** Rows asked for beyond either end of the view, so that a short scroll finds them there. */
export const ROW_MARGIN = 40;
/** The most rows the core sends at once. */
const MAX_ROWS = 1000;

interface Wish {
  view: RowView;
  counts: StatusCounts;
  start: number;
  end: number;
}

function sameView(a: RowView, b: RowView): boolean {
  return (
    a.listId === b.listId &&
    a.onlyProblems === b.onlyProblems &&
    a.nameFilter === b.nameFilter &&
    a.ignoreMissing === b.ignoreMissing
  );
}

/** Whether `sent`, asked for `asked`, answers `wish`. */
function answers(sent: FetchedRows, asked: Wish, wish: Wish): boolean {
  if (!sameView(sent.view, wish.view) || asked.counts !== wish.counts) return false;
  const total = sent.segments.reduce((sum, segment) => sum + segment.count, 0);
  const from = sent.rows.length === 0 ? asked.start : sent.rows[0].position;
  const to = sent.rows.length === 0 ? asked.start : sent.rows[sent.rows.length - 1].position + 1;
  return from <= wish.start && to >= Math.min(wish.end, total);
}

/**
 * The rows for `view`, within `window` (positions among the rows shown); null until the core's first answer for the
 * list. `counts` stands for the results: a new value asks for the rows again.
 */
export function useEntryRows(view: RowView, counts: StatusCounts, window: { start: number; end: number }): FetchedRows | null {
  const [fetched, setFetched] = useState<{ rows: FetchedRows; asked: Wish } | null>(null);
  const wish = useRef<Wish>({ view, counts, ...window });
  const latest = useRef(fetched);
  const busy = useRef(false);
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    wish.current = { view, counts, start: window.start, end: window.end };
    const ask = () => {
      const wanted = wish.current;
      const have = latest.current;
      if (busy.current || (have !== null && answers(have.rows, have.asked, wanted))) return;
      busy.current = true;
      const first = Math.max(0, wanted.start - ROW_MARGIN);
      const count = Math.min(MAX_ROWS, Math.max(0, wanted.end - first) + ROW_MARGIN);
      const { listId, nameFilter, onlyProblems, ignoreMissing } = wanted.view;
      checksumListRows(listId, { first, count, nameFilter, onlyProblems, ignoreMissing })
        .then((answer) => {
          const page = normaliseRows(answer);
          if (!mounted.current) return;
          // An answer for another list (the core holds a newer one) waits for the page to learn of it.
          if (page === null || page.listId !== wanted.view.listId) return;
          const rows: FetchedRows = {
            view: wanted.view,
            segments: page.segments,
            rows: page.rows.map((row, offset) => ({ position: first + offset, row })),
          };
          latest.current = { rows, asked: wanted };
          setFetched(latest.current);
        })
        .catch(() => {
          // Asked again when the view or the results change.
        })
        .finally(() => {
          busy.current = false;
          if (mounted.current && wish.current !== wanted) ask();
        });
    };
    ask();
  }, [view, counts, window.start, window.end]);

  return fetched !== null && fetched.rows.view.listId === view.listId ? fetched.rows : null;
}
