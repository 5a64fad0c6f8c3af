import type { AlgorithmKey } from "../commands/types";
import type { AlgorithmEntry } from "../settings/algorithms";
import { HEX_LENGTH_CANDIDATES, HEX_LENGTH_OF, algorithmEntry } from "./digestLengths";

/** What a pasted checksum line says about the hash: its digest, and the algorithm its tag names. */
export interface ChecksumLine {
  /** Hexadecimal digits: as written, or in lower case when the line gave the digest in base64. */
  digest: string;
  /** Null for a line without a tag: then only the digest's length tells the algorithm. */
  algorithm: AlgorithmEntry | null;
}

/**
 * Every tag the tools write, with "-" and "_" dropped and in upper case: coreutils (MD5, SHA256, SHA3-256, BLAKE2b),
 * OpenSSL (SHA2-256, BLAKE2B-512, BLAKE2S-256, RIPEMD-160), rhash (RMD160, BLAKE2S, CRC32), b3sum (BLAKE3), xxhsum
 * (XXH3) and our own labels (XXH3-64, BLAKE2b-512). Lengths other than these (BLAKE2b-256) are not ours to compute.
 */
const TAGS: ReadonlyMap<string, AlgorithmKey> = new Map<string, AlgorithmKey>([
  ["MD4", "md4"],
  ["MD5", "md5"],
  ["SHA1", "sha1"],
  ["SHA224", "sha224"],
  ["SHA2224", "sha224"],
  ["SHA256", "sha256"],
  ["SHA2256", "sha256"],
  ["SHA384", "sha384"],
  ["SHA2384", "sha384"],
  ["SHA512", "sha512"],
  ["SHA2512", "sha512"],
  ["SHA3256", "sha3256"],
  ["SHA3512", "sha3512"],
  ["RIPEMD160", "ripemd160"],
  ["RMD160", "ripemd160"],
  ["BLAKE2B", "blake2b512"],
  ["BLAKE2B512", "blake2b512"],
  ["BLAKE2S", "blake2s256"],
  ["BLAKE2S256", "blake2s256"],
  ["BLAKE3", "blake3"],
  ["CRC1", "crc1"],
  ["CRC8", "crc8"],
  ["CRC16", "crc16"],
  ["CRC24", "crc24"],
  ["CRC32", "crc32"],
  ["XXH3", "xxh364"],
  ["XXH364", "xxh364"],
]);

export function algorithmOfTag(tag: string): AlgorithmEntry | null {
  const key = TAGS.get(tag.replace(/[-_]/g, "").toUpperCase());
  return key === undefined ? null : algorithmEntry(key);
}

// "HASH  NAME" and "HASH *NAME" (coreutils, b3sum, `openssl dgst -r`), "XXH3_HASH  NAME" (xxhsum 0.8.2 and later).
const GNU_LINE = /^(XXH3_)?([0-9a-fA-F]+) [ *].+$/;
// "ALGO (NAME) = DIGEST" (coreutils --tag, rhash, b3sum --tag) and "ALGO(NAME)= HASH" (OpenSSL). The name runs to
// the last ") = " or ")= ", so it may hold parentheses itself.
const TAGGED_LINE = /^([A-Za-z0-9_/-]{1,40}) ?\(.+\)(?: = |= )(\S+)$/;
// "(stdin)= HASH": OpenSSL 1.1 reading standard input writes no tag.
const UNTAGGED_OPENSSL_LINE = /^\(.+\)= ([0-9a-fA-F]+)$/;
const HEX = /^[0-9a-fA-F]+$/;
const BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

function base64ToHex(text: string): string | null {
  if (!BASE64.test(text)) return null;
  return [...atob(text)].map((character) => character.charCodeAt(0).toString(16).padStart(2, "0")).join("");
}

function untagged(digest: string): ChecksumLine | null {
  return HEX_LENGTH_CANDIDATES.has(digest.length) ? { digest, algorithm: null } : null;
}

/** A tagged digest fits its algorithm in hexadecimal, or in base64 as `cksum --base64` writes it. */
function tagged(tag: string, digestText: string): ChecksumLine | null {
  const algorithm = algorithmOfTag(tag);
  if (algorithm === null) return null;
  const length = HEX_LENGTH_OF.get(algorithm.key);
  if (HEX.test(digestText) && digestText.length === length) return { digest: digestText, algorithm };
  const decoded = base64ToHex(digestText);
  return decoded !== null && decoded.length === length ? { digest: decoded, algorithm } : null;
}

/**
 * Reads one line of a checksum list or a sidecar file as the tools write them. A backslash in front marks a line
 * whose name is escaped; only the digest is wanted here, so it is simply dropped. Several lines, an unknown tag, or
 * a digest that fits no algorithm (or not the tagged one) give null.
 */
export function readChecksumLine(text: string): ChecksumLine | null {
  const lines = text.split(/\r\n|\r|\n/).filter((line) => line.trim() !== "");
  if (lines.length !== 1) return null;
  const line = lines[0].trim().replace(/^\\/, "");

  const gnu = GNU_LINE.exec(line);
  if (gnu !== null) {
    const [, xxh3Prefix, digest] = gnu;
    if (xxh3Prefix === undefined) return untagged(digest);
    return tagged("XXH3", digest);
  }
  const tagLine = TAGGED_LINE.exec(line);
  if (tagLine !== null) return tagged(tagLine[1], tagLine[2]);
  const openSsl = UNTAGGED_OPENSSL_LINE.exec(line);
  return openSsl === null ? null : untagged(openSsl[1]);
}
