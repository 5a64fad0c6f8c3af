import type { AlgorithmKey, HashOptions } from "../commands/types";
import type { MessageKey } from "../i18n/messages";

export interface AlgorithmEntry {
  readonly key: AlgorithmKey;
  /** The same text as the `type` label of the core's results. */
  readonly label: string;
  readonly defaultEnabled: boolean;
}

/** A group of cryptographic algorithms; its title is a fixed `label` or a message key. */
export type AlgorithmGroup = {
  readonly id: string;
  readonly algorithms: readonly AlgorithmEntry[];
} & ({ readonly label: string } | { readonly labelKey: MessageKey });

export const ALGORITHM_GROUPS: readonly AlgorithmGroup[] = [
  {
    id: "sha2",
    label: "SHA-2",
    algorithms: [
      { key: "sha224", label: "SHA-224", defaultEnabled: true },
      { key: "sha256", label: "SHA-256", defaultEnabled: true },
      { key: "sha384", label: "SHA-384", defaultEnabled: true },
      { key: "sha512", label: "SHA-512", defaultEnabled: true },
    ],
  },
  {
    id: "sha3",
    label: "SHA-3",
    algorithms: [
      { key: "sha3256", label: "SHA3-256", defaultEnabled: false },
      { key: "sha3512", label: "SHA3-512", defaultEnabled: false },
    ],
  },
  {
    id: "blake",
    label: "BLAKE",
    algorithms: [
      { key: "blake2b512", label: "BLAKE2b-512", defaultEnabled: true },
      { key: "blake2s256", label: "BLAKE2s-256", defaultEnabled: true },
      { key: "blake3", label: "BLAKE3", defaultEnabled: true },
    ],
  },
  {
    id: "legacy",
    labelKey: "legacy",
    algorithms: [
      { key: "md4", label: "MD4", defaultEnabled: true },
      { key: "md5", label: "MD5", defaultEnabled: true },
      { key: "sha1", label: "SHA-1", defaultEnabled: true },
      { key: "ripemd160", label: "RIPEMD-160", defaultEnabled: true },
    ],
  },
];

export const CRC_ALGORITHMS: readonly AlgorithmEntry[] = [
  { key: "crc1", label: "CRC1", defaultEnabled: false },
  { key: "crc8", label: "CRC8", defaultEnabled: false },
  { key: "crc16", label: "CRC16", defaultEnabled: false },
  { key: "crc24", label: "CRC24", defaultEnabled: false },
  { key: "crc32", label: "CRC32", defaultEnabled: true },
];

export const NON_CRYPTOGRAPHIC_ALGORITHMS: readonly AlgorithmEntry[] = [
  { key: "xxh364", label: "XXH3-64", defaultEnabled: false },
];

export const ALL_ALGORITHMS: readonly AlgorithmEntry[] = [
  ...ALGORITHM_GROUPS.flatMap((group) => group.algorithms),
  ...CRC_ALGORITHMS,
  ...NON_CRYPTOGRAPHIC_ALGORITHMS,
];

/** The toggle record with every algorithm at its default, in table order. */
export function defaultAlgorithms(): HashOptions {
  return Object.fromEntries(ALL_ALGORITHMS.map(({ key, defaultEnabled }) => [key, defaultEnabled])) as HashOptions;
}
