import { createHash } from "node:crypto";
import { describe, expect, it } from "vitest";
import { defaultAlgorithms } from "../settings/algorithms";
import { readChecksumLine } from "./checksumLine";
import { analyseCompareHash, matchCompareHash } from "./compareHash";

// Real digests of "abc", computed by OpenSSL through Node; the reader must hand back exactly these digits.
const digest = (name: string) => createHash(name).update("abc").digest("hex");
const MD5 = digest("md5");
const SHA1 = digest("sha1");
const SHA256 = digest("sha256");
const SHA512 = digest("sha512");
const SHA3_256 = digest("sha3-256");
const BLAKE2B = digest("blake2b512");
const BLAKE2S = digest("blake2s256");
const RIPEMD = digest("ripemd160");
// BLAKE3 and XXH3 are not in Node: any digits of their lengths serve, the reader does not check digests.
const HEX_64 = "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85";
const HEX_16 = "78af5f94892f3950";
const toBase64 = (hex: string) => Buffer.from(hex, "hex").toString("base64");

describe("readChecksumLine", () => {
  // Each line as the named tool writes it.
  it.each<[string, string, string, string | null, string | null]>([
    ["sha256sum", `${SHA256}  a.iso`, SHA256, null, "a.iso"],
    ["sha256sum in binary mode", `${SHA256} *a.iso`, SHA256, null, "a.iso"],
    ["sha256sum of a file in a folder", `${SHA256}  ./sub/a.iso`, SHA256, null, "./sub/a.iso"],
    ["md5sum with an escaped name", `\\${MD5}  new\\nline.iso`, MD5, null, "new\nline.iso"],
    ["b3sum", `${HEX_64}  a.iso`, HEX_64, null, "a.iso"],
    ["openssl dgst -r", `${SHA512} *a.iso`, SHA512, null, "a.iso"],
    ["xxhsum 0.8.2", `XXH3_${HEX_16}  a.iso`, HEX_16, "XXH3-64", "a.iso"],
    ["sha256sum --tag", `SHA256 (a.iso) = ${SHA256}`, SHA256, "SHA-256", "a.iso"],
    ["sha3sum --tag (coreutils cksum -a sha3)", `SHA3-256 (a.iso) = ${SHA3_256}`, SHA3_256, "SHA3-256", "a.iso"],
    ["b2sum --tag", `BLAKE2b (a.iso) = ${BLAKE2B}`, BLAKE2B, "BLAKE2b-512", "a.iso"],
    ["cksum --base64", `SHA256 (a.iso) = ${toBase64(SHA256)}`, SHA256, "SHA-256", "a.iso"],
    ["cksum with an escaped name", `\\SHA1 (back\\\\slash) = ${SHA1}`, SHA1, "SHA-1", "back\\slash"],
    ["a tag line whose name holds parentheses and ' = '", `MD5 (x (1) = y) = ${MD5}`, MD5, "MD5", "x (1) = y"],
    ["b3sum --tag", `BLAKE3 (a.iso) = ${HEX_64}`, HEX_64, "BLAKE3", "a.iso"],
    ["xxhsum --tag", `XXH3 (a.iso) = ${HEX_16}`, HEX_16, "XXH3-64", "a.iso"],
    ["rhash --ripemd160", `RMD160 (a.iso) = ${RIPEMD}`, RIPEMD, "RIPEMD-160", "a.iso"],
    ["rhash --crc32 --bsd", "CRC32 (a.iso) = 352441C2", "352441C2", "CRC32", "a.iso"],
    ["rhash --blake2s", `BLAKE2S (a.iso) = ${BLAKE2S}`, BLAKE2S, "BLAKE2s-256", "a.iso"],
    ["openssl dgst -sha256", `SHA2-256(a.iso)= ${SHA256}`, SHA256, "SHA-256", "a.iso"],
    ["openssl dgst -ripemd160", `RIPEMD-160(a.iso)= ${RIPEMD}`, RIPEMD, "RIPEMD-160", "a.iso"],
    ["openssl dgst -blake2s256", `BLAKE2S-256(a.iso)= ${BLAKE2S}`, BLAKE2S, "BLAKE2s-256", "a.iso"],
    ["openssl dgst -sha3-256", `SHA3-256(a.iso)= ${SHA3_256}`, SHA3_256, "SHA3-256", "a.iso"],
    ["OpenSSL 1.1 reading standard input", `(stdin)= ${SHA1}`, SHA1, null, null],
    ["a sidecar's content with its line end", `  ${SHA256.toUpperCase()}  a.iso\r\n`, SHA256.toUpperCase(), null, "a.iso"],
    ["a tagged line between empty lines", `\n\nSHA512 (a.iso) = ${SHA512}\n\n`, SHA512, "SHA-512", "a.iso"],
  ])("reads %s", (_tool, line, expectedDigest, algorithm, name) => {
    const read = readChecksumLine(line);
    expect({ digest: read?.digest, algorithm: read?.algorithm?.label ?? null, name: read?.name }).toEqual({
      digest: expectedDigest,
      algorithm,
      name,
    });
  });

  it.each([
    ["sha256sum reading standard input", `${SHA256}  -`],
    ["a tagged line for standard input", `SHA256 (-) = ${SHA256}`],
  ])("names no file for %s", (_name, line) => {
    expect(readChecksumLine(line)).toMatchObject({ digest: SHA256, name: null });
  });

  it.each([
    ["an algorithm we do not compute", `SM3 (a.iso) = ${SHA256}`],
    ["a length we do not compute", `BLAKE2b-256 (a.iso) = ${SHA256}`],
    ["a digest that does not fit its tag", `SHA256 (a.iso) = ${SHA1}`],
    ["base64 of another length than the tag's", `SHA256 (a.iso) = ${toBase64(SHA1)}`],
    ["one blank between digest and name", `${SHA256} a.iso`],
    ["a digest of no algorithm's length", `${SHA256.slice(1)}  a.iso`],
    ["a digest without a name", `${SHA256} *`],
    ["two lines", `${SHA256}  a.iso\n${MD5}  b.iso`],
    ["a POSIX cksum line", "1241107478 3 a.iso"],
    ["words", "not a checksum line"],
  ])("refuses %s", (_name, line) => {
    expect(readChecksumLine(line)).toBeNull();
  });
});

