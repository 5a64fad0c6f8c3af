#!/usr/bin/env python3
"""Writes tests/data/hash_vectors.json: every algorithm's value for inputs of chosen sizes, each
computed by a tool that shares no code with Tarnwick's engine.

Inputs. The input of size n is the first n bytes of one byte stream made by a 32-bit linear
congruential generator:

    x = SEED
    for every byte:  x = (x * 1664525 + 1013904223) mod 2**32;  byte = x >> 24

(so the first byte comes from the first step, not from the seed itself). The rule and its
constants are repeated in the JSON, with the first bytes of the stream for the reader to check
their own generator against.

Oracles, one per algorithm (keys as in the catalogue):
  md4                      rhash --md4, cross-checked by openssl dgst -md4 with the legacy provider
  md5, sha1, sha224..sha512, sha3256, sha3512, ripemd160, blake2b512 (64-byte), blake2s256
  (32-byte)                Python hashlib, cross-checked by rhash's own implementations
  blake3                   b3sum
  xxh364                   xxhsum -H3 (the 64-bit XXH3; its output is checked to be that form)
  crc32                    zlib.crc32, cross-checked by rhash --crc32
  crc8, crc16, crc24       a bit-at-a-time CRC written from the Rocksoft parameters (below),
                           first checked against each model's published check value
  crc1                     the sum of the bytes modulo 256

Needs: python3, rhash, b3sum, xxhsum, openssl (apt-get install rhash b3sum xxhash openssl).
Run from anywhere: python3 tools/make_test_vectors.py [output path]
"""

from __future__ import annotations

import hashlib
import json
import os
import subprocess
import sys
import tempfile
import zlib
from concurrent.futures import ProcessPoolExecutor
from pathlib import Path

SEED = 0x5441524E  # "TARN"
MULTIPLIER = 1664525
INCREMENT = 1013904223

MIB = 1 << 20
# Around the block sizes of the digests (64, 128, SHA3 rates 72 and 136), the XXH3 size classes
# (16, 128, 240) and its 256-byte stream buffer, the BLAKE3 chunk (1024), the 64 KiB update
# slices, a 2 MiB boundary, and a few larger odd sizes.
SIZES = [
    0, 1, 3, 16, 17, 63, 64, 65, 71, 72, 73, 127, 128, 129, 135, 136, 137, 240, 241, 256, 257,
    1023, 1024, 1025, 65535, 65536, 65537,
    2 * MIB - 1, 2 * MIB, 2 * MIB + 1, 4 * MIB + 3, 9 * MIB + 1, 17 * MIB - 1,
]

HASHLIB_NAMES = {
    "md5": "md5", "sha1": "sha1", "sha224": "sha224", "sha256": "sha256", "sha384": "sha384",
    "sha512": "sha512", "sha3256": "sha3_256", "sha3512": "sha3_512", "ripemd160": "ripemd160",
}

# rhash's printf names for the algorithms it implements itself.
RHASH_NAMES = {
    "crc32": "crc32", "md4": "md4", "md5": "md5", "sha1": "sha1", "sha224": "sha-224",
    "sha256": "sha-256", "sha384": "sha-384", "sha512": "sha-512", "sha3256": "sha3-256",
    "sha3512": "sha3-512", "ripemd160": "ripemd160", "blake2b512": "blake2b", "blake2s256": "blake2s",
}

# Rocksoft model: width, poly, init, refin, refout, xorout, check (the CRC of "123456789").
CRC_MODELS = {
    "crc8": (8, 0x07, 0x00, False, False, 0x00, 0xF4),            # CRC-8/SMBUS
    "crc16": (16, 0x8005, 0x0000, True, True, 0x0000, 0xBB3D),    # CRC-16/ARC
    "crc24": (24, 0x864CFB, 0xB704CE, False, False, 0x000000, 0x21CF02),  # CRC-24/OPENPGP
}


def lcg_stream(size: int) -> bytes:
    out = bytearray(size)
    x = SEED
    for i in range(size):
        x = (x * MULTIPLIER + INCREMENT) & 0xFFFFFFFF
        out[i] = x >> 24
    return bytes(out)


def reflect(value: int, width: int) -> int:
    return int(format(value, f"0{width}b")[::-1], 2)


def bitwise_crc_at(model: tuple, data: bytes, sizes: list[int]) -> dict[int, int]:
    """The CRC of data[:n] for every n in sizes, one bit at a time as the Rocksoft model reads."""
    width, poly, init, refin, refout, xorout, _check = model
    top = 1 << (width - 1)
    mask = (1 << width) - 1
    wanted = set(sizes)

    def value(reg: int) -> int:
        return (reflect(reg, width) if refout else reg) ^ xorout

    results = {}
    reg = init
    for n, byte in enumerate(data):
        if n in wanted:
            results[n] = value(reg)
        if refin:
            byte = reflect(byte, 8)
        reg ^= byte << (width - 8)
        for _ in range(8):
            reg = ((reg << 1) ^ poly) & mask if reg & top else (reg << 1) & mask
    if len(data) in wanted:
        results[len(data)] = value(reg)
    return results


