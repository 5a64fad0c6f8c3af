import type { HashResult } from "../commands/types";

const BYTE_UNITS = ["B", "KB", "MB", "GB", "TB"] as const;
const LAST_UNIT = BYTE_UNITS.length - 1;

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
function scaledText(scaled: number): string {
  let decimals = scaled >= 100 ? 0 : scaled >= 10 ? 1 : 2;
  let text = scaled.toFixed(decimals);
  if (decimals === 2 && Number(text) >= 10) {
    decimals = 1;
    text = scaled.toFixed(decimals);
  }
  if (decimals === 1 && Number(text) >= 100) text = scaled.toFixed(0);
  return text;
}

/** A byte count in binary units (B to TB), such as "1.50 KB"; nothing sensible or nothing at all reads "0 B". */
export function formatBytes(value: number): string {
  if (!Number.isFinite(value) || value <= 0) return "0 B";
  let unitIndex = unitIndexOf(value);
  let scaled = value / 1024 ** unitIndex;

  if (unitIndex === 0) {
    if (scaled < 1) {
      // A rate below one byte per second keeps its fraction.
      const fraction = scaled.toFixed(2);
      return Number(fraction) < 1 ? `${fraction} B` : "1 B";
    }
    const whole = Math.round(scaled);
    if (whole < 1024) return `${whole} B`;
    unitIndex = 1;
    scaled = whole / 1024;
  }

  let text = scaledText(scaled);
  if (Number(text) >= 1024 && unitIndex < LAST_UNIT) {
    unitIndex += 1;
    text = (value / 1024 ** unitIndex).toFixed(2);
  }
  return `${text} ${BYTE_UNITS[unitIndex]}`;
}

/** An elapsed time: milliseconds below a second, seconds below a minute, then minutes and seconds ("1m 5s"). */
export function formatDuration(milliseconds: number): string {
  if (!Number.isFinite(milliseconds) || milliseconds < 0) return "0 ms";
  if (milliseconds < 1) return "< 1 ms";
  const wholeMilliseconds = Math.round(milliseconds);
  if (wholeMilliseconds < 1000) return `${wholeMilliseconds} ms`;

  if (milliseconds < 60_000) {
    const seconds = milliseconds / 1000;
    // The decimals are chosen before rounding, so 9 999 ms reads 10.00 s; 59 960 ms rounds to 60.0 and goes on below.
    const text = seconds.toFixed(seconds >= 10 ? 1 : 2);
    if (Number(text) < 60) return `${text} s`;
  }

  const totalSeconds = Math.round(milliseconds / 1000);
  return `${Math.floor(totalSeconds / 60)}m ${totalSeconds % 60}s`;
}

/** Bytes per second, such as "2.00 MB/s"; null when either figure is not a positive number. */
export function formatThroughput(bytes: number, milliseconds: number): string | null {
  if (!Number.isFinite(bytes) || !Number.isFinite(milliseconds) || bytes <= 0 || milliseconds <= 0) return null;
  return `${formatBytes(bytes / (milliseconds / 1000))}/s`;
}

/** One "label: hash" line per result in list order, joined by line feeds, with no line feed after the last. */
export function formatCopyAllText(results: readonly HashResult[], uppercase: boolean): string {
  return results.map((result) => `${result.type}: ${formatHashCase(result.hash, uppercase)}`).join("\n");
}
