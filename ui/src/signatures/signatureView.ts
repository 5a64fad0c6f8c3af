/**
 * What the page says of a signature: a tone, a headline, the lines under it and what it offers to do. The Checksums
 * page and the File page say it in the same words.
 */
import { shownCoreText } from "../commands/coreText";
import type { Messages } from "../i18n/messages";
import { fillMessage } from "../i18n/placeholders";
import { decidingSignature, type SignatureCheck, type SignatureReport, type SignatureVerdict } from "./signatureCheck";

/** Green: signed by an acceptable key. Amber: signed, but it cannot be trusted as it is. Red: changed after signing. */
export type SignatureTone = "good" | "warning" | "bad" | "neutral";

/** What was signed: a checksum list (whose hashes a bad signature makes worthless) or any other file. */
export type SignedSubject = "list" | "file";

/** A key as it is shown to be compared: "Fingerprint" or "Key ID", and its digits in groups of four. */
export interface ShownKey {
  label: string;
  value: string;
}

export interface SignatureDescription {
  tone: SignatureTone;
  headline: string;
  /** "Signer: NAME <EMAIL>", where the headline does not name the signer. */
  signer: string | null;
  key: ShownKey | null;
  /** What to make of it: whose key it is, or why it cannot be used, in the core's words or the user's language. */
  notes: readonly string[];
  /**
   * Offer to bring in the signer's key: "import" it into the keyring (OpenPGP), or "choose" its file for the check
   * (minisign and signify, which have no keyring); null when a key would change nothing.
   */
  keyAction: "import" | "choose" | null;
  /** Offer to pin the publisher's fingerprint or key id. */
  offersPin: boolean;
}

const TONES: Readonly<Record<SignatureVerdict, SignatureTone>> = {
  good: "good",
  bad: "bad",
  notPinned: "warning",
  revokedKey: "warning",
  expiredKey: "warning",
  expiredSignature: "warning",
  unknownKey: "warning",
  unusable: "warning",
  invalid: "neutral",
  unavailable: "neutral",
  failed: "neutral",
};

const HEADLINES = {
  notPinned: "signatureNotPinned",
  revokedKey: "signatureRevokedKey",
  expiredKey: "signatureExpiredKey",
  expiredSignature: "signatureExpiredSignature",
  unknownKey: "signatureUnknownKey",
  unusable: "signatureUnusable",
  invalid: "signatureInvalid",
  unavailable: "signatureUnavailable",
  failed: "signatureFailed",
} as const satisfies Partial<Record<SignatureVerdict, keyof Messages>>;

/** Hexadecimal digits in groups of four, as fingerprints are printed to be compared by eye. */
export function groupsOfFour(hex: string): string {
  return hex.replace(/\s+/g, "").match(/.{1,4}/g)?.join(" ") ?? "";
}

/** The key of a signature as it is best compared: the primary key's fingerprint when known, else the key id. */
function keyOf(signature: SignatureReport): string {
  return signature.primaryFingerprint ?? signature.keyId;
}

function isFingerprint(key: string): boolean {
  return key.length === 40 || key.length === 64;
}

function shownKey(t: Messages, signature: SignatureReport | null): ShownKey | null {
  const key = signature === null ? "" : keyOf(signature);
  if (key === "") return null;
  return { label: isFingerprint(key) ? t.signatureFingerprint : t.signatureKeyId, value: groupsOfFour(key) };
}

function present(lines: readonly (string | null)[]): string[] {
  return lines.filter((line): line is string => line !== null && line !== "");
}

const NOTHING_OFFERED = { keyAction: null, offersPin: false } as const;

/** How the page shows the core's check of a signature, in the user's language. */
export function describeSignature(t: Messages, check: SignatureCheck, subject: SignedSubject): SignatureDescription {
  const { verdict } = check;
  const signature = decidingSignature(check);
  const tone = TONES[verdict];
  const name = signature?.userIds[0] ?? null;
  const key = shownKey(t, signature);
  if (verdict === "good") {
    let trust = t.signatureCompareFingerprint;
    if (signature?.pinned) trust = t.signatureKeyPinned;
    else if (signature?.keyCertified) trust = t.signatureKeyCertified;
    return {
      tone,
      headline: name === null ? t.signatureGoodUnnamed : fillMessage(t.signatureGood, { name }),
      signer: null,
      key,
      notes: [trust],
      keyAction: null,
      offersPin: signature !== null && !signature.pinned && !signature.keyCertified,
    };
  }
  if (verdict === "bad") {
    const headline = subject === "list" ? t.signatureBadList : t.signatureBadFile;
    return { tone, headline, signer: null, key: null, notes: [], ...NOTHING_OFFERED };
  }
  if (verdict === "invalid" || verdict === "unavailable" || verdict === "failed") {
    const problem = check.problem === null ? null : shownCoreText(t, check.problem);
    return { tone, headline: t[HEADLINES[verdict]], signer: null, key: null, notes: present([problem]), ...NOTHING_OFFERED };
  }
  // A key that has expired may have been extended since: the publisher's newer copy brings the new date.
  const wantsKey = verdict === "unknownKey" || (verdict === "expiredKey" && check.scheme === "openpgp");
  return {
    tone,
    headline: t[HEADLINES[verdict]],
    signer: name === null ? null : fillMessage(t.signatureSigner, { name }),
    key,
    notes: present([signature?.detail ?? null]),
    keyAction: wantsKey ? (check.scheme === "openpgp" ? "import" : "choose") : null,
    offersPin: verdict === "unknownKey" || verdict === "notPinned",
  };
}
