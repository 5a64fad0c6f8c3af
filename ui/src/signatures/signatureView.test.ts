import { describe, expect, it } from "vitest";
import { ENGLISH_MESSAGES } from "../i18n";
import de from "../locales/de.json";
import {
  checkAnswer,
  MINISIGN_KEY_ID,
  OTHER_FINGERPRINT,
  OTHER_USER_ID,
  signatureAnswer,
  UBUNTU_USER_ID,
  unknownKeySignature,
} from "../test-utils/signatureAnswers";
import { normaliseSignatureCheck, type SignatureCheck } from "./signatureCheck";
import { describeSignature, groupsOfFour, type SignatureDescription } from "./signatureView";

const UBUNTU_GROUPED = "8439 38DF 228D 22F7 B374 2BC0 D94A A3F0 EFE2 1092";
const OTHER_GROUPED = "F6EC B376 2474 EDA9 D21B 7022 8719 20D1 991B C93C";
const UBUNTU_KEY = { label: "Fingerprint", value: UBUNTU_GROUPED };
const minisign = (verdict: string, signatures: unknown[]) =>
  checkAnswer(verdict, signatures, { scheme: "minisign", signaturePath: "/data/SHA256SUMS.minisig" });
const minisignSignature = (state: string, more: Record<string, unknown> = {}) =>
  signatureAnswer(state, { keyId: MINISIGN_KEY_ID, primaryFingerprint: null, signingFingerprint: null, userIds: [], ...more });

const QUIET = { signer: null, key: null, notes: [], keyAction: null, offersPin: false };

/** The check an answer holds, as the page keeps it. */
function checked(answer: unknown): SignatureCheck {
  const finding = normaliseSignatureCheck(answer as never);
  if (finding.kind !== "checked") throw new Error("no check in the answer");
  return finding.check;
}

