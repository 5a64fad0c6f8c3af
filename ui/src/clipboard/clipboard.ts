import { errorText } from "../commands/errorText";
import { ENGLISH_MESSAGES, type Messages } from "../i18n/messages";
import type { SelectableField } from "./insertAtSelection";

/** What a clipboard operation needs of the web view: reading text, or writing it. */
export type ClipboardAccess = "read" | "write";

/**
 * The failure of an operation that the web view does not offer at all. It names what is missing rather than carrying
 * the text to show: `clipboardFailureText` gives that in the user's language. Its own message is the English text.
 */
export class ClipboardUnavailableError extends Error {
  readonly access: ClipboardAccess;

  constructor(access: ClipboardAccess) {
    super(access === "read" ? ENGLISH_MESSAGES.clipboardReadUnavailable : ENGLISH_MESSAGES.clipboardWriteUnavailable);
    this.name = "ClipboardUnavailableError";
    this.access = access;
  }
}

/**
 * The text shown for a failed copy or paste: a missing clipboard in the words of `t`, as it stands (like the core's
 * error strings); any other failure, such as the web view's refusal, as `errorText` shows it.
 */
export function clipboardFailureText(
  failure: unknown,
  t: Pick<Messages, "clipboardReadUnavailable" | "clipboardWriteUnavailable">,
): string {
  if (failure instanceof ClipboardUnavailableError) {
    return failure.access === "read" ? t.clipboardReadUnavailable : t.clipboardWriteUnavailable;
  }
  return errorText(failure);
}

// The web view hides the asynchronous clipboard in some contexts; each operation asks again rather than caching,
// so tests and a changed context see the current answer.
function clipboard(): Clipboard | undefined {
  return typeof navigator === "undefined" ? undefined : navigator.clipboard;
}

/** True when the web view offers reading text from the clipboard. */
export function canReadClipboard(): boolean {
  return typeof clipboard()?.readText === "function";
}

/**
 * Writes `text` (absent counts as empty) and gives it back. Without clipboard writing it fails with a
 * `ClipboardUnavailableError` for writing; a clipboard that refuses access fails with the web view's own error.
 */
export async function writeClipboardText(text?: string | null): Promise<string> {
  const value = text ?? "";
  const target = clipboard();
  if (typeof target?.writeText !== "function") throw new ClipboardUnavailableError("write");
  await target.writeText(value);
  return value;
}

/** The clipboard's text; fails with a `ClipboardUnavailableError` for reading when the web view cannot read it. */
export async function readClipboardText(): Promise<string> {
  const target = clipboard();
  if (typeof target?.readText !== "function") throw new ClipboardUnavailableError("read");
  return target.readText();
}

/**
 * Copies the field's selected text when it has a non-empty selection, else `fallback` (empty if absent). The field
 * keeps its selection positions without the focus, so this works after a menu has been pressed.
 */
export function copyFieldSelection(
  field: SelectableField | null | undefined,
  fallback?: string | null,
): Promise<string> {
  const start = field?.selectionStart ?? null;
  const end = field?.selectionEnd ?? null;
  if (field && start !== null && end !== null && start < end) {
    return writeClipboardText(field.value.slice(start, end));
  }
  return writeClipboardText(fallback);
}

/**
 * Copies the page's current selection when it is not empty and both its ends (where the user started and where the
 * user stopped selecting) lie inside `element`; otherwise `fallback`. A selection running out of the element would
 * carry text of its neighbours.
 */
export function copyElementSelection(element: Node | null | undefined, fallback?: string | null): Promise<string> {
  const selection = element?.ownerDocument?.getSelection() ?? null;
  const selected = selection?.toString() ?? "";
  const inside =
    element !== null &&
    element !== undefined &&
    selection !== null &&
    selection.anchorNode !== null &&
    selection.focusNode !== null &&
    element.contains(selection.anchorNode) &&
    element.contains(selection.focusNode);
  return writeClipboardText(inside && selected !== "" ? selected : fallback);
}
