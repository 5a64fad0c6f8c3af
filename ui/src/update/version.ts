/**
 * Version precedence as Semantic Versioning 2.0.0 orders it, widened for the release server's habits: any number of
 * numeric parts, a leading "v", missing parts counting as 0 and non-numeric parts counting as their leading number.
 */

export interface ParsedVersion {
  /** The dot-separated numeric parts of the core. */
  readonly parts: readonly number[];
  /** The text after the first hyphen: undefined without a hyphen, empty when the hyphen ends the text. */
  readonly prerelease: string | undefined;
}

export function parseVersion(value: unknown): ParsedVersion {
  let text = String(value).trim();
  if (text.startsWith("v") || text.startsWith("V")) text = text.slice(1);
  const plus = text.indexOf("+");
  if (plus >= 0) text = text.slice(0, plus);
  const hyphen = text.indexOf("-");
  const core = hyphen >= 0 ? text.slice(0, hyphen) : text;
  const prerelease = hyphen >= 0 ? text.slice(hyphen + 1) : undefined;
  // parseInt takes the integer at the start of a part (blanks and a sign allowed) and gives NaN when there is none.
  const parts = core.split(".").map((part) => Number.parseInt(part, 10) || 0);
  return { parts, prerelease };
}

const DIGITS_ONLY = /^[0-9]+$/;

/** Positive when prerelease `b` is newer than `a`, negative when older, 0 when they rank the same. */
export function comparePrerelease(a: string | undefined, b: string | undefined): number {
  if (a === b) return 0;
  // A release outranks every prerelease of the same version.
  if (!a) return -1;
  if (!b) return 1;
  const left = a.split(".");
  const right = b.split(".");
  for (let i = 0; i < Math.max(left.length, right.length); i += 1) {
    if (i >= left.length) return 1;
    if (i >= right.length) return -1;
    const x = left[i];
    const y = right[i];
    if (x === y) continue;
    const xNumeric = DIGITS_ONLY.test(x);
    const yNumeric = DIGITS_ONLY.test(y);
    // BigInt keeps identifiers beyond 2^53 apart; only the sign of the difference is read. Equal numbers written
    // differently ("01" and "1") rank the same, and the identifiers after them decide.
    if (xNumeric && yNumeric) {
      const difference = BigInt(y) - BigInt(x);
      if (difference !== 0n) return Number(difference);
      continue;
    }
    if (xNumeric) return 1;
    if (yNumeric) return -1;
    return y > x ? 1 : -1;
  }
  return 0;
}

/** Whether `latest` ranks above `running`. */
export function isNewerVersion(running: unknown, latest: unknown): boolean {
  const a = parseVersion(running);
  const b = parseVersion(latest);
  for (let i = 0; i < Math.max(a.parts.length, b.parts.length); i += 1) {
    const x = a.parts[i] ?? 0;
    const y = b.parts[i] ?? 0;
    if (x !== y) return y > x;
  }
  return comparePrerelease(a.prerelease, b.prerelease) > 0;
}
