import type { Messages } from "./messages";
import { fillMessage } from "./placeholders";

/** The message key of an engine error's text, with its values as placeholders: "error.file_open_failed". */
export function coreErrorKey(code: string): string {
  return `error.${code}`;
}

/** The message key of a system error's text, by its errno name: "errno.ENOENT". */
export function systemErrorKey(errno: string): string {
  return `errno.${errno}`;
}

function textOf(t: Messages, key: string): string | null {
  const table: Readonly<Record<string, string>> = t;
  return Object.hasOwn(table, key) ? table[key] : null;
}

/**
 * The words of the table `t` for the engine error `code` (docs/commands.md, Errors) with the error's values in place;
 * the reason of a system error in the table's words too when it has the error's errno, else in the system's. Null for
 * a code the table has no words for, or whose words need a value the error does not carry: its English text stands.
 */
export function coreErrorText(code: string, params: Readonly<Record<string, string>>, t: Messages): string | null {
  const form = textOf(t, coreErrorKey(code));
  if (form === null) return null;
  const values: Record<string, string> = { ...params };
  const reason = params.errno === undefined ? null : textOf(t, systemErrorKey(params.errno));
  if (reason !== null) values.reason = reason;
  const needed = [...form.matchAll(/\{(\w+)\}/g)].map((match) => match[1]);
  if (!needed.every((name) => Object.hasOwn(values, name))) return null;
  return fillMessage(form, values);
}
