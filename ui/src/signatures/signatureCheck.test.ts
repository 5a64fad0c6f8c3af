import { describe, expect, it } from "vitest";
import { checkAnswer, keyAnswer, signatureAnswer, UBUNTU_FINGERPRINT, UBUNTU_USER_ID } from "../test-utils/signatureAnswers";
import { listSignatureOf, normaliseSignatureCheck, normaliseSigningKeys } from "./signatureCheck";

describe("normaliseSignatureCheck", () => {
  it("keeps a check as the core sent it, in the page's terms", () => {
    const answer = checkAnswer("good", [signatureAnswer("good", { keyCertified: true, detail: "x" })], {
      problem: "",
      unsignedLines: [],
    });
    expect(normaliseSignatureCheck(answer)).toEqual({
      kind: "checked",
      answer,
      check: {
        scheme: "openpgp",
        signaturePath: "/data/SHA256SUMS.gpg",
        carried: false,
        verdict: "good",
        problem: null,
        signatures: [
          {
            state: "good",
            keyId: UBUNTU_FINGERPRINT,
            primaryFingerprint: UBUNTU_FINGERPRINT,
            userIds: [UBUNTU_USER_ID],
            keyCertified: true,
            pinned: false,
            detail: "x",
          },
        ],
      },
    });
  });

  it.each([
    ["a clear-signed list", "clearSigned", true],
    ["a signify message signed with -e", "embedded", true],
    ["a detached signature", "detached", false],
  ])("tells %s apart by its form", (_name, form, carried) => {
    const finding = normaliseSignatureCheck(checkAnswer("good", [], { form }));
    expect(finding.kind === "checked" && finding.check.carried).toBe(carried);
  });

  it("reads no answer as no signature, and anything it cannot read as a failed check, never a good one", () => {
    expect(normaliseSignatureCheck(null)).toEqual({ kind: "unsigned" });
    for (const answer of [undefined, "good", 3, { verdict: "Good" }, { verdict: ["good"] }]) {
      const finding = normaliseSignatureCheck(answer as never);
      expect(finding.kind === "checked" && finding.check.verdict).toBe("failed");
    }
  });

  it("gives fields of the wrong type neutral values and leaves out signatures of no known state", () => {
    const finding = normaliseSignatureCheck({
      scheme: "pgp",
      signaturePath: 7,
      verdict: "unknownKey",
      problem: 5,
      signatures: [
        { state: "trusted" },
        null,
        { state: "unknownKey", keyId: 12, primaryFingerprint: "", userIds: ["", "A <a@b>", 3], keyCertified: "yes", pinned: 1 },
      ],
    });
    expect(finding).toEqual({
      kind: "checked",
      answer: expect.objectContaining({ scheme: "pgp" }),
      check: {
        scheme: null,
        signaturePath: "",
        carried: false,
        verdict: "unknownKey",
        problem: null,
        signatures: [
          { state: "unknownKey", keyId: "", primaryFingerprint: null, userIds: ["A <a@b>"], keyCertified: false, pinned: false, detail: null },
        ],
      },
    });
  });
});

it.each([
  ["an answer without one (a core that checks none)", { entries: [] }, null],
  ["an unsigned list", { entries: [], signature: null }, { kind: "unsigned" }],
  [
    "a checked one",
    { entries: [], signature: checkAnswer("bad", []) },
    { kind: "checked", answer: checkAnswer("bad", []), check: expect.objectContaining({ verdict: "bad" }) },
  ],
])("listSignatureOf reads %s", (_name, answer, expected) => {
  expect(listSignatureOf(answer)).toEqual(expected);
});

describe("normaliseSigningKeys", () => {
  it("reads the keys of a key file", () => {
    expect(normaliseSigningKeys(keyAnswer({ expires: 1_900_000_000, inKeyring: true }))).toEqual([
      {
        scheme: "openpgp",
        fingerprint: UBUNTU_FINGERPRINT,
        userIds: [UBUNTU_USER_ID],
        created: 1_337_000_000,
        expires: 1_900_000_000,
        revoked: false,
        expired: false,
        inKeyring: true,
        importable: true,
        comment: null,
      },
    ]);
  });

  it.each([
    ["no keys", { keys: [] }],
    ["keys without a fingerprint", { keys: [{ scheme: "openpgp", userIds: ["A"] }] }],
    ["no list", { keys: "x" }],
  ])("has nothing to show for %s", (_name, answer) => {
    expect(normaliseSigningKeys(answer)).toBeNull();
  });
});
