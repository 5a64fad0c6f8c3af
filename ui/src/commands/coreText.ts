/**
 * An engine text inside an answer that succeeds (docs/commands.md, Errors): a verification's result, a creation's
 * skipped or failed file, the open request. The core's English text comes under a name, `X`, and for one of the
 * engine's errors its code and values beside it, `XCode` and `XParams`, from which the page says it in the user's
 * language; an error whose reason is another error of the table brings that error too, as `XCause` in the form of a
 * failed call's answer (`{message, code, params, cause?}`). Nothing the core sends is trusted: a code without readable
 * values counts as none.
 */
import { coreErrorText } from "../i18n/coreErrors";
import type { Messages } from "../i18n/messages";

export interface CoreText {
  /** The core's English text, as scripts and the exported reports read it. */
  readonly text: string;
  /** The engine error's code; null for a text outside the table, which is shown as it is. */
  readonly code: string | null;
  /** The values that go into the text, every one a string. */
  readonly params: Readonly<Record<string, string>>;
  /** The error whose text is the value of "reason" ("The key file cannot be read: Failed to open file: ..."). */
  readonly cause: CoreText | null;
}

function field(value: unknown, name: string): unknown {
  return typeof value === "object" && value !== null ? (value as Record<string, unknown>)[name] : undefined;
}

function isParams(value: unknown): value is Record<string, string> {
  return (
    typeof value === "object" &&
    value !== null &&
    !Array.isArray(value) &&
    Object.values(value).every((item) => typeof item === "string")
  );
}

function read(text: unknown, code: unknown, params: unknown, cause: unknown): CoreText | null {
  if (typeof text !== "string" || text === "") return null;
  if (typeof code !== "string" || !isParams(params)) return { text, code: null, params: {}, cause: null };
  return { text, code, params: { ...params }, cause: causeOf(cause) };
}

function causeOf(value: unknown): CoreText | null {
  return read(field(value, "message"), field(value, "code"), field(value, "params"), field(value, "cause"));
}

/** The text under `name` in the object `value`, with its code, values and cause; null when there is no text. */
export function coreTextOf(value: unknown, name: string): CoreText | null {
  return read(field(value, name), field(value, `${name}Code`), field(value, `${name}Params`), field(value, `${name}Cause`));
}

/** A text outside the table, for a page's own record of what the core said. */
export function plainCoreText(text: string): CoreText {
  return { text, code: null, params: {}, cause: null };
}

/**
 * The text as the page shows it: in the words of the table `t` when it has them for the code, its reason in the
 * words of its cause when the table has them, else the core's.
 */
export function shownCoreText(t: Messages, text: CoreText): string {
  if (text.code === null) return text.text;
  const params = text.cause === null ? text.params : { ...text.params, reason: shownCoreText(t, text.cause) };
  return coreErrorText(text.code, params, t) ?? text.text;
}
