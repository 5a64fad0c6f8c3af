import type { HashResult } from "../commands/types";
import { ENGLISH_MESSAGES, type Messages } from "../i18n/messages";
import { fillMessage } from "../i18n/placeholders";

const BYTE_UNITS = ["sizeBytes", "sizeKilobytes", "sizeMegabytes", "sizeGigabytes", "sizeTerabytes"] as const;
const LAST_UNIT = BYTE_UNITS.length - 1;

type FigureKey =
  | (typeof BYTE_UNITS)[number]
  | "ratePerSecond"
  | "durationUnderOneMillisecond"
  | "durationMilliseconds"
  | "durationSeconds"
  | "durationMinutes"
  | "timeLeft";

/**
 * The language figures are written in: its code, which chooses the decimal separator, the digit grouping and the
 * list patterns, and its message table, which holds the unit words. The locale view of the settings is one.
 */
export interface FormatLanguage {
  readonly locale: string;
  readonly t: Pick<Messages, FigureKey>;
}

/** English, which every figure is written in unless told otherwise. */
export const ENGLISH_FORMAT: FormatLanguage = { locale: "en", t: ENGLISH_MESSAGES };

// Building a formatter costs far more than using one; progress rows format a few figures several times a second.
const numberFormats = new Map<string, Intl.NumberFormat>();
const listFormats = new Map<string, Intl.ListFormat>();

function numberFormat(locale: string, options: Intl.NumberFormatOptions): Intl.NumberFormat {
  const key = `${locale}\u0000${JSON.stringify(options)}`;
  let format = numberFormats.get(key);
  if (format === undefined) {
    format = new Intl.NumberFormat(locale, options);
    numberFormats.set(key, format);
  }
  return format;
}

/**
 * A figure already rounded to `decimals` places, in the language's digits. Figures with a unit are grouped from five
 * whole digits on, so a four-digit figure such as "1023 B" stays in one piece in every language.
 */
function figureText(value: number, decimals: number, locale: string): string {
  return numberFormat(locale, {
    minimumFractionDigits: decimals,
    maximumFractionDigits: decimals,
    useGrouping: Math.abs(value) >= 10_000,
  }).format(value);
}

function withUnit(language: FormatLanguage, key: FigureKey, values: Record<string, string>): string {
  return fillMessage(language.t[key], values);
}

/** A display figure: the value rounded to `decimals` places, the rounding done once by `toFixed`. */
interface Figure {
  value: number;
  decimals: number;
}

function fixed(value: number, decimals: number): Figure {
  return { value: Number(value.toFixed(decimals)), decimals };
}

/** A hash in the display case; anything that is not a text shows as empty text. */
export function formatHashCase(hash: unknown, uppercase: boolean): string {
  if (typeof hash !== "string") return "";
  return uppercase ? hash.toUpperCase() : hash.toLowerCase();
}

// The whole part of log1024(value), found by comparison so that exact powers such as 1024² do not fall a unit short
// through rounding in Math.log.
function unitIndexOf(value: number): number {
  let index = 0;
  while (index < LAST_UNIT && value >= 1024 ** (index + 1)) index += 1;
  return index;
}

// At most three significant figures, re-written with fewer decimals when rounding carried into a new digit
// (9.999 reads 10.0, 99.96 reads 100).
function scaledFigure(scaled: number): Figure {
  let figure = fixed(scaled, scaled >= 100 ? 0 : scaled >= 10 ? 1 : 2);
  if (figure.decimals === 2 && figure.value >= 10) figure = fixed(scaled, 1);
  if (figure.decimals === 1 && figure.value >= 100) figure = fixed(scaled, 0);
  return figure;
}

// The figure and unit of a byte count; see formatBytes.
function byteFigure(value: number): { figure: Figure; unitIndex: number } {
  if (!Number.isFinite(value) || value <= 0) return { figure: fixed(0, 0), unitIndex: 0 };
  let unitIndex = unitIndexOf(value);
  let scaled = value / 1024 ** unitIndex;

  if (unitIndex === 0) {
    if (scaled < 1) {
      // A rate below one byte per second keeps its fraction.
      const fraction = fixed(scaled, 2);
      return { figure: fraction.value < 1 ? fraction : fixed(1, 0), unitIndex };
    }
    const whole = Math.round(scaled);
    if (whole < 1024) return { figure: fixed(whole, 0), unitIndex };
    unitIndex = 1;
    scaled = whole / 1024;
  }

  let figure = scaledFigure(scaled);
  if (figure.value >= 1024 && unitIndex < LAST_UNIT) {
    unitIndex += 1;
    figure = fixed(value / 1024 ** unitIndex, 2);
  }
  return { figure, unitIndex };
}

/**
 * A byte count in binary units (B to TB) written for `language`, such as "1.50 KB" in English and "1,50 KB" in German;
 * nothing sensible or nothing at all reads "0 B".
 */
