/**
 * The core's checks of signatures and descriptions of keys, as the page uses them. Nothing the core sends is trusted:
 * a field of the wrong type takes a neutral value, and a verdict the page does not know reads as a failed check, so
 * that an answer it cannot read never shows as a good signature, nor as none.
 */
import { coreTextOf, type CoreText } from "../commands/coreText";
import type { SignatureCheckAnswer, SigningKeyAnswer } from "../commands/types";

export const SIGNATURE_VERDICTS = [
  "good",
  "bad",
  "notPinned",
  "revokedKey",
  "expiredKey",
  "expiredSignature",
  "unknownKey",
  "unusable",
  "invalid",
  "unavailable",
  "failed",
] as const;

/**
 * What the check of a signature concluded: "good" (by an acceptable key), "bad" (the data changed after it was
 * signed), "notPinned" (good, by no pinned key), the gravest trouble of the signatures found, or, with the core's
 * `problem`, that no signature could be read ("invalid"), that this system cannot check it ("unavailable") or that
 * the check itself failed.
 */
export type SignatureVerdict = (typeof SIGNATURE_VERDICTS)[number];

/** The states of one signature: the verdicts from "good" to "unusable". */
export type SignatureState = Exclude<SignatureVerdict, "notPinned" | "invalid" | "unavailable" | "failed">;

const SIGNATURE_STATES: readonly SignatureState[] = [
  "good",
  "bad",
  "revokedKey",
  "expiredKey",
  "expiredSignature",
  "unknownKey",
  "unusable",
];

export type SignatureScheme = "openpgp" | "minisign" | "signify";

const SCHEMES: readonly SignatureScheme[] = ["openpgp", "minisign", "signify"];

/** One signature of the checked file, and what is known of the key that made it. */
export interface SignatureReport {
  state: SignatureState;
  /** The key the signature names: an OpenPGP fingerprint or long key id, a minisign or signify key id. */
  keyId: string;
  /** OpenPGP, when the key is known: the primary key's fingerprint, upper-case hexadecimal. */
  primaryFingerprint: string | null;
  userIds: readonly string[];
  /** The key is valid in the user's keyring: their own, or certified through their web of trust. */
  keyCertified: boolean;
  /** The key is one of the pins the check was given. */
  pinned: boolean;
  /** Why the signature cannot be used, or its key is unknown. */
  detail: string | null;
}

export interface SignatureCheck {
  scheme: SignatureScheme | null;
  /** The signature checked, as the shell gives paths: a detached file, or the checked file itself. */
  signaturePath: string;
  /** The signature came inside the checked file (a clear-signed list), not beside it. */
  carried: boolean;
  verdict: SignatureVerdict;
  /** Why no verdict about a signature could be reached: the core's text, said in the user's language by its code. */
  problem: CoreText | null;
  signatures: readonly SignatureReport[];
}

/**
 * What the core said of a file's signature: that none was found, or the check of the one found, with the answer as
 * it came (the verification report passes it on for the core to write its line); null when the answer was no object.
 */
export type SignatureFinding =
  | { kind: "unsigned" }
  | { kind: "checked"; check: SignatureCheck; answer: Readonly<Record<string, unknown>> | null };

function field(value: unknown, name: string): unknown {
  return typeof value === "object" && value !== null ? (value as Record<string, unknown>)[name] : undefined;
}

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function textOrNull(value: unknown): string | null {
  return typeof value === "string" && value !== "" ? value : null;
}

function texts(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === "string" && item !== "") : [];
}

function oneOf<T extends string>(values: readonly T[], value: unknown): T | null {
  return (values as readonly unknown[]).includes(value) ? (value as T) : null;
}

function reportOf(value: unknown): SignatureReport | null {
  const state = oneOf(SIGNATURE_STATES, field(value, "state"));
  if (state === null) return null;
  return {
    state,
    keyId: text(field(value, "keyId")),
    primaryFingerprint: textOrNull(field(value, "primaryFingerprint")),
    userIds: texts(field(value, "userIds")),
    keyCertified: field(value, "keyCertified") === true,
    pinned: field(value, "pinned") === true,
    detail: textOrNull(field(value, "detail")),
  };
}

/** The check in an answer that holds one (null when none was found); an answer that is no check reads as failed. */
export function normaliseSignatureCheck(answer: SignatureCheckAnswer | undefined): SignatureFinding {
  if (answer === null) return { kind: "unsigned" };
  const reports = field(answer, "signatures");
  const signatures = (Array.isArray(reports) ? reports.map(reportOf) : []).filter(
    (report): report is SignatureReport => report !== null,
  );
  return {
    kind: "checked",
    answer: typeof answer === "object" ? answer : null,
    check: {
      scheme: oneOf(SCHEMES, field(answer, "scheme")),
      signaturePath: text(field(answer, "signaturePath")),
      carried: field(answer, "form") === "clearSigned" || field(answer, "form") === "embedded",
      verdict: oneOf(SIGNATURE_VERDICTS, field(answer, "verdict")) ?? "failed",
      problem: coreTextOf(answer, "problem"),
      signatures,
    },
  };
}

/**
 * The `signature` of a list's read or verification: null when the answer has none (a core that does not check
 * signatures), else what it found.
 */
export function listSignatureOf(answer: unknown): SignatureFinding | null {
  const signature = field(answer, "signature");
  return signature === undefined ? null : normaliseSignatureCheck(signature as SignatureCheckAnswer);
}

/**
 * The signature a verdict is about: the good one that made it good (a pinned one, when there are pins), the bad one,
 * or the first whose state is the verdict; null when there is none (a verdict with a problem instead).
 */
export function decidingSignature(check: SignatureCheck): SignatureReport | null {
  const { signatures, verdict } = check;
  const wanted = verdict === "notPinned" ? "good" : verdict;
  const candidates = signatures.filter((signature) => signature.state === wanted);
  if (verdict === "good") return candidates.find((signature) => signature.pinned) ?? candidates[0] ?? null;
  return candidates[0] ?? null;
}

/** One key of a key file, as `read_signing_key` describes it. */
export interface SigningKey {
  scheme: SignatureScheme | null;
  /** The primary key's fingerprint (minisign, signify: the key id). */
  fingerprint: string;
  userIds: readonly string[];
  /** Seconds since 1970; null when not said, or never. */
  created: number | null;
  expires: number | null;
  revoked: boolean;
  expired: boolean;
  inKeyring: boolean;
  /** An OpenPGP key, which goes into the keyring; minisign and signify keys are used for one check. */
  importable: boolean;
  /** A minisign or signify key file's untrusted comment. */
  comment: string | null;
}

function seconds(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : null;
}

function keyOf(value: unknown): SigningKey | null {
  const fingerprint = textOrNull(field(value, "fingerprint"));
  if (fingerprint === null) return null;
  return {
    scheme: oneOf(SCHEMES, field(value, "scheme")),
    fingerprint,
    userIds: texts(field(value, "userIds")),
    created: seconds(field(value, "created")),
    expires: seconds(field(value, "expires")),
    revoked: field(value, "revoked") === true,
    expired: field(value, "expired") === true,
    inKeyring: field(value, "inKeyring") === true,
    importable: field(value, "importable") === true,
    comment: textOrNull(field(value, "comment")),
  };
}

/** The keys a key file holds; null when the answer holds none the page can show. */
export function normaliseSigningKeys(answer: SigningKeyAnswer): SigningKey[] | null {
  const keys = field(answer, "keys");
  const read = (Array.isArray(keys) ? keys.map(keyOf) : []).filter((key): key is SigningKey => key !== null);
  return read.length === 0 ? null : read;
}
