import { describe, expect, it } from "vitest";
import { displayPath } from "./paths";

/** A path in its byte form, encoded here with Node's own base64, independently of the code under test. */
function byteForm(bytes: number[] | string): string {
  return `\u0000${Buffer.from(typeof bytes === "string" ? Buffer.from(bytes, "utf8") : bytes).toString("base64")}`;
}

const latin1 = (text: string) => [...text].map((character) => character.charCodeAt(0));

describe("displayPath", () => {
  it.each([
    ["a UTF-8 path as itself", "/home/ana/a.iso", "/home/ana/a.iso"],
    ["a UTF-8 path with non-ASCII letters as itself", "/home/ана/été.iso", "/home/ана/été.iso"],
    ["an empty text", "", ""],
    ["Latin-1 bytes with U+FFFD for the byte that is not UTF-8", byteForm(latin1("/tmp/caf\u00e9.iso")), "/tmp/caf\uFFFD.iso"],
    ["a lone continuation byte and a cut sequence", byteForm([0x2f, 0x80, 0x61, 0xe2, 0x82]), "/\uFFFDa\uFFFD"],
    ["valid UTF-8 sent in byte form", byteForm("/tmp/ёж"), "/tmp/ёж"],
    ["a leading byte-order mark, which is part of the name", byteForm([0xef, 0xbb, 0xbf, 0x61]), "\uFEFFa"],
    ["one byte, with two padding characters", byteForm([0x61]), "a"],
    ["broken base64 as the text after the mark", "\u0000not*base64", "not*base64"],
  ])("shows %s", (_name, path, shown) => {
    expect(displayPath(path)).toBe(shown);
  });
});