export function formatBytes(value: number, language: FormatLanguage = ENGLISH_FORMAT): string {
  const { figure, unitIndex } = byteFigure(value);
  return withUnit(language, BYTE_UNITS[unitIndex], { n: figureText(figure.value, figure.decimals, language.locale) });
}

/**
 * An elapsed time written for `language`: milliseconds below a second, seconds below a minute, then minutes and
 * seconds ("1m 5s" in English).
 */
export function formatDuration(milliseconds: number, language: FormatLanguage = ENGLISH_FORMAT): string {
  const number = (value: number, decimals = 0) => figureText(value, decimals, language.locale);
  const inMilliseconds = (value: number) => withUnit(language, "durationMilliseconds", { n: number(value) });
  if (!Number.isFinite(milliseconds) || milliseconds < 0) return inMilliseconds(0);
  if (milliseconds < 1) return withUnit(language, "durationUnderOneMillisecond", { n: number(1) });
  const wholeMilliseconds = Math.round(milliseconds);
  if (wholeMilliseconds < 1000) return inMilliseconds(wholeMilliseconds);

  if (milliseconds < 60_000) {
    const seconds = milliseconds / 1000;
    // The decimals are chosen before rounding, so 9 999 ms reads 10.00 s; 59 960 ms rounds to 60.0 and goes on below.
    const figure = fixed(seconds, seconds >= 10 ? 1 : 2);
    if (figure.value < 60) {
      return withUnit(language, "durationSeconds", { n: number(figure.value, figure.decimals) });
    }
  }

  const totalSeconds = Math.round(milliseconds / 1000);
  return withUnit(language, "durationMinutes", {
    m: number(Math.floor(totalSeconds / 60)),
    s: number(totalSeconds % 60),
  });
}

/**
 * The time a job still needs, written for `language` as a countdown: whole seconds rounded up, so that it reads 0 only
 * when nothing is left, then minutes and seconds with the seconds in two digits and no hour unit ("45 s left",
 * "1m 05s left", "120m 00s left" in English). Null when there is no estimate (not a number, or below 0).
 */
export function formatTimeLeft(milliseconds: number, language: FormatLanguage = ENGLISH_FORMAT): string | null {
  if (!Number.isFinite(milliseconds) || milliseconds < 0) return null;
  const totalSeconds = Math.ceil(milliseconds / 1000);
  const { locale } = language;
  const time =
    totalSeconds < 60
      ? withUnit(language, "durationSeconds", { n: figureText(totalSeconds, 0, locale) })
      : withUnit(language, "durationMinutes", {
          m: figureText(Math.floor(totalSeconds / 60), 0, locale),
          s: numberFormat(locale, { minimumIntegerDigits: 2, useGrouping: false }).format(totalSeconds % 60),
        });
  return withUnit(language, "timeLeft", { x: time });
}

/** Bytes per second written for `language`, such as "2.00 MB/s"; null when either figure is not a positive number. */
export function formatThroughput(
  bytes: number,
  milliseconds: number,
  language: FormatLanguage = ENGLISH_FORMAT,
): string | null {
  if (!Number.isFinite(bytes) || !Number.isFinite(milliseconds) || bytes <= 0 || milliseconds <= 0) return null;
  return withUnit(language, "ratePerSecond", { x: formatBytes(bytes / (milliseconds / 1000), language) });
}

/** A whole percentage with the language's sign and spacing: "42%" in English, "42 %" in German, "%42" in Turkish. */
export function formatPercent(whole: number, locale: string = ENGLISH_FORMAT.locale): string {
  return numberFormat(locale, { style: "percent", maximumFractionDigits: 0 }).format(whole / 100);
}

/** A count in the language's digits, grouped as the language groups them ("1,234" in English, "1.234" in German). */
export function formatCount(count: number, locale: string = ENGLISH_FORMAT.locale): string {
  return numberFormat(locale, { maximumFractionDigits: 0 }).format(count);
}

/**
 * Names listed the way the language lists them: "A, B, C" in English, "A, B und C" in German, "A、B、C" in Japanese.
 * The narrow form keeps English free of a final "and", as the hints and the results header have always read.
 */
export function formatList(items: readonly string[], locale: string = ENGLISH_FORMAT.locale): string {
  let format = listFormats.get(locale);
  if (format === undefined) {
    format = new Intl.ListFormat(locale, { type: "conjunction", style: "narrow" });
    listFormats.set(locale, format);
  }
  return format.format(items);
}

/** One "label: hash" line per result in list order, joined by line feeds, with no line feed after the last. */
export function formatCopyAllText(results: readonly HashResult[], uppercase: boolean): string {
  return results.map((result) => `${result.type}: ${formatHashCase(result.hash, uppercase)}`).join("\n");
}
