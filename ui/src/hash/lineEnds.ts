/**
 * The bytes of the Text page's text: how many there are in UTF-8, which line ends they hold, and the text as it is
 * hashed when line ends are to be CR LF.
 */

/** The line ends of a text: none, all of one kind, or more than one kind. A CR directly before an LF is one CRLF. */
export type LineEndStyle = "none" | "lf" | "crlf" | "cr" | "mixed";

const LINE_END = /\r\n|\r|\n/g;

const CR = 0x0d;
const LF = 0x0a;

/**
 * Which line ends `text` holds; a text with only one kind of line end, however many, has that kind. Read unit by
 * unit: it runs on every edit of texts of many megabytes, and allocates nothing.
 */
export function lineEndStyle(text: string): LineEndStyle {
  let found: Exclude<LineEndStyle, "none" | "mixed"> | null = null;
  for (let index = 0; index < text.length; index += 1) {
    const unit = text.charCodeAt(index);
    if (unit !== CR && unit !== LF) continue;
    let kind: Exclude<LineEndStyle, "none" | "mixed"> = "lf";
    if (unit === CR) {
      kind = text.charCodeAt(index + 1) === LF ? "crlf" : "cr";
      if (kind === "crlf") index += 1;
    }
    if (found === null) found = kind;
    else if (found !== kind) return "mixed";
  }
  return found ?? "none";
}

/**
 * The length of `text` in UTF-8: one byte up to U+007F, two up to U+07FF, three for the rest of the basic plane and
 * four for a surrogate pair. A lone surrogate has no UTF-8 form (the core refuses a text holding one); it counts as
 * the three bytes of U+FFFD, which is what the web platform's encoder writes for it.
 */
export function utf8ByteLength(text: string): number {
  let bytes = 0;
  for (let index = 0; index < text.length; index += 1) {
    const unit = text.charCodeAt(index);
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (unit >= 0xd800 && unit <= 0xdbff && index + 1 < text.length) {
      const next = text.charCodeAt(index + 1);
      if (next >= 0xdc00 && next <= 0xdfff) {
        bytes += 4;
        index += 1;
      } else {
        bytes += 3;
      }
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

/** `text` with every line end written as CR LF: a lone LF or a lone CR becomes CR LF, and a CR LF stays one CR LF. */
export function withCrlfLineEnds(text: string): string {
  return text.replace(LINE_END, "\r\n");
}

/** The text the Text page hashes for `input`: as typed, or with CR LF line ends when the setting asks for them. */
export function textToHash(input: string, crlfLineEnds: boolean): string {
  return crlfLineEnds ? withCrlfLineEnds(input) : input;
}