def check_crc_models() -> None:
    for key, model in CRC_MODELS.items():
        got = bitwise_crc_at(model, b"123456789", [9])[9]
        if got != model[6]:
            sys.exit(f"{key}: the bitwise CRC gives {got:x} for 123456789, the model's check is {model[6]:x}")


def run(command: list[str], path: Path) -> str:
    return subprocess.run(command + [str(path)], check=True, capture_output=True, text=True).stdout


def tool_hashes(path: Path) -> dict[str, str]:
    """Hashes of the file at path from the command-line tools."""
    rhash_format = " ".join("%{" + name + "}" for name in RHASH_NAMES.values()) + r"\n"
    rhash_values = run(["rhash", "--lowercase", "--printf", rhash_format], path).split()
    rhash = dict(zip(RHASH_NAMES, rhash_values))

    openssl_md4 = run(["openssl", "dgst", "-provider", "legacy", "-provider", "default", "-md4", "-r"], path)
    if openssl_md4.split()[0] != rhash["md4"]:
        sys.exit(f"{path}: MD4 disagrees between rhash ({rhash['md4']}) and openssl ({openssl_md4})")

    b3sum = run(["b3sum", "--no-names"], path).strip()

    # xxhsum 0.8 prints "XXH3 (file) = <16 hex>" for the 64-bit XXH3 (XXH128 would be tagged XXH128).
    xxh = run(["xxhsum", "-H3", "--tag"], path).strip()
    tag, _, value = xxh.partition(" = ")
    if not tag.startswith("XXH3 (") or len(value) != 16:
        sys.exit(f"xxhsum -H3 did not print a 64-bit XXH3: {xxh!r}")

    return {"rhash": rhash, "blake3": b3sum, "xxh364": value}


def hashes_for(data: bytes, workdir: Path) -> dict[str, str]:
    path = workdir / "input.bin"
    path.write_bytes(data)
    tools = tool_hashes(path)
    rhash = tools["rhash"]

    hashes: dict[str, str] = {"md4": rhash["md4"]}
    for key, name in HASHLIB_NAMES.items():
        hashes[key] = hashlib.new(name, data).hexdigest()
    hashes["blake2b512"] = hashlib.blake2b(data, digest_size=64).hexdigest()
    hashes["blake2s256"] = hashlib.blake2s(data, digest_size=32).hexdigest()
    hashes["blake3"] = tools["blake3"]
    hashes["crc1"] = format(sum(data) % 256, "02x")
    hashes["crc32"] = format(zlib.crc32(data), "08x")
    hashes["xxh364"] = tools["xxh364"]

    for key, value in rhash.items():
        if hashes[key] != value:
            sys.exit(f"size {len(data)}: {key} disagrees between rhash ({value}) and its main oracle ({hashes[key]})")
    return hashes


def main() -> None:
    out_path = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "tests/data/hash_vectors.json"
    check_crc_models()

    stream = lcg_stream(max(SIZES))
    # The bit-at-a-time CRCs are slow in Python: one pass over the stream per model, in parallel.
    with ProcessPoolExecutor(max_workers=min(3, os.cpu_count() or 1)) as pool:
        futures = {key: pool.submit(bitwise_crc_at, model, stream, SIZES) for key, model in CRC_MODELS.items()}
        with tempfile.TemporaryDirectory() as tmp:
            per_size = {size: hashes_for(stream[:size], Path(tmp)) for size in SIZES}
        for key, future in futures.items():
            width = CRC_MODELS[key][0]
            for size, value in future.result().items():
                per_size[size][key] = format(value, f"0{width // 4}x")

    key_order = ["md4", "md5", "sha1", "sha224", "sha256", "sha384", "sha512", "sha3256", "sha3512", "ripemd160",
                 "blake2b512", "blake2s256", "blake3", "crc1", "crc8", "crc16", "crc24", "crc32", "xxh364"]
    document = {
        "input": {
            "rule": "the input of size n is the first n bytes of the stream: x = seed; for each byte, "
                    "x = (x * multiplier + increment) mod 2^32, then byte = x >> 24",
            "seed": SEED,
            "multiplier": MULTIPLIER,
            "increment": INCREMENT,
            "stream_start": stream[:16].hex(),
        },
        "oracles": {
            "md4": "rhash --md4 (agreeing with openssl dgst -md4, legacy provider)",
            "md5 sha1 sha224 sha256 sha384 sha512 sha3256 sha3512 ripemd160 blake2b512 blake2s256":
                "Python hashlib (blake2b with digest_size 64, blake2s with 32), agreeing with rhash",
            "blake3": "b3sum",
            "xxh364": "xxhsum -H3",
            "crc32": "zlib.crc32, agreeing with rhash --crc32",
            "crc8 crc16 crc24": "bit-at-a-time CRC from the Rocksoft parameters",
            "crc1": "sum of the bytes mod 256",
        },
        "generator": "tools/make_test_vectors.py",
        "cases": [{"size": size, "hashes": {key: per_size[size][key] for key in key_order}} for size in SIZES],
    }
    out_path.parent.mkdir(parents=True, exist_ok=True)
    out_path.write_text(json.dumps(document, indent=1) + "\n")
    print(f"wrote {len(SIZES)} cases to {out_path}")


if __name__ == "__main__":
    main()
