import { ActionIcon, Badge, Box, Progress, Stack, Text, VisuallyHidden, type MantineColor } from "@mantine/core";
import { IconDots } from "@tabler/icons-react";
import {
  memo,
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type CSSProperties,
  type KeyboardEvent,
  type MouseEvent,
  type RefObject,
} from "react";
import type {
  ActiveRead,
  EntryResult,
  EntryRow as Row,
  EntryStatus,
  ListEntry,
  RowSegment,
  StatusCounts,
} from "../../checksums";
import { shownCoreText } from "../../commands/coreText";
import { wholePercent } from "../../components/ProgressRow";
import { fillMessage } from "../../i18n/placeholders";
import type { Messages } from "../../i18n";
import { formatHashCase, formatPercent } from "../../results";
import { useHashDisplay, useLocale } from "../../settings";
import { EntryMenu, isMenuKey, keyboardPoint, type EntryMenuRequest } from "./EntryMenu";
import { hashCellOf, NAME_LINE_HEIGHT, ROW_PADDING, segmentRowHeight, TEXT_LINE_HEIGHT, textColumns, type LabelColumns } from "./entryRows";
import { MAX_ROWS_HEIGHT, rowWindow, segmentedRows } from "./rowWindow";
import { useEntryRows, type RowView } from "./useEntryRows";

const HEADER_HEIGHT = 32;
const BORDER = "1px solid var(--mantine-color-default-border)";
/** The height of the rows in view while the table has not been laid out (as in tests, where nothing is). */
export const UNMEASURED_VIEWPORT_HEIGHT = 352;
/** The table gives up no more of its height than this to the rest of the page (less when its rows take less). */
const MIN_TABLE_HEIGHT = 160;
const OVERSCAN = 4;
const NO_SEGMENTS: readonly RowSegment[] = [];
// The height of a row of one hash line, to guess how many rows fill the view before any is known.
const rowHeightGuess = 2 * ROW_PADDING + 1 + NAME_LINE_HEIGHT + TEXT_LINE_HEIGHT;
// Past this the rows are placed by the share scrolled (rowWindow), and a row's place moves with it anyway.
const MAX_ANCHORED_HEIGHT = MAX_ROWS_HEIGHT;
// The digits the ruler measures to learn how many fit across the hash cell.
const RULER_DIGITS = 32;

const GRID: CSSProperties = {
  display: "grid",
  gridTemplateColumns: "96px minmax(0, 1fr) 112px 28px",
  columnGap: "var(--mantine-spacing-sm)",
  paddingInline: "var(--mantine-spacing-xs)",
  boxSizing: "border-box",
};
// The name, the algorithm and the row's menu button on the first line; the hashes under the name and the algorithm.
const ROW_AREAS = '"status name algorithm menu" "status hash hash menu"';
const HEADER_AREAS = '"status name algorithm menu"';
const RULER_AREAS = '"status hash hash menu"';
const CELL: CSSProperties = { minWidth: 0 };
// The name, cut where it must, and the mark of a name outside the list's folder after it, kept whole.
const NAME_LINE: CSSProperties = { display: "flex", alignItems: "center", gap: "var(--mantine-spacing-xs)" };
// Whole hashes, broken at any digit.
const WRAPPED: CSSProperties = { wordBreak: "break-all", whiteSpace: "normal" };

export function statusLabel(t: Messages, status: EntryStatus): string {
  const labels: Record<EntryStatus, string> = {
    ok: t.statusOk,
    failed: t.statusFailed,
    missing: t.statusMissing,
    error: t.statusError,
  };
  return labels[status];
}

/** Missing files that the verdict leaves out are shown as not checked rather than as a warning. */
function statusColour(status: EntryStatus, ignoreMissing: boolean): MantineColor {
  if (status === "missing") return ignoreMissing ? "gray" : "orange";
  return status === "ok" ? "green" : "red";
}

