import { Menu } from "@mantine/core";
import { IconClipboard, IconCopy, IconListCheck } from "@tabler/icons-react";
import {
  useCallback,
  useEffect,
  useRef,
  useState,
  type KeyboardEvent as ReactKeyboardEvent,
  type MouseEvent as ReactMouseEvent,
  type ReactNode,
  type SyntheticEvent,
} from "react";
import { useLocale } from "../settings";
import { canReadClipboard } from "./clipboard";

export interface CopyPasteMenuProps {
  /** The content over which this menu replaces the system's context menu. */
  children: ReactNode;
  /** Offers Copy while given. */
  onCopy?: () => void;
  /**
   * The Copy item's label, naming what it copies ("Copy SHA-256").
   * @default the plain "Copy"
   */
  copyLabel?: string;
  /** Offers Copy all, after Copy, while given. */
  onCopyAll?: () => void;
  /** Offers Paste while given and the web view can read the clipboard. */
  onPaste?: () => void;
}

interface MenuPoint {
  /** Tells requests apart, so that each one opens a fresh menu. */
  request: number;
  x: number;
  y: number;
  /** Whether the clipboard could be read when the menu opened. */
  canPaste: boolean;
  /** Opened from the keyboard: the first item takes the focus, and the focus goes back when the menu closes. */
  keyboard: boolean;
}

const MENU_WIDTH = 160;
// How far into the content a menu requested from the keyboard opens, at most.
const KEYBOARD_INSET = 24;

// Input types whose system menu offers its own Paste.
const TEXT_INPUT_TYPES = new Set(["text", "search", "url", "tel", "email", "password", "number"]);

function isEditable(target: EventTarget): boolean {
  if (target instanceof HTMLTextAreaElement) return !target.disabled && !target.readOnly;
  if (target instanceof HTMLInputElement) {
    return TEXT_INPUT_TYPES.has(target.type) && !target.disabled && !target.readOnly;
  }
  if (!(target instanceof Element)) return false;
  const host = target.closest("[contenteditable]");
  return host !== null && host.getAttribute("contenteditable") !== "false";
}

/** The keys that ask for a context menu: the Menu key, and Shift+F10. */
function isMenuKey(event: ReactKeyboardEvent): boolean {
  if (event.key === "ContextMenu") return true;
  return event.key === "F10" && event.shiftKey && !event.ctrlKey && !event.altKey && !event.metaKey;
}

// A request from the keyboard carries no pointer position (it reads 0, 0): open a little inside the content's
// top-left corner instead, less far on controls too small for the full inset.
function keyboardPoint(box: DOMRect): { x: number; y: number } {
  return {
    x: Math.round(box.left + Math.min(box.width / 2, KEYBOARD_INSET)),
    y: Math.round(box.top + Math.min(box.height / 2, KEYBOARD_INSET)),
  };
}

// Pressing an item must not take the focus: a text field keeps its focus and selection for the paste.
function keepFocus(event: SyntheticEvent) {
  event.preventDefault();
}

/**
 * Replaces the system's context menu over `children` with Copy (and Copy all) and Paste. The system menu stays when
 * this one would be empty, and over an editable element when Paste is wanted but the clipboard cannot be read, so
 * that the system's own Paste remains. Keyboard copy and paste stay the web view's own.
 *
 * The Menu key and Shift+F10 open it for the focused element as a right-click does, with the focus on the first item:
 * the arrow keys move between the items, Enter presses one, Escape closes the menu, and the focus goes back to the
 * element (before the item's action, so that a paste lands at the field's caret).
 */
