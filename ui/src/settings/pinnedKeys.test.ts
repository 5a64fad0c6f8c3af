import { describe, expect, it } from "vitest";
import { loadPinnedKeys, normalisePin, PINNED_KEYS_STORAGE_KEY } from "./pinnedKeys";

const FINGERPRINT = "843938DF228D22F7B3742BC0D94AA3F0EFE21092";
const V6_FINGERPRINT = "CB186C4F0609A697E4D52DFA6C722B0C1F1E27C18A56708F6525EC27BAD9ACC9";

describe("normalisePin", () => {
  it.each([
    ["a fingerprint", FINGERPRINT, FINGERPRINT],
    ["one as gpg prints it, lower case", "8439 38df 228d 22f7 b374  2bc0 d94a a3f0 efe2 1092", FINGERPRINT],
    ["one with a 0x prefix and a line break", `0x${FINGERPRINT.slice(0, 20)}\n${FINGERPRINT.slice(20)}`, FINGERPRINT],
    ["an OpenPGP v6 fingerprint", V6_FINGERPRINT.toLowerCase(), V6_FINGERPRINT],
    ["a minisign key id", "e7620f1842b4e81f", "E7620F1842B4E81F"],
    ["a short key id", "EFE21092", null],
    ["a fingerprint a digit short", FINGERPRINT.slice(1), null],
    ["a minisign public key", "RWQf6LRCGA9i53mlYecO4IzT51TGPpvWucNSCh1CBM0QTaLn73Y7GFO3", null],
    ["hexadecimal with other marks", `${FINGERPRINT.slice(0, 39)}:`, null],
    ["nothing", "   ", null],
  ])("takes %s", (_name, text, pin) => {
    expect(normalisePin(text)).toBe(pin);
  });
});

describe("loadPinnedKeys", () => {
  it.each([
    ["nothing stored", null, []],
    ["a list", JSON.stringify([FINGERPRINT, "e7620f1842b4e81f"]), [FINGERPRINT, "E7620F1842B4E81F"]],
    ["a list with a pin twice, and what is no pin", JSON.stringify([FINGERPRINT, 7, "x", FINGERPRINT.toLowerCase()]), [FINGERPRINT]],
    ["text that is no JSON", "843938DF", []],
    ["JSON that is no list", JSON.stringify({ pin: FINGERPRINT }), []],
  ])("reads %s", (_name, stored, pins) => {
    if (stored !== null) localStorage.setItem(PINNED_KEYS_STORAGE_KEY, stored);
    expect(loadPinnedKeys()).toEqual(pins);
  });
});