export interface EntryTableProps {
  /** The list the core holds, whose rows the table asks for. */
  listId: number;
  /** How many entries have each result so far: when they change, the rows in view are asked for again. */
  counts: StatusCounts;
  /** A verification is under way: entries without a result are being read or waiting for their turn. */
  running: boolean;
  /** The entries being read at the moment. */
  active: readonly ActiveRead[];
  /** Shows only entries whose result is a problem. */
  onlyProblems: boolean;
  /** Shows only entries whose name holds this text, whatever the case. */
  nameFilter: string;
  /** Missing files are no problem: the verdict leaves them out. */
  ignoreMissing: boolean;
  /** Receives the text of a copy that failed. */
  onError: (text: string) => void;
}

type OpenMenu = (row: Row, point: { x: number; y: number }, returnTo: HTMLElement | null) => void;

interface EntryRowProps {
  row: Row;
  entry: ListEntry;
  result: EntryResult | undefined;
  /** The file of the entry as far as it has been read, while it is. */
  reading: ActiveRead | undefined;
  running: boolean;
  ignoreMissing: boolean;
  /** 1-based position among the rows shown, the header being row 1. */
  rowIndex: number;
  top: number;
  height: number;
  onMenu: OpenMenu;
}

function StatusCell({ result, reading, running, ignoreMissing }: Pick<EntryRowProps, "result" | "reading" | "running" | "ignoreMissing">) {
  const { locale, t } = useLocale();
  if (result !== undefined) {
    // A missing file's reason says no more than its status: it is there to hover over.
    return (
      <Badge
        color={statusColour(result.status, ignoreMissing)}
        variant="light"
        tt="none"
        title={result.status === "missing" && result.error !== null ? shownCoreText(t, result.error) : undefined}
      >
        {statusLabel(t, result.status)}
      </Badge>
    );
  }
  if (!running) return null;
  if (reading === undefined) {
    return (
      <Text size="xs" c="dimmed" lh={`${NAME_LINE_HEIGHT}px`}>
        {t.statusWaiting}
      </Text>
    );
  }
  const percent = wholePercent(reading.bytesTotal > 0 ? (reading.bytesDone / reading.bytesTotal) * 100 : 0);
  return (
    <Stack gap={4}>
      <Text size="xs" lh={`${TEXT_LINE_HEIGHT}px`}>
        {fillMessage(t.statusReading, { x: formatPercent(percent, locale) })}
      </Text>
      <Progress size="sm" value={percent} aria-hidden />
    </Stack>
  );
}

/** Says that the entry's name leads out of the list's folder, and why its computed hash is not shown. */
function OutsideMark() {
  const { t } = useLocale();
  return (
    <Badge
      color="orange"
      variant="outline"
      size="sm"
      tt="none"
      title={t.outsideListFolderHint}
      aria-description={t.outsideListFolderHint}
      style={{ flexShrink: 0 }}
    >
      {t.outsideListFolder}
    </Badge>
  );
}