export function CopyPasteMenu({ children, onCopy, copyLabel, onCopyAll, onPaste }: CopyPasteMenuProps) {
  const { t } = useLocale();
  const [point, setPoint] = useState<MenuPoint | null>(null);
  const requests = useRef(0);
  const dropdown = useRef<HTMLDivElement>(null);
  // Where the focus goes back to when a menu opened from the keyboard closes.
  const returnTo = useRef<HTMLElement | null>(null);
  const open = point !== null;

  const close = useCallback(() => {
    const restore = returnTo.current;
    returnTo.current = null;
    setPoint(null);
    if (restore === null || !restore.isConnected) return;
    // A click elsewhere has put the focus where the user wanted it; only a focus left in the menu, or lost, goes back.
    const focused = document.activeElement;
    const lost = focused === null || focused === document.body;
    if (lost || (focused !== null && dropdown.current?.contains(focused) === true)) restore.focus({ preventScroll: true });
  }, []);

  useEffect(() => {
    if (!open) return;
    // Clicks on an item close the menu through the item, after its action has run.
    const onClick = (event: MouseEvent) => {
      if (!(event.target instanceof Node && dropdown.current?.contains(event.target))) close();
    };
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key === "Escape") close();
    };
    // Focus events do not bubble, but a capturing window listener would see every element's blur: listen at the
    // window itself and act only on its own, whose target is no node.
    const onBlur = (event: FocusEvent) => {
      if (!(event.target instanceof Node)) close();
    };
    // Captured, so that a new request is seen before it reaches its target, and scrolling of any element is seen.
    window.addEventListener("click", onClick, true);
    window.addEventListener("contextmenu", close, true);
    window.addEventListener("scroll", close, true);
    window.addEventListener("keydown", onKeyDown, true);
    window.addEventListener("blur", onBlur);
    return () => {
      window.removeEventListener("click", onClick, true);
      window.removeEventListener("contextmenu", close, true);
      window.removeEventListener("scroll", close, true);
      window.removeEventListener("keydown", onKeyDown, true);
      window.removeEventListener("blur", onBlur);
    };
  }, [open, close]);

  // A menu opened from the keyboard gives its first item the focus.
  useEffect(() => {
    if (point?.keyboard) dropdown.current?.querySelector<HTMLElement>('[role="menuitem"]')?.focus({ preventScroll: true });
  }, [point]);

  /** Opens the menu at the place asked for, if it has something to offer over `target`; true when it opened. */
  const request = (target: EventTarget, place: { x: number; y: number }, keyboard: boolean): boolean => {
    const canPaste = onPaste !== undefined && canReadClipboard();
    if (onCopy === undefined && onCopyAll === undefined && !canPaste) return false;
    if (onPaste !== undefined && !canPaste && isEditable(target)) return false;
    const focused = document.activeElement;
    returnTo.current = keyboard && focused instanceof HTMLElement && focused !== document.body ? focused : null;
    requests.current += 1;
    setPoint({ request: requests.current, x: place.x, y: place.y, canPaste, keyboard });
    return true;
  };

  const handleContextMenu = (event: ReactMouseEvent<HTMLDivElement>) => {
    // An inner menu has already answered this request.
    if (event.defaultPrevented) return;
    // React passes requests over the open menu up to here through its portal: they only close it.
    if (event.target instanceof Node && dropdown.current?.contains(event.target)) {
      event.preventDefault();
      return;
    }
    const fromKeyboard = event.clientX === 0 && event.clientY === 0;
    const place = fromKeyboard
      ? keyboardPoint(event.currentTarget.getBoundingClientRect())
      : { x: event.clientX, y: event.clientY };
    if (request(event.target, place, fromKeyboard)) event.preventDefault();
  };

  const handleKeyDown = (event: ReactKeyboardEvent<HTMLDivElement>) => {
    if (event.defaultPrevented || !isMenuKey(event)) return;
    // The menu's own keys come up here through its portal; they do not open another.
    if (event.target instanceof Node && dropdown.current?.contains(event.target)) return;
    const box = (event.target instanceof Element ? event.target : event.currentTarget).getBoundingClientRect();
    // Handled here, the key does not bring up the system's menu as well.
    if (request(event.target, keyboardPoint(box), true)) event.preventDefault();
  };

  // Runs an item's action after the focus is back where the menu was opened from.
  const runItem = (action: () => void) => () => {
    close();
    action();
  };

  // The items follow the current actions: the owner may withdraw one while the menu is open.
  const copy = onCopy;
  const copyAll = onCopyAll;
  const paste = point?.canPaste === true ? onPaste : undefined;
  const items = [
    copy !== undefined && { key: "copy", label: copyLabel ?? t.copy, icon: <IconCopy size={14} />, action: copy },
    copyAll !== undefined && { key: "copyAll", label: t.copyAll, icon: <IconListCheck size={14} />, action: copyAll },
    paste !== undefined && { key: "paste", label: t.paste, icon: <IconClipboard size={14} />, action: paste },
  ].filter((item) => item !== false);

  return (
    <div onContextMenu={handleContextMenu} onKeyDown={handleKeyDown}>
      {children}
      {point !== null && items.length > 0 && (
        <Menu
          key={point.request}
          opened
          onChange={(opened) => {
            if (!opened) close();
          }}
          width={MENU_WIDTH}
          position="bottom-start"
          offset={0}
          trapFocus={point.keyboard}
          withInitialFocusPlaceholder={false}
          // The key that opened the menu is still being handled when the menu starts to watch the page: it must not
          // count as a key pressed elsewhere, which closes a menu. Clicks elsewhere are watched for above.
          clickOutsideEvents={point.keyboard ? ["mousedown", "touchstart"] : ["mousedown", "touchstart", "keydown"]}
          returnFocus={false}
          shadow="md"
        >
          <Menu.Target>
            <span aria-hidden style={{ position: "fixed", left: point.x, top: point.y, width: 0, height: 0 }} />
          </Menu.Target>
          <Menu.Dropdown ref={dropdown}>
            {items.map(({ key, label, icon, action }) => (
              <Menu.Item
                key={key}
                leftSection={icon}
                onMouseDown={keepFocus}
                onPointerDown={keepFocus}
                onClick={runItem(action)}
              >
                {label}
              </Menu.Item>
            ))}
          </Menu.Dropdown>
        </Menu>
      )}
    </div>
  );
}
