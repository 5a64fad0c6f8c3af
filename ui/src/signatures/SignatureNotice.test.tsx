import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { answerStartupQueries, installFakeBridge, removeBridge, renderInApp } from "../test-utils";
import {
  checkAnswer,
  MINISIGN_KEY_ID,
  signatureAnswer,
  UBUNTU_USER_ID,
  unknownKeySignature,
} from "../test-utils/signatureAnswers";
import { normaliseSignatureCheck } from "./signatureCheck";
import { SignatureNotice } from "./SignatureNotice";

beforeEach(() => {
  answerStartupQueries(installFakeBridge());
});
afterEach(removeBridge);

const UBUNTU_GROUPED = "8439 38DF 228D 22F7 B374 2BC0 D94A A3F0 EFE2 1092";

function renderNotice(answer: unknown, subject: "list" | "file" = "list") {
  const onChooseKey = vi.fn();
  const onPin = vi.fn((text: string) => text.replace(/\s/g, "").length === 40);
  const finding = normaliseSignatureCheck(answer as never);
  if (finding.kind !== "checked") throw new Error("no check in the answer");
  renderInApp(
    <SignatureNotice
      check={finding.check}
      subject={subject}
      onChooseKey={onChooseKey}
      onPin={onPin}
    />,
  );
  return { onChooseKey, onPin };
}

/** The notice: the toolkit's alert, named by its headline. */
const notice = () => document.querySelector(".mantine-Alert-root") as HTMLElement;
const buttons = () => screen.queryAllByRole("button").map((button) => button.textContent);
const pinField = () => screen.queryByRole("textbox", { name: "Publisher’s fingerprint or key ID" });

describe("each verdict's colour, words and offers", () => {
  it.each([
    [
      "good",
      checkAnswer("good", [signatureAnswer("good", { keyCertified: true })]),
      "green",
      "status",
      [`Signed by ${UBUNTU_USER_ID}`, `Fingerprint: ${UBUNTU_GROUPED}`, "Key certified in your keyring"],
      [],
      false,
    ],
    [
      "good, to compare",
      checkAnswer("good", [signatureAnswer("good")]),
      "green",
      "status",
      [`Signed by ${UBUNTU_USER_ID}`, `Fingerprint: ${UBUNTU_GROUPED}`, "Compare this fingerprint with the publisher’s"],
      ["Pin"],
      true,
    ],
    [
      "unknown key",
      checkAnswer("unknownKey", [unknownKeySignature()]),
      "orange",
      "status",
      ["Signed with a key you do not have", `Fingerprint: ${UBUNTU_GROUPED}`, "No public key"],
      ["Import key…", "Pin"],
      true,
    ],
    [
      "unknown minisign key",
      checkAnswer("unknownKey", [unknownKeySignature({ keyId: MINISIGN_KEY_ID })], { scheme: "minisign" }),
      "orange",
      "status",
      ["Signed with a key you do not have", "Key ID: E762 0F18 42B4 E81F"],
      ["Choose key…", "Pin"],
      true,
    ],
    [
      "not pinned",
      checkAnswer("notPinned", [signatureAnswer("good")]),
      "orange",
      "status",
      ["Not signed with one of your pinned keys", `Signer: ${UBUNTU_USER_ID}`, `Fingerprint: ${UBUNTU_GROUPED}`],
      ["Pin"],
      true,
    ],
    [
      "expired key",
      checkAnswer("expiredKey", [signatureAnswer("expiredKey")]),
      "orange",
      "status",
      ["The key that made the signature has expired", `Signer: ${UBUNTU_USER_ID}`],
      ["Import key…"],
      false,
    ],
    [
      "revoked key",
      checkAnswer("revokedKey", [signatureAnswer("revokedKey")]),
      "orange",
      "status",
      ["The key that made the signature has been revoked", `Signer: ${UBUNTU_USER_ID}`],
      [],
      false,
    ],
    [
      "expired signature",
      checkAnswer("expiredSignature", [signatureAnswer("expiredSignature")]),
      "orange",
      "status",
      ["The signature has expired"],
      [],
      false,
    ],
    [
      "bad",
      checkAnswer("bad", [signatureAnswer("bad")]),
      "red",
      "alert",
      ["The list was changed after it was signed: do not trust its hashes"],
      [],
      false,
    ],
    [
      "unavailable",
      checkAnswer("unavailable", [], { problem: "OpenPGP signatures cannot be checked: gpg is not installed" }),
      "gray",
      "status",
      ["The signature cannot be checked", "OpenPGP signatures cannot be checked: gpg is not installed"],
      [],
      false,
    ],
    [
      "invalid",
      checkAnswer("invalid", [], { problem: "This is no signature: truncated armour" }),
      "gray",
      "status",
      ["The signature could not be read", "This is no signature: truncated armour"],
      [],
      false,
    ],
  ])("%s", (_name, answer, colour, role, words, offered, withPinField) => {
    renderNotice(answer);
    expect(notice()).toHaveAttribute("role", role);
    expect(notice().getAttribute("style")).toContain(`--mantine-color-${colour}-light`);
    for (const text of words) expect(notice()).toHaveTextContent(text);
    expect(buttons()).toEqual(offered);
    expect(pinField() !== null).toBe(withPinField);
  });
});

describe("the pin field", () => {
  it("pins what names a key, empties itself, and refuses the rest with the reason", async () => {
    const { onPin } = renderNotice(checkAnswer("unknownKey", [unknownKeySignature()]));
    const pin = screen.getByRole("button", { name: "Pin" });
    expect(pin).toBeDisabled();
    await userEvent.type(pinField() as HTMLElement, "EFE21092{Enter}");
    expect(onPin).toHaveBeenLastCalledWith("EFE21092");
    expect(pinField()).toHaveValue("EFE21092");
    expect(pinField()).toBeInvalid();
    expect(pinField()).toHaveAccessibleDescription("Enter a fingerprint of 40 or 64 hexadecimal digits, or a key ID of 16");

    await userEvent.clear(pinField() as HTMLElement);
    expect(pinField()).toBeValid();
    await userEvent.type(pinField() as HTMLElement, UBUNTU_GROUPED);
    await userEvent.click(pin);
    expect(onPin).toHaveBeenLastCalledWith(UBUNTU_GROUPED);
    expect(pinField()).toHaveValue("");
  });

  it("offers the key through the caller's flow", async () => {
    const { onChooseKey } = renderNotice(checkAnswer("unknownKey", [unknownKeySignature()]));
    await userEvent.click(screen.getByRole("button", { name: "Import key…" }));
    expect(onChooseKey).toHaveBeenCalledTimes(1);
  });
});
