import { Menu } from "@mantine/core";
import { IconCopy, IconFileText, IconHash } from "@tabler/icons-react";
import { useCallback, useRef, type KeyboardEvent, type ReactNode } from "react";
import { actualHashOf, gnuChecksumLine, type EntryResult, type ListEntry } from "../../checksums";
import { clipboardFailureText, writeClipboardText } from "../../clipboard";
import { formatHashCase } from "../../results";
import { useHashDisplay, useLocale } from "../../settings";

/** Where a row's menu was asked for, and for which entry. */
export interface EntryMenuRequest {
  /** Tells requests apart, so that each one opens a fresh menu. */
  request: number;
  /** The entry's index in the list. */
  index: number;
  x: number;
  y: number;
  /** Where the focus goes back to when the menu closes: the row's button or the focused part of the row. */
  returnTo: HTMLElement | null;
}

export interface EntryMenuProps {
  /** The open menu's request; null while it is closed. */
  request: EntryMenuRequest | null;
  entry: ListEntry | null;
  result: EntryResult | undefined;
  onClose: () => void;
  /** Receives a failed copy's text. */
  onError: (text: string) => void;
}

const MENU_WIDTH = 220;
// How far into a row a menu asked for from the keyboard opens, at most.
const KEYBOARD_INSET = 24;

/** The keys that ask for a context menu, as for the app's other menus: the Menu key, and Shift+F10. */
export function isMenuKey(event: KeyboardEvent): boolean {
  if (event.key === "ContextMenu") return true;
  return event.key === "F10" && event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey;
}

/** Where a menu asked for from the keyboard for `element` opens: a little inside its top-left corner. */
export function keyboardPoint(element: Element): { x: number; y: number } {
  const box = element.getBoundingClientRect();
  return {
    x: Math.round(box.left + Math.min(box.width / 2, KEYBOARD_INSET)),
    y: Math.round(box.top + Math.min(box.height / 2, KEYBOARD_INSET)),
  };
}

interface Item {
  key: string;
  label: string;
  icon: ReactNode;
  text: string;
}

/**
 * A row's own menu: copies the entry's name, its expected hash, the actual hash of a failed entry (not of one outside
 * the list's folder), or the entry as a line of a GNU list. Hashes are copied in the case they are shown in. The arrow keys move between the items, Enter
 * presses one, Escape closes the menu, and the focus goes back where the menu was asked for.
 */
export function EntryMenu({ request, entry, result, onClose, onError }: EntryMenuProps) {
  const { t } = useLocale();
  const { uppercaseHashes } = useHashDisplay();
  const dropdown = useRef<HTMLDivElement>(null);

  const close = useCallback(() => {
    const restore = request?.returnTo ?? null;
    onClose();
    if (restore === null || !restore.isConnected) return;
    // A click elsewhere has put the focus where the user wanted it; only a focus left in the menu, or lost, goes back.
    const focused = document.activeElement;
    if (focused === null || focused === document.body || dropdown.current?.contains(focused) === true) {
      restore.focus({ preventScroll: true });
    }
  }, [request, onClose]);

  if (request === null || entry === null) return null;
  const expected = formatHashCase(entry.expected, uppercaseHashes);
  const computed = actualHashOf(entry, result);
  const actual = computed === null ? null : formatHashCase(computed, uppercaseHashes);
  const items: Item[] = [
    { key: "name", label: t.copyName, icon: <IconCopy size={14} />, text: entry.name },
    { key: "expected", label: t.copyExpectedHash, icon: <IconHash size={14} />, text: expected },
    ...(actual === null ? [] : [{ key: "actual", label: t.copyActualHash, icon: <IconHash size={14} />, text: actual }]),
    { key: "line", label: t.copyChecksumLine, icon: <IconFileText size={14} />, text: gnuChecksumLine(expected, entry.name) },
  ];

  const copy = (text: string) => {
    close();
    writeClipboardText(text).catch((failure: unknown) => onError(clipboardFailureText(failure, t)));
  };

  return (
    <Menu
      key={request.request}
      opened
      onChange={(opened) => {
        if (!opened) close();
      }}
      width={MENU_WIDTH}
      position="bottom-start"
      offset={0}
      returnFocus={false}
      // The key that opened the menu is still being handled when the menu starts to watch the page: it must not count
      // as a key pressed elsewhere, which closes a menu. With the focus in the menu no other key can be.
      clickOutsideEvents={["mousedown", "touchstart"]}
      shadow="md"
    >
      <Menu.Target>
        {/* The menu is named after the entry it acts on, through this anchor. */}
        <span
          aria-hidden
          aria-label={entry.name}
          style={{ position: "fixed", left: request.x, top: request.y, width: 0, height: 0 }}
        />
      </Menu.Target>
      {/* A request for a menu over this one (the Menu key on an item) brings up no other. */}
      <Menu.Dropdown ref={dropdown} onContextMenu={(event) => event.preventDefault()}>
        {items.map(({ key, label, icon, text }) => (
          <Menu.Item key={key} leftSection={icon} onClick={() => copy(text)}>
            {label}
          </Menu.Item>
        ))}
      </Menu.Dropdown>
    </Menu>
  );
}
