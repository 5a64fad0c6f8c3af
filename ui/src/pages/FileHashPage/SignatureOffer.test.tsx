import { screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  answerStartupQueries,
  callFailure,
  installFakeBridge,
  removeBridge,
  renderInApp,
  type FakeBridge,
} from "../../test-utils";
import {
  checkAnswer,
  keyAnswer,
  signatureAnswer,
  UBUNTU_FINGERPRINT,
  UBUNTU_USER_ID,
  unknownKeySignature,
} from "../../test-utils/signatureAnswers";
import { FileHashPage } from "./FileHashPage";

const ISO = "/data/ubuntu.iso";
const ISO_CHECK = { signaturePath: "/data/ubuntu.iso.sig" };

let bridge: FakeBridge;
/** What each chosen file's signature check answers, by the file's path. */
let checks: Record<string, unknown[]>;
let dialogAnswers: unknown[];

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
  bridge.respond("find_expected_hash", () => null);
  checks = {};
  dialogAnswers = [];
  bridge.respond("shell:open_file_dialog", () => dialogAnswers.shift() ?? null);
  bridge.respond("check_signature", (args) => {
    const answers = checks[String(args?.path)] ?? [];
    const answer = answers.length > 1 ? answers.shift() : answers[0];
    if (answer instanceof Error) return Promise.reject("code" in answer ? answer : answer.message);
    return answer ?? null;
  });
  bridge.respond("read_signing_key", () => keyAnswer());
  bridge.respond("import_signing_key", () => ({ fingerprints: [UBUNTU_FINGERPRINT], imported: 1, updated: 0, unchanged: 0 }));
});
afterEach(removeBridge);

async function chooseFile(path: string) {
  dialogAnswers.push(path);
  await userEvent.click(screen.getByRole("button", { name: "Select" }));
  await waitFor(() => expect(bridge.callsOf("check_signature").some((args) => args?.path === path)).toBe(true));
}

const offerButton = () => screen.queryByRole("button", { name: "Check signature" });
const verdict = () => document.querySelector<HTMLElement>(".mantine-Alert-root");

