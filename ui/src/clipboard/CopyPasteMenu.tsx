import { Menu } from "@mantine/core";
import { IconClipboard, IconCopy } from "@tabler/icons-react";
import { useEffect, useRef, useState, type MouseEvent as ReactMouseEvent, type ReactNode, type SyntheticEvent } from "react";
import { useLocale } from "../settings";
import { canReadClipboard } from "./clipboard";

export interface CopyPasteMenuProps {
  /** The content over which this menu replaces the system's context menu. */
  children: ReactNode;
  /** Offers Copy while given. */
  onCopy?: () => void;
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
 * Replaces the system's context menu over `children` with Copy and Paste. The system menu stays when this one would
 * be empty, and over an editable element when Paste is wanted but the clipboard cannot be read, so that the system's
 * own Paste remains. Keyboard copy and paste stay the web view's own.
 */
export function CopyPasteMenu({ children, onCopy, onPaste }: CopyPasteMenuProps) {
  const { t } = useLocale();
  const [point, setPoint] = useState<MenuPoint | null>(null);
  const requests = useRef(0);
  const dropdown = useRef<HTMLDivElement>(null);
  const open = point !== null;

  useEffect(() => {
    if (!open) return;
    const close = () => setPoint(null);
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
  }, [open]);

  const handleContextMenu = (event: ReactMouseEvent<HTMLDivElement>) => {
    // An inner menu has already answered this request.
    if (event.defaultPrevented) return;
    // React passes requests over the open menu up to here through its portal: they only close it.
    if (event.target instanceof Node && dropdown.current?.contains(event.target)) {
      event.preventDefault();
      return;
    }
    const canPaste = onPaste !== undefined && canReadClipboard();
    if (onCopy === undefined && !canPaste) return;
    if (onPaste !== undefined && !canPaste && isEditable(event.target)) return;
    event.preventDefault();
    const fromKeyboard = event.clientX === 0 && event.clientY === 0;
    const { x, y } = fromKeyboard
      ? keyboardPoint(event.currentTarget.getBoundingClientRect())
      : { x: event.clientX, y: event.clientY };
    requests.current += 1;
    setPoint({ request: requests.current, x, y, canPaste });
  };

  // The items follow the current actions: the owner may withdraw one while the menu is open.
  const copy = onCopy;
  const paste = point?.canPaste === true ? onPaste : undefined;

  return (
    <div onContextMenu={handleContextMenu}>
      {children}
      {point !== null && (copy !== undefined || paste !== undefined) && (
        <Menu
          key={point.request}
          opened
          onChange={(opened) => {
            if (!opened) setPoint(null);
          }}
          width={MENU_WIDTH}
          position="bottom-start"
          offset={0}
          trapFocus={false}
          returnFocus={false}
          shadow="md"
        >
          <Menu.Target>
            <span aria-hidden style={{ position: "fixed", left: point.x, top: point.y, width: 0, height: 0 }} />
          </Menu.Target>
          <Menu.Dropdown ref={dropdown}>
            {copy !== undefined && (
              <Menu.Item
                leftSection={<IconCopy size={14} />}
                onMouseDown={keepFocus}
                onPointerDown={keepFocus}
                onClick={() => copy()}
              >
                {t.copy}
              </Menu.Item>
            )}
            {paste !== undefined && (
              <Menu.Item
                leftSection={<IconClipboard size={14} />}
                onMouseDown={keepFocus}
                onPointerDown={keepFocus}
                onClick={() => paste()}
              >
                {t.paste}
              </Menu.Item>
            )}
          </Menu.Dropdown>
        </Menu>
      )}
    </div>
  );
}