const EntryRow = memo(function EntryRow(props: EntryRowProps) {
  const { row, entry, result, rowIndex, top, height, onMenu } = props;
  const { t } = useLocale();
  const { uppercaseHashes } = useHashDisplay();
  const cell = hashCellOf(entry, result);
  const reason = cell.reason === null ? null : shownCoreText(t, cell.reason);
  const labels = { expected: t.expectedHashLine, actual: t.actualHashLine };

  const onContextMenu = (event: MouseEvent<HTMLDivElement>) => {
    event.preventDefault();
    // The Menu key sends the request without a pointer position.
    const keyboard = event.clientX === 0 && event.clientY === 0;
    const target = event.target instanceof HTMLElement ? event.target : event.currentTarget;
    onMenu(row, keyboard ? keyboardPoint(target) : { x: event.clientX, y: event.clientY }, keyboard ? target : null);
  };
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (!isMenuKey(event)) return;
    event.preventDefault();
    const target = event.target instanceof HTMLElement ? event.target : event.currentTarget;
    onMenu(row, keyboardPoint(target), target);
  };
  const onButton = (event: MouseEvent<HTMLButtonElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    onMenu(row, { x: Math.round(box.left), y: Math.round(box.bottom) }, event.currentTarget);
  };

  return (
    <div
      role="row"
      aria-rowindex={rowIndex}
      onContextMenu={onContextMenu}
      onKeyDown={onKeyDown}
      style={{
        ...GRID,
        gridTemplateAreas: ROW_AREAS,
        gridTemplateRows: `${NAME_LINE_HEIGHT}px auto`,
        alignContent: "start",
        position: "absolute",
        top,
        left: 0,
        right: 0,
        height,
        paddingBlock: ROW_PADDING,
        borderBottom: BORDER,
        overflow: "hidden",
      }}
    >
      <div role="cell" style={{ ...CELL, gridArea: "status" }}>
        <StatusCell {...props} />
      </div>
      <div role="cell" style={{ ...CELL, ...NAME_LINE, gridArea: "name" }}>
        <Text size="sm" lh={`${NAME_LINE_HEIGHT}px`} truncate title={entry.name} style={CELL}>
          {entry.name}
        </Text>
        {entry.outside && <OutsideMark />}
      </div>
      <div role="cell" style={{ ...CELL, gridArea: "hash" }}>
        {cell.hashes.map(({ hash, labelled }) => {
          const shown = formatHashCase(hash, uppercaseHashes);
          return (
            <Text
              key={labelled ?? "hash"}
              size="xs"
              ff="monospace"
              lh={`${TEXT_LINE_HEIGHT}px`}
              c={labelled === "actual" ? "red" : undefined}
              style={WRAPPED}
            >
              {labelled === null ? shown : fillMessage(labels[labelled], { x: shown })}
            </Text>
          );
        })}
        {reason !== null && (
          <Text size="xs" lh={`${TEXT_LINE_HEIGHT}px`} c="orange" truncate title={reason}>
            {reason}
          </Text>
        )}
      </div>
      <div role="cell" style={{ ...CELL, gridArea: "algorithm" }}>
        <Text size="xs" lh={`${NAME_LINE_HEIGHT}px`} truncate title={entry.algorithms.join(" / ")}>
          {result?.algorithm ?? entry.algorithms.join(" / ")}
        </Text>
      </div>
      <div role="cell" style={{ gridArea: "menu" }}>
        <ActionIcon
          variant="subtle"
          color="gray"
          size="sm"
          aria-label={fillMessage(t.entryActions, { name: entry.name })}
          aria-haspopup="menu"
          onClick={onButton}
        >
          <IconDots size={16} />
        </ActionIcon>
      </div>
    </div>
  );
});

interface Measures {
  /** The height the rows have in view; null until the table has been laid out. */
  viewportHeight: number | null;
  /** How many digits fit on one line of the hash cell; Infinity until the table has been laid out. */
  lineColumns: number;
}

const UNMEASURED: Measures = { viewportHeight: null, lineColumns: Infinity };

