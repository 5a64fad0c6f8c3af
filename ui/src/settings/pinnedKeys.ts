/**
 * The signing keys the user pinned: the OpenPGP fingerprints and the minisign and signify key ids a list's signature
 * must be made with for it to count as good. Stored as a JSON list of texts under `pinnedSigningKeys`; they are the
 * user's decisions about whom to trust, so a reset of the settings keeps them.
 */
import { readString, writeValue } from "./storage";

export const PINNED_KEYS_STORAGE_KEY = "pinnedSigningKeys";

/** The lengths a pin may have: a minisign or signify key id, an OpenPGP v4 and an OpenPGP v6 fingerprint. */
const PIN_DIGITS: readonly number[] = [16, 40, 64];

/**
 * A pin as the core compares it: upper-case hexadecimal without the blanks people copy with it
 * ("7b0f 91c4..." or "0x7B0F91C4..."); null for anything that is no fingerprint or key id.
 */
export function normalisePin(text: string): string | null {
  const digits = text.replace(/\s+/g, "").replace(/^0x/i, "").toUpperCase();
  return /^[0-9A-F]+$/.test(digits) && PIN_DIGITS.includes(digits.length) ? digits : null;
}

/** The stored pins, each once, in the order given; anything stored that is no pin is left out. */
export function loadPinnedKeys(): string[] {
  let stored: unknown;
  try {
    stored = JSON.parse(readString(PINNED_KEYS_STORAGE_KEY, "[]"));
  } catch {
    return [];
  }
  if (!Array.isArray(stored)) return [];
  const pins = stored.map((item) => (typeof item === "string" ? normalisePin(item) : null));
  return [...new Set(pins.filter((pin): pin is string => pin !== null))];
}

export function storePinnedKeys(pins: readonly string[]): void {
  writeValue(PINNED_KEYS_STORAGE_KEY, JSON.stringify(pins));
}
