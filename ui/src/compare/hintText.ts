import type { AlgorithmEntry } from "../settings/algorithms";

/** Algorithm labels as the hints list them. */
export function joinLabels(labels: readonly string[]): string {
  return labels.join(", ");
}

export function joinAlgorithmLabels(entries: readonly AlgorithmEntry[]): string {
  return joinLabels(entries.map((entry) => entry.label));
}
