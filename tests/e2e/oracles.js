// Expected hashes computed by independent implementations: node's OpenSSL, rhash, b3sum,
// xxhsum, zlib, and a bit-at-a-time CRC written from the published parameters (checked below
// against the catalogue's check values for "123456789").
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import { crc32 } from "node:zlib";

// Rocksoft model: width, polynomial, initial value, reflected input and output, final xor.
function crc({ width, poly, init, reflect, xorout }, bytes) {
  const top = 1n << BigInt(width - 1);
  const mask = (1n << BigInt(width)) - 1n;
  const reverse = (value, bits) => {
    let out = 0n;
    for (let i = 0; i < bits; i++) out |= ((value >> BigInt(i)) & 1n) << BigInt(bits - 1 - i);
    return out;
  };
  let register = BigInt(init);
  for (const byte of bytes) {
    const b = reflect ? reverse(BigInt(byte), 8) : BigInt(byte);
    register ^= b << BigInt(width - 8);
    for (let i = 0; i < 8; i++) register = register & top ? ((register << 1n) ^ BigInt(poly)) & mask : (register << 1n) & mask;
  }
  if (reflect) register = reverse(register, width);
  return ((register ^ BigInt(xorout)) & mask).toString(16).padStart(width / 4, "0");
}

const models = {
  CRC8: { width: 8, poly: 0x07, init: 0, reflect: false, xorout: 0, check: "f4" },
  CRC16: { width: 16, poly: 0x8005, init: 0, reflect: true, xorout: 0, check: "bb3d" },
  CRC24: { width: 24, poly: 0x864cfb, init: 0xb704ce, reflect: false, xorout: 0, check: "21cf02" },
};
for (const [name, model] of Object.entries(models)) {
  const got = crc(model, Buffer.from("123456789"));
  if (got !== model.check) throw new Error(`${name} oracle is wrong: ${got}`);
}

const tool = (command, args, input) => execFileSync(command, args, { input }).toString().trim();

// The hashes of `text` by label, in the program's result order.
export function expectedHashes(text) {
  return expectedHashesOfBytes(Buffer.from(text, "utf8"));
}

export function expectedHashesOfBytes(bytes) {
  const node = (algorithm) => createHash(algorithm).update(bytes).digest("hex");
  const byteSum = bytes.reduce((sum, b) => (sum + b) & 0xff, 0);
  return [
    ["SHA-224", node("sha224")],
    ["SHA-256", node("sha256")],
    ["SHA-384", node("sha384")],
    ["SHA-512", node("sha512")],
    ["SHA3-256", node("sha3-256")],
    ["SHA3-512", node("sha3-512")],
    ["BLAKE2b-512", node("blake2b512")],
    ["BLAKE2s-256", node("blake2s256")],
    ["BLAKE3", tool("b3sum", ["--no-names"], bytes)],
    ["MD4", tool("rhash", ["--md4", "--simple", "-"], bytes).split(/\s+/)[0]],
    ["MD5", node("md5")],
    ["SHA-1", node("sha1")],
    ["RIPEMD-160", node("ripemd160")],
    ["CRC1", byteSum.toString(16).padStart(2, "0")],
    ["CRC8", crc(models.CRC8, bytes)],
    ["CRC16", crc(models.CRC16, bytes)],
    ["CRC24", crc(models.CRC24, bytes)],
    ["CRC32", (crc32(bytes) >>> 0).toString(16).padStart(8, "0")],
    ["XXH3-64", tool("xxhsum", ["-H3"], bytes).split(/\s+/).pop()],
  ].map(([type, hash]) => ({ type, hash }));
}

export const allAlgorithms = Object.fromEntries(
  ["md4", "md5", "sha1", "sha224", "sha256", "sha384", "sha512", "sha3256", "sha3512", "ripemd160", "blake2b512",
   "blake2s256", "blake3", "crc1", "crc8", "crc16", "crc24", "crc32", "xxh364"].map((key) => [key, true]),
);
