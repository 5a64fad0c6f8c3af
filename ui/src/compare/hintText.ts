import type { AlgorithmEntry } from "../settings/algorithms";

/** Algorithm labels as the hints list them. */
export function joinLabels(labels: readonly string[]): string {
  return labels.join(", ");
}

export function joinAlgorithmLabels(entries: readonly AlgorithmEntry[]): string {
  return joinLabels(entries.map((entry) => entry.label));
}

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
