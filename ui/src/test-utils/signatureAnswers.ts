/**
 * Answers of the core's signature commands for tests, in the shape `check_signature` and a list's read send them: a
 * key of Ubuntu's style, the same signed by a second key, and a minisign key.
 */
export const UBUNTU_FINGERPRINT = "843938DF228D22F7B3742BC0D94AA3F0EFE21092";
export const UBUNTU_USER_ID = "Ubuntu CD Image Automatic Signing Key (2012) <cdimage@ubuntu.com>";
export const OTHER_FINGERPRINT = "F6ECB3762474EDA9D21B7022871920D1991BC93C";
export const OTHER_USER_ID = "Ubuntu Archive Automatic Signing Key (2018) <ftpmaster@ubuntu.com>";
export const MINISIGN_KEY_ID = "E7620F1842B4E81F";

/** One signature of an answer: by the Ubuntu key unless told otherwise, which is only present in the keyring. */
export function signatureAnswer(state: string, more: Record<string, unknown> = {}) {
  return {
    state,
    keyId: UBUNTU_FINGERPRINT,
    primaryFingerprint: UBUNTU_FINGERPRINT,
    signingFingerprint: UBUNTU_FINGERPRINT,
    userIds: [UBUNTU_USER_ID],
    created: 1_700_000_000,
    expires: null,
    keyCertified: false,
    pinned: false,
    ...more,
  };
}

/** A key the keyring does not hold: only the issuer's fingerprint is known. */
export function unknownKeySignature(more: Record<string, unknown> = {}) {
  return signatureAnswer("unknownKey", {
    primaryFingerprint: null,
    signingFingerprint: null,
    userIds: [],
    detail: "No public key",
    ...more,
  });
}

/** The answer of a check of a detached OpenPGP signature beside a list. */
export function checkAnswer(verdict: string, signatures: readonly unknown[], more: Record<string, unknown> = {}) {
  return {
    scheme: "openpgp",
    form: "detached",
    signaturePath: "/data/SHA256SUMS.gpg",
    verdict,
    signatures,
    otherSignatures: [],
    ...more,
  };
}

/** The description of an OpenPGP key file as `read_signing_key` gives it. */
export function keyAnswer(more: Record<string, unknown> = {}) {
  return {
    keys: [
      {
        scheme: "openpgp",
        fingerprint: UBUNTU_FINGERPRINT,
        userIds: [UBUNTU_USER_ID],
        created: 1_337_000_000,
        expires: null,
        revoked: false,
        expired: false,
        inKeyring: false,
        importable: true,
        ...more,
      },
    ],
  };
}
