import type { AlgorithmKey } from "../commands/types";
import { ALL_ALGORITHMS, type AlgorithmEntry } from "../settings/algorithms";

function algorithm(key: AlgorithmKey): AlgorithmEntry {
  const entry = ALL_ALGORITHMS.find((candidate) => candidate.key === key);
  if (entry === undefined) throw new Error(`Unknown algorithm key: ${key}`);
  return entry;
}

/**
 * The algorithms producing hashes of each hexadecimal length, shortest first, each length's in table order: the order
 * the hints list them.
 */
export const HEX_LENGTH_CANDIDATES: ReadonlyMap<number, readonly AlgorithmEntry[]> = new Map(
  [...new Set(ALL_ALGORITHMS.map(({ hexLength }) => hexLength))]
    .sort((a, b) => a - b)
    .map((length) => [length, ALL_ALGORITHMS.filter(({ hexLength }) => hexLength === length)]),
);

/** The number of hexadecimal digits of each algorithm's hash. */
export const HEX_LENGTH_OF: ReadonlyMap<AlgorithmKey, number> = new Map(
  ALL_ALGORITHMS.map(({ key, hexLength }) => [key, hexLength] as const),
);

export function algorithmEntry(key: AlgorithmKey): AlgorithmEntry {
  return algorithm(key);
}