describe("the words and offers of each verdict", () => {
  it.each<[string, unknown, Partial<SignatureDescription>]>([
    [
      "good, by a key certified in the keyring",
      checkAnswer("good", [signatureAnswer("good", { keyCertified: true })]),
      {
        tone: "good",
        headline: `Signed by ${UBUNTU_USER_ID}`,
        signer: null,
        key: UBUNTU_KEY,
        notes: ["Key certified in your keyring"],
        keyAction: null,
        offersPin: false,
      },
    ],
    [
      "good, by a key only present in the keyring",
      checkAnswer("good", [signatureAnswer("good")]),
      { tone: "good", key: UBUNTU_KEY, notes: ["Compare this fingerprint with the publisher’s"], offersPin: true },
    ],
    [
      "good, by the pinned one of two keys",
      checkAnswer("good", [
        signatureAnswer("good"),
        signatureAnswer("good", { primaryFingerprint: OTHER_FINGERPRINT, userIds: [OTHER_USER_ID], pinned: true }),
      ]),
      {
        tone: "good",
        headline: `Signed by ${OTHER_USER_ID}`,
        key: { label: "Fingerprint", value: OTHER_GROUPED },
        notes: ["One of your pinned keys"],
        offersPin: false,
      },
    ],
    [
      "good, by a minisign key, which has no user id",
      minisign("good", [minisignSignature("good", { pinned: true })]),
      { tone: "good", headline: "The signature is good", key: { label: "Key ID", value: "E762 0F18 42B4 E81F" } },
    ],
    [
      "good, but by no pinned key",
      checkAnswer("notPinned", [signatureAnswer("good")]),
      {
        tone: "warning",
        headline: "Not signed with one of your pinned keys",
        signer: `Signer: ${UBUNTU_USER_ID}`,
        key: UBUNTU_KEY,
        notes: [],
        keyAction: null,
        offersPin: true,
      },
    ],
    [
      "by a revoked key",
      checkAnswer("revokedKey", [signatureAnswer("good"), signatureAnswer("revokedKey")]),
      {
        tone: "warning",
        headline: "The key that made the signature has been revoked",
        signer: `Signer: ${UBUNTU_USER_ID}`,
        key: UBUNTU_KEY,
        keyAction: null,
        offersPin: false,
      },
    ],
    [
      "by an expired OpenPGP key, whose newer copy may help",
      checkAnswer("expiredKey", [signatureAnswer("expiredKey")]),
      { tone: "warning", headline: "The key that made the signature has expired", keyAction: "import", offersPin: false },
    ],
    [
      "an expired signature",
      checkAnswer("expiredSignature", [signatureAnswer("expiredSignature")]),
      { tone: "warning", headline: "The signature has expired", key: UBUNTU_KEY, keyAction: null, offersPin: false },
    ],
    [
      "by an OpenPGP key not in the keyring",
      checkAnswer("unknownKey", [unknownKeySignature()]),
      {
        tone: "warning",
        headline: "Signed with a key you do not have",
        signer: null,
        key: UBUNTU_KEY,
        notes: ["No public key"],
        keyAction: "import",
        offersPin: true,
      },
    ],
    [
      "by a minisign key not given, by its key id",
      minisign("unknownKey", [minisignSignature("unknownKey")]),
      { tone: "warning", key: { label: "Key ID", value: "E762 0F18 42B4 E81F" }, keyAction: "choose", offersPin: true },
    ],
    [
      "an unusable signature, with the core's reason",
      checkAnswer("unusable", [signatureAnswer("unusable", { detail: "Unsupported algorithm" })]),
      { tone: "warning", headline: "The signature cannot be used", notes: ["Unsupported algorithm"], keyAction: null },
    ],
    [
      "a bad signature, which says nothing of its key",
      checkAnswer("bad", [signatureAnswer("bad")]),
      { tone: "bad", headline: "The list was changed after it was signed: do not trust its hashes", ...QUIET },
    ],
    [
      "no signature that could be read",
      checkAnswer("invalid", [], { problem: "This is no signature: no armour" }),
      { tone: "neutral", headline: "The signature could not be read", ...QUIET, notes: ["This is no signature: no armour"] },
    ],
    [
      "gpg missing",
      checkAnswer("unavailable", [], { problem: "OpenPGP signatures cannot be checked: gpg is not installed" }),
      { tone: "neutral", headline: "The signature cannot be checked", notes: ["OpenPGP signatures cannot be checked: gpg is not installed"] },
    ],
    [
      "a check that failed",
      checkAnswer("failed", [], { problem: "Failed to read file: Input/output error" }),
      { tone: "neutral", headline: "Checking the signature failed", ...QUIET, notes: ["Failed to read file: Input/output error"] },
    ],
    [
      "a verdict the page does not know, which is no good one",
      checkAnswer("trusted", [signatureAnswer("good")]),
      { tone: "neutral", headline: "Checking the signature failed", ...QUIET },
    ],
  ])("%s", (_name, answer, expected) => {
    const description = describeSignature(ENGLISH_MESSAGES, checked(answer), "list");
    expect(description).toMatchObject(expected);
  });

  describe("a problem in the language chosen", () => {
    const german = de as typeof ENGLISH_MESSAGES;
    const denied = { reason: "Permission denied", errno: "EACCES" };
    const unreadable = {
      problem: "The signature file cannot be read: Failed to open file: Permission denied",
      problemCode: "signature_file_unreadable",
      problemParams: { reason: "Failed to open file: Permission denied" },
      problemCause: { message: "Failed to open file: Permission denied", code: "file_open_failed", params: denied },
    };
    it.each<[string, Record<string, unknown>, string]>([
      [
        "from its code",
        { problem: "OpenPGP signatures cannot be checked: gpg is not installed", problemCode: "gpg_missing", problemParams: {} },
        "OpenPGP-Signaturen können nicht geprüft werden: gpg ist nicht installiert",
      ],
      [
        "with its values",
        { problem: "minisign signatures cannot be checked in this build", problemCode: "signatures_not_built", problemParams: { scheme: "minisign" } },
        "minisign-Signaturen können mit dieser Programmversion nicht geprüft werden",
      ],
      [
        "its reason in the words of the error it is",
        unreadable,
        "Die Signaturdatei kann nicht gelesen werden: Die Datei konnte nicht geöffnet werden: Keine Berechtigung",
      ],
      [
        "its reason in the core's words when the page does not know the error it is",
        { ...unreadable, problemCause: { ...unreadable.problemCause, code: "file_open_refused_anew" } },
        "Die Signaturdatei kann nicht gelesen werden: Failed to open file: Permission denied",
      ],
      [
        "the reader's description of the damage as it came",
        {
          problem: "This is no detached OpenPGP signature: the armour's base64 is damaged",
          problemCode: "openpgp_signature_damaged",
          problemParams: { reason: "the armour's base64 is damaged" },
        },
        "Dies ist keine abgetrennte OpenPGP-Signatur: the armour's base64 is damaged",
      ],
      [
        "in the core's English for a code the page does not know",
        { problem: "A signature of a newer kind", problemCode: "signature_of_a_newer_kind", problemParams: {} },
        "A signature of a newer kind",
      ],
    ])("%s", (_name, problem, said) => {
      expect(describeSignature(german, checked(checkAnswer("invalid", [], problem)), "list").notes).toEqual([said]);
    });
  });

  it("says of a bad signature of another file that the file, not a list, was changed", () => {
    const check = checked(checkAnswer("bad", [signatureAnswer("bad")]));
    expect(describeSignature(ENGLISH_MESSAGES, check, "file").headline).toBe(
      "The file was changed after it was signed: do not trust it",
    );
  });

  it("speaks the user's language", () => {
    const check = checked(checkAnswer("good", [signatureAnswer("good")]));
    expect(describeSignature(de, check, "list")).toMatchObject({
      headline: `Signiert von ${UBUNTU_USER_ID}`,
      key: { label: "Fingerabdruck", value: UBUNTU_GROUPED },
      notes: ["Vergleichen Sie diesen Fingerabdruck mit dem des Herausgebers"],
    });
  });
});

it.each([
  ["a fingerprint", "843938df228d", "8439 38df 228d"],
  ["one with blanks in it", "8439 38DF  228D", "8439 38DF 228D"],
  ["a key id", MINISIGN_KEY_ID, "E762 0F18 42B4 E81F"],
  ["nothing", "", ""],
])("groupsOfFour writes %s in groups of four", (_name, hex, grouped) => {
  expect(groupsOfFour(hex)).toBe(grouped);
});
