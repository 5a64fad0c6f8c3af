/**
 * Turns a failure into the text shown to the user: the core's error strings stay unchanged, an error object becomes
 * its name, a colon, a blank and its message.
 */
export function errorText(failure: unknown): string {
  if (typeof failure === "string") return failure;
  if (failure instanceof Error) return `${failure.name}: ${failure.message}`;
  return String(failure);
}