describe("the offer to check a signature", () => {
  it("checks the chosen file's signature at once, and offers it only when one is there", async () => {
    checks = { "/data/plain.iso": [null], [ISO]: [checkAnswer("good", [signatureAnswer("good")], ISO_CHECK)] };
    renderInApp(<FileHashPage />);
    await chooseFile("/data/plain.iso");
    expect(bridge.callsOf("check_signature")).toEqual([{ path: "/data/plain.iso" }]);
    expect(offerButton()).not.toBeInTheDocument();

    await chooseFile(ISO);
    expect(await screen.findByText("A signature is beside this file: ubuntu.iso.sig")).toBeInTheDocument();
    // The verdict waits for the press.
    expect(verdict()).toBeNull();
    await userEvent.click(offerButton() as HTMLElement);
    expect(verdict()).toHaveTextContent(`Signed by ${UBUNTU_USER_ID}`);
    expect(verdict()).toHaveTextContent("Fingerprint: 8439 38DF 228D 22F7 B374 2BC0 D94A A3F0 EFE2 1092");
    expect(offerButton()).not.toBeInTheDocument();
  });

  it.each([
    ["a file that carries its signature", checkAnswer("good", [], { form: "clearSigned", signaturePath: ISO }), "This file carries a signature"],
    ["a signature beside it", checkAnswer("bad", [], ISO_CHECK), "A signature is beside this file: ubuntu.iso.sig"],
  ])("names %s", async (_name, answer, offer) => {
    checks = { [ISO]: [answer] };
    renderInApp(<FileHashPage />);
    await chooseFile(ISO);
    expect(await screen.findByText(offer)).toBeInTheDocument();
  });

  it("shows a bad signature in the words of the Checksums page, about the file", async () => {
    checks = { [ISO]: [checkAnswer("bad", [signatureAnswer("bad")], ISO_CHECK)] };
    renderInApp(<FileHashPage />);
    await chooseFile(ISO);
    await userEvent.click(await screen.findByRole("button", { name: "Check signature" }));
    expect(verdict()).toHaveTextContent("The file was changed after it was signed: do not trust it");
    expect(verdict()?.getAttribute("style")).toContain("--mantine-color-red-light");
  });

  it("offers nothing when the check fails, and offers again for the next file", async () => {
    checks = { [ISO]: [new Error("Signature file is larger than 1 MiB")], "/data/b.iso": [checkAnswer("good", [], ISO_CHECK)] };
    renderInApp(<FileHashPage />);
    await chooseFile(ISO);
    expect(offerButton()).not.toBeInTheDocument();
    await chooseFile("/data/b.iso");
    expect(await screen.findByRole("button", { name: "Check signature" })).toBeInTheDocument();
  });

  it("passes the pins, imports the signer's key on consent and checks again", async () => {
    localStorage.setItem("pinnedSigningKeys", JSON.stringify([UBUNTU_FINGERPRINT]));
    checks = {
      [ISO]: [
        checkAnswer("unknownKey", [unknownKeySignature()], ISO_CHECK),
        checkAnswer("good", [signatureAnswer("good", { pinned: true })], ISO_CHECK),
      ],
    };
    renderInApp(<FileHashPage />);
    await chooseFile(ISO);
    expect(bridge.callsOf("check_signature")).toEqual([{ path: ISO, pinned: [UBUNTU_FINGERPRINT] }]);
    await userEvent.click(await screen.findByRole("button", { name: "Check signature" }));
    expect(verdict()).toHaveTextContent("Signed with a key you do not have");
    dialogAnswers.push("/data/ubuntu-key.asc");
    await userEvent.click(screen.getByRole("button", { name: "Import key…" }));
    const dialog = await screen.findByRole("dialog", { name: "Import the Key?" });
    await userEvent.click(within(dialog).getByRole("button", { name: "Import" }));
    expect(bridge.callsOf("import_signing_key")).toEqual([{ keyPath: "/data/ubuntu-key.asc", fingerprints: [UBUNTU_FINGERPRINT] }]);
    await waitFor(() => expect(verdict()).toHaveTextContent(`Signed by ${UBUNTU_USER_ID}`));
    expect(verdict()).toHaveTextContent("One of your pinned keys");
    expect(bridge.callsOf("check_signature")).toHaveLength(2);
  });

  it("says a later failure that is an engine error in the user's language", async () => {
    localStorage.setItem("locale", "de");
    const failure = callFailure("Failed to read file: Input/output error", "file_read_failed", {
      reason: "Input/output error",
      errno: "EIO",
    });
    checks = { [ISO]: [checkAnswer("unknownKey", [unknownKeySignature()], ISO_CHECK), failure] };
    renderInApp(<FileHashPage />);
    dialogAnswers.push(ISO);
    await userEvent.click(await screen.findByRole("button", { name: "Auswählen" }));
    await userEvent.click(await screen.findByRole("button", { name: "Signatur prüfen" }));
    await userEvent.type(screen.getByRole("textbox", { name: "Fingerabdruck oder Schlüssel-ID des Herausgebers" }), `${UBUNTU_FINGERPRINT}{Enter}`);
    await waitFor(() => expect(verdict()).toHaveTextContent("Die Prüfung der Signatur ist fehlgeschlagen"));
    expect(verdict()).toHaveTextContent("Die Datei konnte nicht gelesen werden: Ein-/Ausgabefehler");
  });

  it("shows a later failure of the check once the verdict was asked for", async () => {
    checks = {
      [ISO]: [checkAnswer("unknownKey", [unknownKeySignature()], ISO_CHECK), new Error("Failed to read file: Input/output error")],
    };
    renderInApp(<FileHashPage />);
    await chooseFile(ISO);
    await userEvent.click(await screen.findByRole("button", { name: "Check signature" }));
    await userEvent.type(screen.getByRole("textbox", { name: "Publisher’s fingerprint or key ID" }), `${UBUNTU_FINGERPRINT}{Enter}`);
    await waitFor(() => expect(verdict()).toHaveTextContent("Checking the signature failed"));
    expect(verdict()).toHaveTextContent("Failed to read file: Input/output error");
  });
});
