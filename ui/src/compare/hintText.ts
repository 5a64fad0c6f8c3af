import { formatList } from "../results/format";
import type { AlgorithmEntry } from "../settings/algorithms";

/** Algorithm labels as the hints list them, in the way the language of `locale` lists names. */
export function joinLabels(labels: readonly string[], locale: string): string {
  return formatList(labels, locale);
}

export function joinAlgorithmLabels(entries: readonly AlgorithmEntry[], locale: string): string {
  return joinLabels(entries.map((entry) => entry.label), locale);
}
