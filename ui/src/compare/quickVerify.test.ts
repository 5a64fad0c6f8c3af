import { describe, expect, it } from "vitest";
import type { AlgorithmKey } from "../commands/types";
import { defaultAlgorithms } from "../settings/algorithms";
import { quickVerifyAlgorithms, quickVerifyKeys } from "./quickVerify";

const HEX_64 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const HEX_32 = "900150983cd24fb0d6963f7d28e17f72";

function toggles(changes: Partial<Record<AlgorithmKey, boolean>> = {}) {
  return { ...defaultAlgorithms(), ...changes };
}

describe("quickVerifyAlgorithms", () => {
  it.each<[string, string, Partial<Record<AlgorithmKey, boolean>>, string[] | null]>([
    // SHA3-256 is off by default, so three of the four 64-digit algorithms remain.
    ["a plain 64-digit hash: its switched-on algorithms", HEX_64, {}, ["SHA-256", "BLAKE2s-256", "BLAKE3"]],
    ["a 32-digit hash with MD4 off", HEX_32, { md4: false }, ["MD5"]],
    ["a tagged line: its algorithm alone", `SHA256 (a.iso) = ${HEX_64}`, {}, ["SHA-256"]],
    ["an OpenSSL line for BLAKE2s", `BLAKE2S-256(a.iso)= ${HEX_64}`, {}, ["BLAKE2s-256"]],
    ["an untagged GNU line: by length", `${HEX_32}  a.iso`, {}, ["MD4", "MD5"]],
    ["a tagged line whose algorithm is off", `SHA3-256 (a.iso) = ${HEX_64}`, {}, null],
    ["a hash whose algorithms are all off", HEX_32, { md4: false, md5: false }, null],
    ["a hash of no algorithm's length", HEX_64.slice(1), {}, null],
    ["a text that is no hash", "not a hash", {}, null],
    ["an empty field", "", {}, null],
  ])("for %s", (_name, text, changes, expected) => {
    expect(quickVerifyAlgorithms(text, toggles(changes))?.map((entry) => entry.label) ?? null).toEqual(expected);
  });
});

describe("quickVerifyKeys", () => {
  it.each<[string, boolean, boolean, string[] | undefined]>([
    ["with the setting on and Compare ticked", true, true, ["sha256"]],
    ["with the setting off", false, true, undefined],
    ["with Compare not ticked", true, false, undefined],
  ])("%s", (_name, setting, comparing, expected) => {
    expect(quickVerifyKeys(setting, comparing, `SHA256 (a) = ${HEX_64}`, toggles())).toEqual(expected);
  });
});
