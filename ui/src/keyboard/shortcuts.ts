import type { MessageKey, Messages } from "../i18n/messages";
import { fillMessage } from "../i18n/placeholders";

/**
 * The program's keyboard shortcuts, written the way they are shown: modifiers first, joined by "+", then the key as
 * `KeyboardEvent.key` names it (a letter in capitals). A key that is a sign ("?", ",") is matched with or without
 * Shift, whichever the keyboard's layout needs to type it. The shortcuts window lists them in this order.
 */
export const SHORTCUTS = {
  /** Opens the file dialog of the File page. */
  chooseFile: "Ctrl+O",
  /** Calculates on the File and Text pages. */
  calculate: "Ctrl+Enter",
  /** Cancels the calculation, verification or creation under way. */
  cancel: "Escape",
  /** Copies every result shown. */
  copyAll: "Ctrl+Shift+C",
  /** Opens the help document, as the Help entry does. */
  help: "F1",
  /** Opens the Settings page. */
  settings: "Ctrl+,",
  /** Shows the shortcuts window, this list. */
  shortcuts: "Ctrl+?",
  /** Closes the window: a key of the window itself (src/shell/window_keys.h), not of the page. */
  closeWindow: "Ctrl+W",
  /** Ends the program: a key of the window itself, as Ctrl+W. */
  quit: "Ctrl+Q",
} as const;

/** What each shortcut does, as the shortcuts window tells it. */
export const SHORTCUT_DESCRIPTIONS: Record<keyof typeof SHORTCUTS, MessageKey> = {
  chooseFile: "shortcutChooseFile",
  calculate: "shortcutCalculate",
  cancel: "shortcutCancel",
  copyAll: "shortcutCopyAll",
  help: "shortcutHelp",
  settings: "shortcutSettings",
  shortcuts: "shortcutShortcuts",
  closeWindow: "shortcutCloseWindow",
  quit: "shortcutQuit",
};

export type Shortcut = (typeof SHORTCUTS)[keyof typeof SHORTCUTS];

interface KeyCombination {
  ctrl: boolean;
  shift: boolean;
  alt: boolean;
  key: string;
}

const MODIFIERS = new Set(["Ctrl", "Shift", "Alt"]);

function parse(shortcut: string): KeyCombination {
  const parts = shortcut.split("+");
  const key = parts[parts.length - 1];
  const modifiers = parts.slice(0, -1);
  for (const modifier of modifiers) {
    if (!MODIFIERS.has(modifier)) throw new Error(`Unknown modifier ${modifier} in the shortcut ${shortcut}`);
  }
  return { ctrl: modifiers.includes("Ctrl"), shift: modifiers.includes("Shift"), alt: modifiers.includes("Alt"), key };
}

/** What a key press carries that a shortcut is matched against. */
export type KeyPress = Pick<KeyboardEvent, "key" | "code" | "ctrlKey" | "shiftKey" | "altKey" | "metaKey">;

/**
 * Whether `press` is `shortcut`, with exactly its modifiers. A letter is matched by the character the layout gives,
 * and by the key's place (`code`) when the layout gives no Latin letter there (Cyrillic, Greek): Ctrl+O is the key
 * that carries O on a Russian keyboard too.
 */
export function matchesShortcut(press: KeyPress, shortcut: string): boolean {
  const wanted = parse(shortcut);
  const sign = /^[^\p{L}\p{N}]$/u.test(wanted.key);
  if (press.ctrlKey !== wanted.ctrl || press.altKey !== wanted.alt) return false;
  if (!sign && press.shiftKey !== wanted.shift) return false;
  if (press.metaKey) return false;
  if (/^[A-Z]$/.test(wanted.key)) {
    const typed = press.key.length === 1 ? press.key.toUpperCase() : "";
    if (/^[A-Z]$/.test(typed)) return typed === wanted.key;
    return press.code === `Key${wanted.key}`;
  }
  return press.key === wanted.key;
}

/** The shortcut in the form of the `aria-keyshortcuts` attribute ("Control+Shift+C"). */
export function ariaKeyShortcuts(shortcut: string): string {
  return shortcut
    .split("+")
    .map((key) => (key === "Ctrl" ? "Control" : key))
    .join("+");
}

type KeyNames = Pick<Messages, "keyCtrl" | "keyShift" | "keyEnter" | "keyEscape">;

/** The shortcut as the language of `t` writes it on keys ("Strg+Umschalt+C" in German). */
export function shortcutLabel(shortcut: string, t: KeyNames): string {
  const names: Record<string, string> = {
    Ctrl: t.keyCtrl,
    Shift: t.keyShift,
    Enter: t.keyEnter,
    Escape: t.keyEscape,
  };
  return shortcut
    .split("+")
    .map((key) => names[key] ?? key)
    .join("+");
}

/** A control's label with its shortcut, as its tooltip shows it: "Calculate (Ctrl+Enter)". */
export function withShortcut(label: string, shortcut: string, t: KeyNames & Pick<Messages, "withShortcut">): string {
  return fillMessage(t.withShortcut, { x: label, keys: shortcutLabel(shortcut, t) });
}
