/**
 * Replaces the first occurrence of `placeholder` (such as "{x}") in a message by `value`, as plain text: a "$" in the
 * value is not a replacement pattern.
 */
export function fillPlaceholder(message: string, placeholder: string, value: string): string {
  return message.replace(placeholder, () => value);
}
