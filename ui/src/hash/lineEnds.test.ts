import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { lineEndStyle, textToHash, utf8ByteLength, withCrlfLineEnds, type LineEndStyle } from "./lineEnds";

describe("line ends", () => {
  it.each<[string, string, LineEndStyle, string]>([
    ["an empty text", "", "none", ""],
    ["a text without line ends", "abc", "none", "abc"],
    ["LF", "a\nb\nc", "lf", "a\r\nb\r\nc"],
    ["CRLF", "a\r\nb\r\nc", "crlf", "a\r\nb\r\nc"],
    ["CR", "a\rb\rc", "cr", "a\r\nb\r\nc"],
    ["LF and CRLF", "a\nb\r\nc", "mixed", "a\r\nb\r\nc"],
    ["CR and LF", "a\rb\nc", "mixed", "a\r\nb\r\nc"],
    ["CR and CRLF", "a\rb\r\nc", "mixed", "a\r\nb\r\nc"],
    ["LF then CR, which are no CRLF", "a\n\rb", "mixed", "a\r\n\r\nb"],
    ["CR before a CRLF", "a\r\r\nb", "mixed", "a\r\n\r\nb"],
    ["a trailing LF", "abc\n", "lf", "abc\r\n"],
    ["a trailing CR", "abc\r", "cr", "abc\r\n"],
    ["a trailing CRLF", "abc\r\n", "crlf", "abc\r\n"],
    ["empty lines", "\n\n", "lf", "\r\n\r\n"],
    ["CRLF lines that are empty", "\r\n\r\n", "crlf", "\r\n\r\n"],
  ])("%s", (_name, text, style, crlf) => {
    expect(lineEndStyle(text)).toBe(style);
    expect(withCrlfLineEnds(text)).toBe(crlf);
    expect(lineEndStyle(withCrlfLineEnds(text))).toBe(style === "none" ? "none" : "crlf");
  });

  it("leave the text as typed unless CR LF is asked for", () => {
    expect(textToHash("a\nb\rc", false)).toBe("a\nb\rc");
    expect(textToHash("a\nb\rc", true)).toBe("a\r\nb\r\nc");
  });

  // Texts made of line ends of every kind between runs of other characters.
  const texts = fc
    .array(fc.oneof(fc.constantFrom("\n", "\r", "\r\n"), fc.string({ maxLength: 3 })))
    .map((parts) => parts.join(""));

  it("convert to CR LF the same line breaks, with nothing else changed, and once is enough", () => {
    fc.assert(
      fc.property(texts, (text) => {
        const converted = withCrlfLineEnds(text);
        expect(converted.replace(/\r\n/g, "\n")).toBe(text.replace(/\r\n?/g, "\n"));
        expect(withCrlfLineEnds(converted)).toBe(converted);
        expect(converted.replace(/\r\n/g, "")).not.toMatch(/[\r\n]/);
      }),
    );
  });
});

describe("utf8ByteLength", () => {
  it.each([
    ["nothing", "", 0],
    ["ASCII", "a\r\nb", 4],
    ["two-byte characters", "é ß", 5],
    ["three-byte characters", "€ 日本", 10],
    ["a character beyond the basic plane", "😀", 4],
    ["a lone high surrogate at the end", "a\ud83d", 4],
    ["a lone low surrogate", "\ude00x", 4],
    ["a high surrogate before another high surrogate", "\ud83d\ud83d\ude00", 7],
  ])("counts %s", (_name, text, bytes) => {
    expect(utf8ByteLength(text)).toBe(bytes);
  });

  it("agrees with the web platform's UTF-8 encoder on any sequence of code units", () => {
    const encoder = new TextEncoder();
    fc.assert(
      fc.property(fc.array(fc.integer({ min: 0, max: 0xffff }), { maxLength: 40 }), (units) => {
        const text = String.fromCharCode(...units);
        expect(utf8ByteLength(text)).toBe(encoder.encode(text).length);
      }),
    );
  });
});
