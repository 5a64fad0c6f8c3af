/**
 * An engine text inside an answer that succeeds (docs/commands.md, Errors): a verification's result, a creation's
 * skipped or failed file, the open request. The core's English text comes under a name, `X`, and for one of the
 * engine's errors its code and values beside it, `XCode` and `XParams`, from which the page says it in the user's
 * language. Nothing the core sends is trusted: a code without readable values counts as none.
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

/** The text under `name` in the object `value`, with its code and values; null when there is no text. */
export function coreTextOf(value: unknown, name: string): CoreText | null {
  const text = field(value, name);
  if (typeof text !== "string" || text === "") return null;
  const code = field(value, `${name}Code`);
  const params = field(value, `${name}Params`);
  if (typeof code !== "string" || !isParams(params)) return { text, code: null, params: {} };
  return { text, code, params: { ...params } };
}

/** The text as the page shows it: in the words of the table `t` when it has them for the code, else the core's. */
export function shownCoreText(t: Messages, text: CoreText): string {
  return (text.code === null ? null : coreErrorText(text.code, text.params, t)) ?? text.text;
}
