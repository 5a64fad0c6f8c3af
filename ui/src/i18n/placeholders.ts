/**
 * Puts each value in place of the first occurrence of its placeholder, such as {x}, in one pass: a value is never
 * searched for placeholders itself, and a "$" in it is taken literally.
 */
export function fillMessage(message: string, values: Readonly<Record<string, string | number>>): string {
  const filled = new Set<string>();
  return message.replace(/\{(\w+)\}/g, (placeholder, name: string) => {
    if (filled.has(name) || !Object.hasOwn(values, name)) return placeholder;
    filled.add(name);
    return String(values[name]);
  });
}
