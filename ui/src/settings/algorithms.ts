import type { AlgorithmKey, HashOptions } from "../commands/types";
import type { MessageKey } from "../i18n/messages";

/**
 * One algorithm as the core's catalogue (src/hasher/catalogue.h) has it; catalogue.test.ts holds the table below to
 * that one: the same keys, labels, lengths and first settings, in the core's result order.
 */
export interface AlgorithmEntry {
  readonly key: AlgorithmKey;
  /** The same text as the `type` label of the core's results. */
  readonly label: string;
  /** The number of hexadecimal digits of its hash. */
  readonly hexLength: number;
  /** Enabled on a fresh installation, as tarnwick-cli without -a. */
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
      { key: "sha224", label: "SHA-224", hexLength: 56, defaultEnabled: true },
      { key: "sha256", label: "SHA-256", hexLength: 64, defaultEnabled: true },
      { key: "sha384", label: "SHA-384", hexLength: 96, defaultEnabled: true },
      { key: "sha512", label: "SHA-512", hexLength: 128, defaultEnabled: true },
    ],
  },
  {
    id: "sha3",
    label: "SHA-3",
    algorithms: [
      { key: "sha3256", label: "SHA3-256", hexLength: 64, defaultEnabled: false },
      { key: "sha3512", label: "SHA3-512", hexLength: 128, defaultEnabled: false },
    ],
  },
  {
    id: "blake",
    label: "BLAKE",
    algorithms: [
      { key: "blake2b512", label: "BLAKE2b-512", hexLength: 128, defaultEnabled: true },
      { key: "blake2s256", label: "BLAKE2s-256", hexLength: 64, defaultEnabled: true },
      { key: "blake3", label: "BLAKE3", hexLength: 64, defaultEnabled: true },
    ],
  },
  {
    id: "legacy",
    labelKey: "legacy",
    algorithms: [
      { key: "md4", label: "MD4", hexLength: 32, defaultEnabled: true },
      { key: "md5", label: "MD5", hexLength: 32, defaultEnabled: true },
      { key: "sha1", label: "SHA-1", hexLength: 40, defaultEnabled: true },
      { key: "ripemd160", label: "RIPEMD-160", hexLength: 40, defaultEnabled: true },
    ],
  },
];

export const CRC_ALGORITHMS: readonly AlgorithmEntry[] = [
  { key: "crc1", label: "CRC1", hexLength: 2, defaultEnabled: false },
  { key: "crc8", label: "CRC8", hexLength: 2, defaultEnabled: false },
  { key: "crc16", label: "CRC16", hexLength: 4, defaultEnabled: false },
  { key: "crc24", label: "CRC24", hexLength: 6, defaultEnabled: false },
  { key: "crc32", label: "CRC32", hexLength: 8, defaultEnabled: true },
];

export const NON_CRYPTOGRAPHIC_ALGORITHMS: readonly AlgorithmEntry[] = [
  { key: "xxh364", label: "XXH3-64", hexLength: 16, defaultEnabled: false },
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