describe("the analysis of a pasted line", () => {
  const toggles = defaultAlgorithms();
  const labels = (line: string) => analyseCompareHash(line, toggles)?.candidates.map((entry) => entry.label);

  it.each([
    ["an untagged line, by the digest's length", `${SHA256}  a.iso`, SHA256, ["SHA-256", "SHA3-256", "BLAKE2s-256", "BLAKE3"]],
    ["a tagged line, narrowed to its tag", `SHA3-256 (a.iso) = ${SHA3_256}`, SHA3_256, ["SHA3-256"]],
    ["an OpenSSL line, narrowed to its tag", `MD5(a.iso)= ${MD5}`, MD5, ["MD5"]],
  ])("uses the digest of %s", (_name, line, expectedDigest, candidates) => {
    const analysis = analyseCompareHash(line, toggles);
    expect(analysis).toMatchObject({ trimmed: expectedDigest, length: expectedDigest.length, isValidHex: true });
    expect(labels(line)).toEqual(candidates);
  });

  it("reports a tagged algorithm that is switched off", () => {
    const analysis = analyseCompareHash(`SHA3-256 (a.iso) = ${SHA3_256}`, { ...toggles, sha3256: false });
    expect(analysis?.allCandidatesDisabled).toBe(true);
    expect(analysis?.disabledCandidates.map((entry) => entry.label)).toEqual(["SHA3-256"]);
  });

  it("keeps reading a text whose digits and separators form a plain hash as one", () => {
    // "abc" is hexadecimal too: the whole reads as 35 digits, as it always has, not as an MD5 line.
    const analysis = analyseCompareHash(`${MD5}  abc`, toggles);
    expect(analysis).toMatchObject({ trimmed: `${MD5}abc`, length: 35, isValidHex: true, candidates: [], tag: null });
  });

  it("leaves a text that is neither a hash nor a line not hexadecimal", () => {
    expect(analyseCompareHash(`SM3 (a.iso) = ${SHA256}`, toggles)).toMatchObject({ isValidHex: false, candidates: [] });
  });

  it.each([
    ["a tagged line matches only its algorithm's result", `SHA256 (a.iso) = ${HEX_64}`, ["SHA-256"]],
    ["an untagged line matches every result of its digest", `${HEX_64}  a.iso`, ["SHA3-256", "SHA-256"]],
  ])("%s", (_name, line, matchedTypes) => {
    const results = [
      { type: "SHA3-256", hash: HEX_64 },
      { type: "SHA-256", hash: HEX_64 },
    ];
    expect(matchCompareHash(results, line, toggles)?.matchedTypes).toEqual(matchedTypes);
  });

  it("finds no match when the tagged algorithm's result differs, even if another result equals the digest", () => {
    const match = matchCompareHash([{ type: "BLAKE3", hash: HEX_64 }], `SHA256 (a.iso) = ${HEX_64}`, toggles);
    expect(match?.matched).toBe(false);
    expect(match?.missingUncalculatedCandidates.map((entry) => entry.label)).toEqual(["SHA-256"]);
  });
});
