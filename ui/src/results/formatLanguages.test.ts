import { describe, expect, it } from "vitest";
import { ENGLISH_MESSAGES } from "../i18n/messages";
import german from "../locales/de.json";
import french from "../locales/fr.json";
import japanese from "../locales/ja.json";
import {
  formatBytes,
  formatCount,
  formatDuration,
  formatList,
  formatPercent,
  formatThroughput,
  type FormatLanguage,
} from "./format";

const TIB = 1024 ** 4;
// French groups digits with a narrow no-break space; French and German put a no-break space before the per cent sign.
// Both are written out so that the table shows which is which.
const NNBSP = "\u202f";
const NBSP = "\u00a0";

const LANGUAGES: Record<string, FormatLanguage> = {
  en: { locale: "en", t: ENGLISH_MESSAGES },
  de: { locale: "de", t: german },
  fr: { locale: "fr", t: french },
  ja: { locale: "ja", t: japanese },
};

type Case = [string, (language: FormatLanguage) => string | null];

const CASES: Case[] = [
  ["a size with decimals", (language) => formatBytes(1536, language)],
  ["a size of four whole digits", (language) => formatBytes(1023, language)],
  ["a size of five whole digits", (language) => formatBytes(12_345 * TIB, language)],
  ["a fraction of a byte", (language) => formatBytes(0.5, language)],
  ["nothing at all", (language) => formatBytes(Number.NaN, language)],
  ["a duration in seconds", (language) => formatDuration(1500, language)],
  ["a duration in minutes", (language) => formatDuration(65_000, language)],
  ["a duration below a millisecond", (language) => formatDuration(0.4, language)],
  ["a duration in milliseconds", (language) => formatDuration(999.4, language)],
  ["a rate", (language) => formatThroughput(1_048_576, 500, language)],
  ["a rate below a byte per second", (language) => formatThroughput(1, 4000, language)],
  ["a list of three names", (language) => formatList(["SHA-256", "SHA3-256", "BLAKE3"], language.locale)],
  ["a list of two names", (language) => formatList(["CRC8", "CRC1"], language.locale)],
  ["a percentage", (language) => formatPercent(42, language.locale)],
  ["a count", (language) => formatCount(1_234_567, language.locale)],
];

const EXPECTED: Record<string, readonly (string | null)[]> = {
  en: [
    "1.50 KB",
    "1023 B",
    "12,345 TB",
    "0.50 B",
    "0 B",
    "1.50 s",
    "1m 5s",
    "< 1 ms",
    "999 ms",
    "2.00 MB/s",
    "0.25 B/s",
    "SHA-256, SHA3-256, BLAKE3",
    "CRC8, CRC1",
    "42%",
    "1,234,567",
  ],
  de: [
    "1,50 KB",
    "1023 B",
    "12.345 TB",
    "0,50 B",
    "0 B",
    "1,50 s",
    "1 min 5 s",
    "< 1 ms",
    "999 ms",
    "2,00 MB/s",
    "0,25 B/s",
    "SHA-256, SHA3-256 und BLAKE3",
    "CRC8 und CRC1",
    `42${NBSP}%`,
    "1.234.567",
  ],
  fr: [
    "1,50 Ko",
    "1023 o",
    `12${NNBSP}345 To`,
    "0,50 o",
    "0 o",
    "1,50 s",
    "1 min 5 s",
    "< 1 ms",
    "999 ms",
    "2,00 Mo/s",
    "0,25 o/s",
    "SHA-256, SHA3-256, BLAKE3",
    "CRC8, CRC1",
    `42${NBSP}%`,
    `1${NNBSP}234${NNBSP}567`,
  ],
  ja: [
    "1.50 KB",
    "1023 B",
    "12,345 TB",
    "0.50 B",
    "0 B",
    "1.50秒",
    "1分5秒",
    "1ミリ秒未満",
    "999ミリ秒",
    "2.00 MB/s",
    "0.25 B/s",
    "SHA-256、SHA3-256、BLAKE3",
    "CRC8、CRC1",
    "42%",
    "1,234,567",
  ],
};

describe.each(Object.keys(LANGUAGES))("figures in %s", (code) => {
  it.each(CASES.map(([name, format], index) => [name, EXPECTED[code][index], format] as const))(
    "%s reads %j",
    (_name, expected, format) => {
      expect(format(LANGUAGES[code])).toBe(expected);
    },
  );
});

it("writes English when no language is given, as before figures followed the language", () => {
  expect([formatBytes(1536), formatDuration(65_000), formatThroughput(1_048_576, 500)]).toEqual([
    "1.50 KB",
    "1m 5s",
    "2.00 MB/s",
  ]);
  expect([formatList(["A", "B", "C"]), formatPercent(100), formatCount(1000)]).toEqual(["A, B, C", "100%", "1,000"]);
});

it("rounds once, as English does, before writing a figure in another language", () => {
  // 1.005 is stored a little below itself: toFixed gives 1.00, whereas rounding the decimal text would give 1.01.
  expect(formatBytes(1.005 * 1024)).toBe("1.00 KB");
  expect(formatBytes(1.005 * 1024, LANGUAGES.de)).toBe("1,00 KB");
});
