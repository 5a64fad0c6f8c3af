import { Badge, Box, Text, type MantineColor } from "@mantine/core";
import { memo, useLayoutEffect, useMemo, useRef, useState, type CSSProperties } from "react";
import { isProblem, type EntryResult, type EntryStatus, type ListEntry } from "../../checksums";
import { fillMessage } from "../../i18n/placeholders";
import type { Messages } from "../../i18n";
import { formatHashCase } from "../../results";
import { useHashDisplay, useLocale } from "../../settings";
import { rowWindow } from "./rowWindow";

/** Every row has this height, so that a row's place follows from its position alone. */
export const ROW_HEIGHT = 44;
const HEADER_HEIGHT = 36;
/** The height of the rows in view at most; shorter lists take only what they need. */
export const VIEWPORT_HEIGHT = 352;
const OVERSCAN = 4;

const COLUMNS: CSSProperties = {
  display: "grid",
  gridTemplateColumns: "96px minmax(0, 3fr) 104px minmax(0, 3fr)",
  columnGap: "var(--mantine-spacing-sm)",
  alignItems: "center",
  paddingInline: "var(--mantine-spacing-xs)",
  borderBottom: "1px solid var(--mantine-color-default-border)",
  boxSizing: "border-box",
};

const STATUS_COLOURS: Readonly<Record<EntryStatus, MantineColor>> = {
  ok: "green",
  failed: "red",
  missing: "orange",
  error: "red",
};

export function statusLabel(t: Messages, status: EntryStatus): string {
  const labels: Record<EntryStatus, string> = {
    ok: t.statusOk,
    failed: t.statusFailed,
    missing: t.statusMissing,
    error: t.statusError,
  };
  return labels[status];
}

export interface EntryTableProps {
  entries: readonly ListEntry[];
  /** Results by entry index; a hole is an entry not verified (yet). */
  results: readonly (EntryResult | undefined)[];
  /** A verification is under way: entries without a result are waiting for one. */
  running: boolean;
  /** Shows only entries whose result is a problem. */
  onlyProblems: boolean;
  /** Missing files are no problem: the verdict leaves them out. */
  ignoreMissing: boolean;
}

interface EntryRowProps {
  entry: ListEntry;
  result: EntryResult | undefined;
  running: boolean;
  /** 1-based position among the rows shown, the header being row 1. */
  rowIndex: number;
  top: number;
}

const EntryRow = memo(function EntryRow({ entry, result, running, rowIndex, top }: EntryRowProps) {
  const { t } = useLocale();
  const { uppercaseHashes } = useHashDisplay();
  const expected = formatHashCase(entry.expected, uppercaseHashes);
  let detail: { text: string; colour: MantineColor } | null = null;
  if (result?.status === "failed" && result.actual !== null) {
    detail = { text: fillMessage(t.actualHashLine, { x: formatHashCase(result.actual, uppercaseHashes) }), colour: "red" };
  } else if ((result?.status === "missing" || result?.status === "error") && result.error !== null) {
    detail = { text: result.error, colour: "orange" };
  }
  return (
    <div role="row" aria-rowindex={rowIndex} style={{ ...COLUMNS, position: "absolute", top, left: 0, right: 0, height: ROW_HEIGHT }}>
      <div role="cell">
        {result !== undefined ? (
          <Badge color={STATUS_COLOURS[result.status]} variant="light" tt="none">
            {statusLabel(t, result.status)}
          </Badge>
        ) : (
          running && (
            <Text size="xs" c="dimmed">
              {t.statusWaiting}
            </Text>
          )
        )}
      </div>
      <div role="cell">
        <Text size="sm" truncate title={entry.name}>
          {entry.name}
        </Text>
      </div>
      <div role="cell">
        <Text size="xs" truncate>
          {result?.algorithm ?? entry.algorithms.join(" / ")}
        </Text>
      </div>
      <div role="cell">
        <Text size="xs" ff="monospace" truncate title={expected}>
          {detail === null || result?.status !== "failed" ? expected : fillMessage(t.expectedHashLine, { x: expected })}
        </Text>
        {detail !== null && (
          <Text size="xs" ff={result?.status === "failed" ? "monospace" : undefined} c={detail.colour} truncate title={detail.text}>
            {detail.text}
          </Text>
        )}
      </div>
    </div>
  );
});

/**
 * The entries of a list with their results, as a table that draws only the rows in view: a list of a hundred
 * thousand entries costs no more to show, or to update while the results come in, than one of twenty.
 */
export function EntryTable({ entries, results, running, onlyProblems, ignoreMissing }: EntryTableProps) {
  const { t } = useLocale();
  const scroller = useRef<HTMLDivElement>(null);
  // The scroll position belongs to the rows it was taken over: another list or filter starts at the top.
  const [scrolled, setScrolled] = useState({ entries, onlyProblems, top: 0 });
  const scrollTop = scrolled.entries === entries && scrolled.onlyProblems === onlyProblems ? scrolled.top : 0;

  // The entry index of each row shown; null when every entry is shown, in list order.
  const shown = useMemo(() => {
    if (!onlyProblems) return null;
    const indices: number[] = [];
    for (let index = 0; index < entries.length; index += 1) if (isProblem(results[index], ignoreMissing)) indices.push(index);
    return indices;
  }, [onlyProblems, entries, results, ignoreMissing]);
  const rowCount = shown === null ? entries.length : shown.length;

  useLayoutEffect(() => {
    if (scroller.current !== null) scroller.current.scrollTop = 0;
  }, [onlyProblems, entries]);

  if (rowCount === 0) {
    return (
      <Text size="sm" c="dimmed">
        {onlyProblems ? t.noProblems : t.noEntries}
      </Text>
    );
  }

  const viewportHeight = Math.min(VIEWPORT_HEIGHT, rowCount * ROW_HEIGHT);
  const view = rowWindow(scrollTop, viewportHeight, ROW_HEIGHT, rowCount, OVERSCAN);
  const rows = [];
  for (let position = view.start; position < view.end; position += 1) {
    const index = shown === null ? position : shown[position];
    rows.push(
      <EntryRow
        key={index}
        entry={entries[index]}
        result={results[index]}
        running={running}
        rowIndex={position + 2}
        top={view.firstTop + (position - view.start) * ROW_HEIGHT}
      />,
    );
  }

  return (
    <Box
      ref={scroller}
      role="table"
      aria-label={t.listEntries}
      aria-rowcount={rowCount + 1}
      tabIndex={0}
      onScroll={(event) => setScrolled({ entries, onlyProblems, top: event.currentTarget.scrollTop })}
      style={{
        height: HEADER_HEIGHT + viewportHeight,
        overflowY: "auto",
        border: "1px solid var(--mantine-color-default-border)",
        borderRadius: "var(--mantine-radius-default)",
      }}
    >
      <div role="rowgroup" style={{ position: "sticky", top: 0, zIndex: 1, background: "var(--mantine-color-body)" }}>
        <div role="row" aria-rowindex={1} style={{ ...COLUMNS, height: HEADER_HEIGHT }}>
          {[t.columnStatus, t.columnName, t.algorithm, t.columnHash].map((title) => (
            <Text key={title} role="columnheader" size="sm" fw={600} truncate>
              {title}
            </Text>
          ))}
        </div>
      </div>
      <div role="rowgroup" style={{ position: "relative", height: view.height }}>
        {rows}
      </div>
    </Box>
  );
}
