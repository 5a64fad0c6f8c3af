/**
 * Paths cross the bridge as text. A path whose bytes are valid UTF-8 travels as itself; any other travels as U+0000
 * followed by the base64 of its bytes (no real path holds U+0000, so the forms cannot be confused). The page passes
 * paths back unchanged and decodes them only to show them.
 */

const BYTES_MARK = "\u0000";
const BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

function base64Bytes(text: string): Uint8Array | null {
  if (!BASE64.test(text)) return null;
  return Uint8Array.from(atob(text), (character) => character.charCodeAt(0));
}

// ignoreBOM keeps a leading byte-order mark as a character: it is part of the name, not a marker to drop.
const decoder = new TextDecoder("utf-8", { ignoreBOM: true });

/**
 * The text to show for a path in either form: the bytes decoded as UTF-8, each sequence that is not UTF-8 shown as
 * U+FFFD. A byte form whose base64 is broken shows what follows the mark, so that something recognisable remains.
 */
export function displayPath(path: string): string {
  if (!path.startsWith(BYTES_MARK)) return path;
  const encoded = path.slice(BYTES_MARK.length);
  const bytes = base64Bytes(encoded);
  return bytes === null ? encoded : decoder.decode(bytes);
}

/** The name a path in either form ends in, to show: what follows the last slash of `displayPath`. */
export function displayFileName(path: string): string {
  const shown = displayPath(path);
  return shown.slice(shown.lastIndexOf("/") + 1);
}
