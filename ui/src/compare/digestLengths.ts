import type { AlgorithmKey } from "../commands/types";
import { ALL_ALGORITHMS, type AlgorithmEntry } from "../settings/algorithms";

function algorithm(key: AlgorithmKey): AlgorithmEntry {
  const entry = ALL_ALGORITHMS.find((candidate) => candidate.key === key);
  if (entry === undefined) throw new Error(`Unknown algorithm key: ${key}`);
  return entry;
}

function row(...keys: AlgorithmKey[]): readonly AlgorithmEntry[] {
  return keys.map(algorithm);
}

/** The algorithms producing hashes of each hexadecimal length, in the order the hints list them. */
export const HEX_LENGTH_CANDIDATES: ReadonlyMap<number, readonly AlgorithmEntry[]> = new Map([
  [2, row("crc1", "crc8")],
  [4, row("crc16")],
  [6, row("crc24")],
  [8, row("crc32")],
  [16, row("xxh364")],
  [32, row("md4", "md5")],
  [40, row("sha1", "ripemd160")],
  [56, row("sha224")],
  [64, row("sha256", "sha3256", "blake2s256", "blake3")],
  [96, row("sha384")],
  [128, row("sha512", "sha3512", "blake2b512")],
]);

/** The number of hexadecimal digits of each algorithm's hash. */
export const HEX_LENGTH_OF: ReadonlyMap<AlgorithmKey, number> = new Map(
  [...HEX_LENGTH_CANDIDATES].flatMap(([length, entries]) => entries.map((entry) => [entry.key, length] as const)),
);

export function algorithmEntry(key: AlgorithmKey): AlgorithmEntry {
  return algorithm(key);
}
