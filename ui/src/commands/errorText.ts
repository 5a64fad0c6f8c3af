import { coreErrorText } from "../i18n/coreErrors";
import type { Messages } from "../i18n/messages";
import { CALL_FAILURE_NAME, type CallFailure } from "./bridge";

/** Whether a failure is the rejection of a call to the core or the shell. */
export function isCallFailure(failure: unknown): failure is CallFailure {
  return failure instanceof Error && failure.name === CALL_FAILURE_NAME;
}

/**
 * Turns a failure into the text shown to the user: the error texts of the core and the shell stay unchanged, an error
 * object becomes its name, a colon, a blank and its message. Given the message table `t`, an engine error whose code
 * the table has words for is said in them; any other keeps its English text.
 */
export function errorText(failure: unknown, t?: Messages): string {
  if (typeof failure === "string") return failure;
  if (isCallFailure(failure)) {
    const translated = t && failure.code !== undefined ? coreErrorText(failure.code, failure.params ?? {}, t) : null;
    return translated ?? failure.message;
  }
  if (failure instanceof Error) return `${failure.name}: ${failure.message}`;
  return String(failure);
}