/** The table's room for rows, and the digits a line of the hash cell holds, followed as the window is resized. */
function useMeasures(scroller: RefObject<HTMLDivElement | null>, ruler: RefObject<HTMLDivElement | null>, shown: boolean) {
  const [measures, setMeasures] = useState(UNMEASURED);
  useLayoutEffect(() => {
    const box = scroller.current;
    const cell = ruler.current;
    if (!shown || box === null || cell === null) return;
    const measure = () => {
      const digitWidth = (cell.firstElementChild?.getBoundingClientRect().width ?? 0) / RULER_DIGITS;
      const cellWidth = cell.getBoundingClientRect().width;
      // Digits that fill the line exactly still fit (the small allowance is for the division's rounding): a line
      // counted too short leaves a gap, but one counted too long would push a hash's last digits out of its row.
      const lineColumns = digitWidth > 0 && cellWidth > 0 ? Math.floor(cellWidth / digitWidth + 1e-6) : Infinity;
      const viewportHeight = box.clientHeight > HEADER_HEIGHT ? box.clientHeight - HEADER_HEIGHT : null;
      setMeasures((previous) =>
        previous.viewportHeight === viewportHeight && previous.lineColumns === lineColumns
          ? previous
          : { viewportHeight, lineColumns },
      );
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(box);
    observer.observe(cell);
    return () => observer.disconnect();
  }, [scroller, ruler, shown]);
  return measures;
}

function sameView(a: RowView, b: RowView): boolean {
  return a.listId === b.listId && a.onlyProblems === b.onlyProblems && a.nameFilter === b.nameFilter;
}

/** A row not sent yet: its place, empty. */
function PendingRow({ rowIndex, top, height }: { rowIndex: number; top: number; height: number }) {
  return (
    <div
      role="row"
      aria-rowindex={rowIndex}
      aria-busy
      style={{ position: "absolute", top, left: 0, right: 0, height, borderBottom: BORDER, boxSizing: "border-box" }}
    />
  );
}

/**
 * The entries of a list with their results, problems first, as a table that draws only the rows in view and asks the
 * core for only those: a list of a million entries costs the page no more to show, or to update while the results
 * come in, than one of twenty. It takes the height it is given, scrolling inside. Each row has its own menu, opened by
 * a right-click, by its button or from the keyboard.
 */
export function EntryTable(props: EntryTableProps) {
  const { listId, counts, running, active, onlyProblems, nameFilter, ignoreMissing, onError } = props;
  const { t } = useLocale();
  const scroller = useRef<HTMLDivElement>(null);
  const ruler = useRef<HTMLDivElement>(null);
  const view: RowView = useMemo(
    () => ({ listId, onlyProblems, nameFilter, ignoreMissing }),
    [listId, onlyProblems, nameFilter, ignoreMissing],
  );

  // The scroll position belongs to the rows it was taken over: another list or filter starts at the top.
  const [scrolled, setScrolled] = useState({ view, top: 0 });
  const scrollTop = sameView(scrolled.view, view) ? scrolled.top : 0;
  const [viewportGuess, setViewportGuess] = useState(UNMEASURED_VIEWPORT_HEIGHT);

  const labelColumns = useMemo<LabelColumns>(
    () => ({
      expected: textColumns(fillMessage(t.expectedHashLine, { x: "" })),
      actual: textColumns(fillMessage(t.actualHashLine, { x: "" })),
    }),
    [t],
  );
  const [asked, setAsked] = useState({ start: 0, end: 0 });
  const fetched = useEntryRows(view, counts, asked);
  const segments = fetched?.segments ?? NO_SEGMENTS;
  const rowCount = segments.reduce((sum, segment) => sum + segment.count, 0);
  const measures = useMeasures(scroller, ruler, rowCount > 0);
  const layout = useMemo(
    () =>
      segmentedRows(
        segments.map((segment) => ({
          count: segment.count,
          height: segmentRowHeight(segment, labelColumns, measures.lineColumns),
        })),
      ),
    [segments, labelColumns, measures.lineColumns],
  );
  const reading = useMemo(() => new Map(active.map((read) => [read.index, read])), [active]);

  const contentHeight = layout.top(rowCount);
  const viewportHeight = measures.viewportHeight ?? Math.min(viewportGuess, Math.max(contentHeight, 1));
  const shown = rowWindow(scrollTop, viewportHeight, layout, OVERSCAN);
  // The rows to ask for: those in view, or the first screenful while nothing is known.
  const wanted = fetched === null ? { start: 0, end: Math.ceil(viewportGuess / rowHeightGuess) } : shown;
  if (wanted.start !== asked.start || wanted.end !== asked.end) setAsked({ start: wanted.start, end: wanted.end });
  if (measures.viewportHeight !== null && measures.viewportHeight !== viewportGuess) setViewportGuess(measures.viewportHeight);

  // While the same rows are shown, the row at the top of the view stays there when rows above it come or go (a
  // problem brought to the top), unless the view is at the very top, where new problems are meant to be seen.
  const anchor = useRef<{ view: RowView; index: number; position: number } | null>(null);
  useLayoutEffect(() => {
    const box = scroller.current;
    if (box === null || fetched === null) return;
    const before = anchor.current;
    const top = box.scrollTop;
    const position = layout.count === 0 ? 0 : layout.rowAt(Math.min(top, Math.max(0, contentHeight - 1)));
    const atTop = fetched.rows.find((row) => row.position === position);
    anchor.current = atTop === undefined ? null : { view, index: atTop.row.index, position };
    if (before === null || !sameView(before.view, view) || top === 0 || contentHeight > MAX_ANCHORED_HEIGHT) return;
    const now = fetched.rows.find((row) => row.row.index === before.index);
    if (now === undefined || now.position === before.position) return;
    box.scrollTop = top + layout.top(now.position) - layout.top(before.position);
    anchor.current = { view, index: before.index, position: now.position };
    setScrolled({ view, top: box.scrollTop });
  }, [fetched, layout, view, contentHeight]);

  const [menu, setMenu] = useState<{ view: RowView; request: EntryMenuRequest; row: Row } | null>(null);
  const requests = useRef(0);
  const openMenu = useCallback<OpenMenu>(
    (row, point, returnTo) => {
      requests.current += 1;
      setMenu({ view, row, request: { request: requests.current, index: row.index, ...point, returnTo } });
    },
    [view],
  );
  const closeMenu = useCallback(() => setMenu(null), []);
  const openedMenu = menu !== null && menu.view.listId === view.listId ? menu : null;

  if (fetched !== null && rowCount === 0) {
    let empty = t.noEntries;
    if (nameFilter !== "") empty = t.noNameMatches;
    else if (onlyProblems) empty = t.noProblems;
    return (
      <Text size="sm" c="dimmed">
        {empty}
      </Text>
    );
  }

  const byPosition = new Map(fetched?.rows.map(({ position, row }) => [position, row]));
  const rows = [];
  for (let position = shown.start; position < shown.end; position += 1) {
    const row = byPosition.get(position);
    const top = shown.firstTop + layout.top(position) - layout.top(shown.start);
    const height = layout.top(position + 1) - layout.top(position);
    rows.push(
      row === undefined ? (
        <PendingRow key={`pending-${position}`} rowIndex={position + 2} top={top} height={height} />
      ) : (
        <EntryRow
          key={row.index}
          row={row}
          entry={row.entry}
          result={row.result}
          reading={reading.get(row.index)}
          running={running}
          ignoreMissing={ignoreMissing}
          rowIndex={position + 2}
          top={top}
          height={height}
          onMenu={openMenu}
        />
      ),
    );
  }
  // The border around the header and the rows.
  const tableHeight = HEADER_HEIGHT + shown.height + 2;
  return (
    <Box
      ref={scroller}
      role="table"
      aria-label={t.listEntries}
      aria-rowcount={rowCount + 1}
      aria-busy={fetched === null}
      tabIndex={0}
      onScroll={(event) => setScrolled({ view, top: event.currentTarget.scrollTop })}
      style={{
        height: tableHeight,
        flex: "0 1 auto",
        minHeight: Math.min(tableHeight, MIN_TABLE_HEIGHT),
        overflowY: "auto",
        overflowX: "hidden",
        border: BORDER,
        borderRadius: "var(--mantine-radius-default)",
      }}
    >
      <div role="rowgroup" style={{ position: "sticky", top: 0, zIndex: 1, background: "var(--mantine-color-body)" }}>
        <div
          role="row"
          aria-rowindex={1}
          style={{ ...GRID, gridTemplateAreas: HEADER_AREAS, alignItems: "center", height: HEADER_HEIGHT, borderBottom: BORDER }}
        >
          <Text role="columnheader" size="sm" fw={600} truncate style={{ gridArea: "status" }}>
            {t.columnStatus}
          </Text>
          <Text role="columnheader" size="sm" fw={600} truncate style={{ gridArea: "name" }}>
            {t.columnName}
          </Text>
          <VisuallyHidden role="columnheader">{t.columnHash}</VisuallyHidden>
          <Text role="columnheader" size="sm" fw={600} truncate style={{ gridArea: "algorithm" }}>
            {t.algorithm}
          </Text>
          <VisuallyHidden role="columnheader">{t.columnActions}</VisuallyHidden>
        </div>
      </div>
      <div aria-hidden style={{ ...GRID, gridTemplateAreas: RULER_AREAS, height: 0, overflow: "hidden", visibility: "hidden" }}>
        <div ref={ruler} style={{ ...CELL, gridArea: "hash" }}>
          <Text span size="xs" ff="monospace" style={{ whiteSpace: "nowrap" }}>
            {"0".repeat(RULER_DIGITS)}
          </Text>
        </div>
      </div>
      <div role="rowgroup" style={{ position: "relative", height: shown.height }}>
        {rows}
      </div>
      <EntryMenu
        request={openedMenu?.request ?? null}
        entry={openedMenu?.row.entry ?? null}
        result={openedMenu?.row.result}
        onClose={closeMenu}
        onError={onError}
      />
    </Box>
  );
}
