import type { AlgorithmKey } from "../commands/types";
import type { AlgorithmEntry } from "../settings/algorithms";
import { HEX_LENGTH_CANDIDATES, HEX_LENGTH_OF, algorithmEntry } from "./digestLengths";

/** What a pasted checksum line says about the hash: its digest, the algorithm its tag names, and the file it is for. */
export interface ChecksumLine {
  /** Hexadecimal digits: as written, or in lower case when the line gave the digest in base64. */
  digest: string;
  /** Null for a line without a tag: then only the digest's length tells the algorithm. */
  algorithm: AlgorithmEntry | null;
  /** The file's name as the line gives it (a path, perhaps), unescaped; null for standard input. */
  name: string | null;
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
const GNU_LINE = /^(XXH3_)?([0-9a-fA-F]+) [ *](.+)$/;
// "ALGO (NAME) = DIGEST" (coreutils --tag, rhash, b3sum --tag) and "ALGO(NAME)= HASH" (OpenSSL). The name runs to
// the last ") = " or ")= ", so it may hold parentheses itself.
const TAGGED_LINE = /^([A-Za-z0-9_/-]{1,40}) ?\((.+)\)(?: = |= )(\S+)$/;
// "(stdin)= HASH": OpenSSL 1.1 reading standard input writes no tag, and no name.
const UNTAGGED_OPENSSL_LINE = /^\(.+\)= ([0-9a-fA-F]+)$/;
const HEX = /^[0-9a-fA-F]+$/;
const BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

function base64ToHex(text: string): string | null {
  if (!BASE64.test(text)) return null;
  return [...atob(text)].map((character) => character.charCodeAt(0).toString(16).padStart(2, "0")).join("");
}

// The escapes of a line that starts with a backslash, as coreutils writes names holding one of these characters.
const ESCAPES: Readonly<Record<string, string>> = { "\\\\": "\\", "\\n": "\n", "\\r": "\r" };

/** The file's name in a line: unescaped when the line is escaped; "-", standard input, names no file. */
function fileName(written: string, escaped: boolean): string | null {
  const name = escaped ? written.replace(/\\[\\nr]/g, (escape) => ESCAPES[escape]) : written;
  return name === "-" ? null : name;
}

function untagged(digest: string, name: string | null): ChecksumLine | null {
  return HEX_LENGTH_CANDIDATES.has(digest.length) ? { digest, algorithm: null, name } : null;
}

/** A tagged digest fits its algorithm in hexadecimal, or in base64 as `cksum --base64` writes it. */
function tagged(tag: string, digestText: string, name: string | null): ChecksumLine | null {
  const algorithm = algorithmOfTag(tag);
  if (algorithm === null) return null;
  const length = HEX_LENGTH_OF.get(algorithm.key);
  if (HEX.test(digestText) && digestText.length === length) return { digest: digestText, algorithm, name };
  const decoded = base64ToHex(digestText);
  return decoded !== null && decoded.length === length ? { digest: decoded, algorithm, name } : null;
}

/**
 * Reads one line of a checksum list or a sidecar file as the tools write them. A backslash in front marks a line
 * whose name is escaped. Several lines, an unknown tag, or a digest that fits no algorithm (or not the tagged one)
 * give null.
 */
export function readChecksumLine(text: string): ChecksumLine | null {
  const lines = text.split(/\r\n|\r|\n/).filter((line) => line.trim() !== "");
  if (lines.length !== 1) return null;
  const trimmed = lines[0].trim();
  const escaped = trimmed.startsWith("\\");
  const line = escaped ? trimmed.slice(1) : trimmed;

  const gnu = GNU_LINE.exec(line);
  if (gnu !== null) {
    const [, xxh3Prefix, digest, name] = gnu;
    if (xxh3Prefix === undefined) return untagged(digest, fileName(name, escaped));
    return tagged("XXH3", digest, fileName(name, escaped));
  }
  const tagLine = TAGGED_LINE.exec(line);
  if (tagLine !== null) return tagged(tagLine[1], tagLine[3], fileName(tagLine[2], escaped));
  const openSsl = UNTAGGED_OPENSSL_LINE.exec(line);
  return openSsl === null ? null : untagged(openSsl[1], null);
}
