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
import { installFakeListCore, type FakeList, type FakeListCore, type FakeResult, type FakeResults } from "../../test-utils/fakeListCore";
import {
  checkAnswer,
  keyAnswer,
  MINISIGN_KEY_ID,
  signatureAnswer,
  UBUNTU_FINGERPRINT,
  UBUNTU_USER_ID,
  unknownKeySignature,
} from "../../test-utils/signatureAnswers";
import { useSettingsActions } from "../../settings";
import { ChecksumsPage } from "./ChecksumsPage";

const HASH = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const LIST_PATH = "/data/SHA256SUMS";
const KEY_PATH = "/data/ubuntu-key.asc";
const UBUNTU_GROUPED = "8439 38DF 228D 22F7 B374 2BC0 D94A A3F0 EFE2 1092";
const OTHER_PIN = "F6ECB3762474EDA9D21B7022871920D1991BC93C";

const good = checkAnswer("good", [signatureAnswer("good")]);
const unknownKey = checkAnswer("unknownKey", [unknownKeySignature()]);
const bad = checkAnswer("bad", [signatureAnswer("bad")]);

/** The list file as the reads find it, with the check of its signature the core answers. */
function listAnswer(signature: unknown, names: readonly string[] = ["a.iso", "b.iso"]): FakeList {
  return { entries: names.map((name) => ({ name, expected: HASH })), signature };
}

const ok: FakeResult = { status: "ok", algorithm: "SHA-256" };

let bridge: FakeBridge;
let core: FakeListCore;
/** What the next reads of the list find, in order; the last one stays. */
let reads: FakeList[];
/** What the open dialog answers: the list first, then a key file. */
let dialogAnswers: unknown[];

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
  core = installFakeListCore(bridge);
  bridge.respond("cancel_checksum_list", () => null);
  reads = [];
  dialogAnswers = [];
  bridge.respond("read_checksum_list", () => core.read((reads.length > 1 ? reads.shift() : reads[0]) as FakeList));
  bridge.respond("shell:open_file_dialog", () => dialogAnswers.shift() ?? null);
  bridge.respond("read_signing_key", () => keyAnswer());
  bridge.respond("import_signing_key", () => ({ fingerprints: [UBUNTU_FINGERPRINT], imported: 1, updated: 0, unchanged: 0 }));
});
afterEach(removeBridge);

/** A control of another page that pins a key, as the Settings page can while a verification runs. */
function PinElsewhere() {
  const { pinSigningKey } = useSettingsActions();
  return (
    <button type="button" onClick={() => pinSigningKey(OTHER_PIN)}>
      Pin elsewhere
    </button>
  );
}

async function openList(...answers: FakeList[]) {
  reads = answers;
  dialogAnswers = [LIST_PATH];
  renderInApp(
    <>
      <ChecksumsPage />
      <PinElsewhere />
    </>,
    { route: "/checksums" },
  );
  await userEvent.click(screen.getByRole("button", { name: "Choose list" }));
  await waitFor(() => expect(screen.getByText("SHA256SUMS")).toBeInTheDocument());
  await core.rowsShown();
}

/** Starts the verification of the list open, and answers it with these results and the fields given. */
async function verify(results: FakeResults, more: Record<string, unknown> = {}) {
  await userEvent.click(screen.getByRole("button", { name: "Verify" }));
  await core.verification().complete(results, more);
}

/** The signature's notice: the toolkit's alert that is not the verification's summary. */
const signatureNotice = () =>
  [...document.querySelectorAll<HTMLElement>(".mantine-Alert-root")].find((alert) => /sign/i.test(alert.textContent ?? ""));
const verdictColour = () => /--mantine-color-(\w+)-light/.exec(signatureNotice()?.getAttribute("style") ?? "")?.[1];
const readCalls = () => bridge.callsOf("read_checksum_list");
const keyDialog = () => screen.queryByRole("dialog", { name: "Import the Key?" });
const entryTable = () => screen.getByRole("table", { name: "Entries" });

describe("the verdict above the files", () => {
  it("shows a good signature green, with the signer and the fingerprint, above the list's files", async () => {
    await openList(listAnswer(good));
    expect(verdictColour()).toBe("green");
    expect(signatureNotice()).toHaveTextContent(`Signed by ${UBUNTU_USER_ID}`);
    expect(signatureNotice()).toHaveTextContent(`Fingerprint: ${UBUNTU_GROUPED}`);
    expect(signatureNotice()).toHaveTextContent("Compare this fingerprint with the publisher’s");
    const table = screen.getByRole("table", { name: "Entries" });
    expect(signatureNotice()?.compareDocumentPosition(table)).toBe(Node.DOCUMENT_POSITION_FOLLOWING);
  });

  it("puts the verdict above the unreadable lines, where a line the signature does not cover says so", async () => {
    const added = `${"0".repeat(64)}  evil.iso`;
    await openList({
      ...listAnswer(checkAnswer("good", [signatureAnswer("good")], { form: "clearSigned" })),
      badLines: [{ line: 13, text: added, reason: "not covered by the signature" }],
      badLineCount: 1,
    });
    const unreadable = screen.getByRole("group", { name: "Unreadable lines: 1" });
    expect(unreadable).toHaveTextContent(`Line 13 ${added} (not covered by the signature)`, { normalizeWhitespace: false });
    expect(signatureNotice()?.compareDocumentPosition(unreadable)).toBe(Node.DOCUMENT_POSITION_FOLLOWING);
    expect(verdictColour()).toBe("green");
  });

  it("says quietly that a list is not signed", async () => {
    await openList(listAnswer(null));
    expect(signatureNotice()).toBeUndefined();
    expect(screen.getByText("This list is not signed")).toBeInTheDocument();
  });

  it("shows a bad signature red, lets the files be checked, and the summary and report say the list is not authentic", async () => {
    bridge.respond("export_verification_report", () => true);
    await openList(listAnswer(bad));
    expect(verdictColour()).toBe("red");
    expect(signatureNotice()).toHaveRole("alert");
    expect(signatureNotice()).toHaveTextContent("The list was changed after it was signed: do not trust its hashes");

    await verify([ok, ok]);
    const summary = await screen.findByText("All 2 files are intact");
    const summaryAlert = summary.closest(".mantine-Alert-root") as HTMLElement;
    expect(summaryAlert).toHaveTextContent("The list is not authentic: these results prove nothing");
    expect(summaryAlert.getAttribute("style")).toContain("--mantine-color-red-light");

    await userEvent.click(screen.getByRole("button", { name: "Export (CSV, JSON, HTML, TXT)" }));
    await userEvent.click(await screen.findByRole("menuitem", { name: "TXT" }));
    // The core writes the report's line from the check, passed on as it came.
    expect(bridge.callsOf("export_verification_report")).toMatchObject([{ report: { signature: bad } }]);
  });

  it("takes the verification's verdict over the read's: the list it checked is the one it read", async () => {
    await openList(listAnswer(good, ["a.iso"]));
    expect(verdictColour()).toBe("green");
    await verify([ok], { signature: bad });
    await waitFor(() => expect(verdictColour()).toBe("red"));
    expect(screen.getByText("The list is not authentic: these results prove nothing")).toBeInTheDocument();
  });

  it("keeps the read's verdict after a verification whose answer says nothing of the signature", async () => {
    bridge.respond("export_verification_report", () => true);
    await openList(listAnswer(good, ["a.iso"]));
    await verify([ok]);
    await screen.findByText("a.iso is intact");
    expect(verdictColour()).toBe("green");
    await userEvent.click(screen.getByRole("button", { name: "Export (CSV, JSON, HTML, TXT)" }));
    await userEvent.click(await screen.findByRole("menuitem", { name: "JSON" }));
    expect(bridge.callsOf("export_verification_report")).toMatchObject([{ report: { signature: good } }]);
  });

  it("reports nothing of a signature when the core checked none", async () => {
    bridge.respond("export_verification_report", () => true);
    const unchecked = listAnswer(null, ["a.iso"]);
    delete unchecked.signature;
    await openList(unchecked);
    await verify([ok]);
    await screen.findByText("a.iso is intact");
    await userEvent.click(screen.getByRole("button", { name: "Export (CSV, JSON, HTML, TXT)" }));
    await userEvent.click(await screen.findByRole("menuitem", { name: "JSON" }));
    const [{ report }] = bridge.callsOf("export_verification_report") as { report: object }[];
    expect(report).not.toHaveProperty("signature");
  });
});

describe("importing the signer's key", () => {
  it("reads the chosen key file, shows its fingerprint and user id, imports it only on consent, then shows green", async () => {
    await openList(listAnswer(unknownKey), listAnswer(good));
    expect(verdictColour()).toBe("orange");
    dialogAnswers = [KEY_PATH];
    await userEvent.click(screen.getByRole("button", { name: "Import key…" }));

    expect(bridge.callsOf("shell:open_file_dialog")[1]).toEqual({
      multiple: false,
      directory: false,
      title: "Choose the Signing Key",
      filters: [
        { name: "Key files", patterns: ["*.asc", "*.gpg", "*.pgp", "*.key", "*.pub"] },
        { name: "All files", patterns: ["*"] },
      ],
    });
    expect(bridge.callsOf("read_signing_key")).toEqual([{ keyPath: KEY_PATH }]);
    const dialog = await screen.findByRole("dialog", { name: "Import the Key?" });
    expect(dialog).toHaveTextContent(UBUNTU_USER_ID);
    expect(within(dialog).getByText(UBUNTU_GROUPED)).toBeInTheDocument();
    expect(bridge.callsOf("import_signing_key")).toEqual([]);

    await userEvent.click(within(dialog).getByRole("button", { name: "Import" }));
    expect(bridge.callsOf("import_signing_key")).toEqual([{ keyPath: KEY_PATH, fingerprints: [UBUNTU_FINGERPRINT] }]);
    await waitFor(() => expect(verdictColour()).toBe("green"));
    expect(readCalls()).toEqual([{ listPath: LIST_PATH }, { listPath: LIST_PATH, keepResults: true }]);
    expect(signatureNotice()).toHaveTextContent(`Signed by ${UBUNTU_USER_ID}`);
  });

  it.each([
    ["Cancel", () => userEvent.click(within(keyDialog() as HTMLElement).getByRole("button", { name: "Cancel" }))],
    ["Escape", () => userEvent.keyboard("{Escape}")],
    ["the close control", () => userEvent.click(within(keyDialog() as HTMLElement).getByRole("button", { name: "Close" }))],
  ])("imports nothing and reads nothing again on %s", async (_name, decline) => {
    await openList(listAnswer(unknownKey));
    dialogAnswers = [KEY_PATH];
    await userEvent.click(screen.getByRole("button", { name: "Import key…" }));
    await screen.findByRole("dialog", { name: "Import the Key?" });
    await decline();
    await waitFor(() => expect(keyDialog()).not.toBeInTheDocument());
    expect(bridge.callsOf("import_signing_key")).toEqual([]);
    expect(readCalls()).toHaveLength(1);
    expect(verdictColour()).toBe("orange");
  });

  it("asks nothing when the open dialog is dismissed", async () => {
    await openList(listAnswer(unknownKey));
    dialogAnswers = [null];
    await userEvent.click(screen.getByRole("button", { name: "Import key…" }));
    await waitFor(() => expect(bridge.callsOf("shell:open_file_dialog")).toHaveLength(2));
    expect(bridge.callsOf("read_signing_key")).toEqual([]);
    expect(keyDialog()).not.toBeInTheDocument();
  });

  it.each([
    ["a key file the core refuses", () => Promise.reject("This is no OpenPGP public key: secret key"), "This is no OpenPGP public key: secret key"],
    ["an answer with no key to show", () => ({ keys: [] }), "The key file holds no key that can be shown"],
  ])("says why for %s, and asks nothing", async (_name, answer, message) => {
    bridge.respond("read_signing_key", answer);
    await openList(listAnswer(unknownKey));
    dialogAnswers = [KEY_PATH];
    await userEvent.click(screen.getByRole("button", { name: "Import key…" }));
    expect(await screen.findByRole("dialog", { name: "An error occurred" })).toHaveTextContent(message);
    expect(keyDialog()).not.toBeInTheDocument();
    expect(bridge.callsOf("import_signing_key")).toEqual([]);
  });

  it("says an engine error about the key file in the user's language", async () => {
    localStorage.setItem("locale", "de");
    const failure = callFailure("Failed to open file: Permission denied", "file_open_failed", {
      reason: "Permission denied",
      errno: "EACCES",
    });
    bridge.respond("read_signing_key", () => Promise.reject(failure));
    await openList(listAnswer(unknownKey));
    dialogAnswers = [KEY_PATH];
    await userEvent.click(await screen.findByRole("button", { name: "Schlüssel importieren…" }));
    expect(await screen.findByRole("dialog", { name: "Ein Fehler ist aufgetreten" })).toHaveTextContent(
      "Die Datei konnte nicht geöffnet werden: Keine Berechtigung",
    );
  });

  it("says why an import failed and reads nothing again", async () => {
    bridge.respond("import_signing_key", () => Promise.reject("The key file does not hold the keys agreed to: 1 more"));
    await openList(listAnswer(unknownKey));
    dialogAnswers = [KEY_PATH];
    await userEvent.click(screen.getByRole("button", { name: "Import key…" }));
    await userEvent.click(within(await screen.findByRole("dialog", { name: "Import the Key?" })).getByRole("button", { name: "Import" }));
    expect(await screen.findByRole("dialog", { name: "An error occurred" })).toHaveTextContent(
      "The key file does not hold the keys agreed to: 1 more",
    );
    expect(readCalls()).toHaveLength(1);
  });

  it("checks a minisign list with the key file agreed to, there being no keyring for it, on every read", async () => {
    const minisignKey = {
      keys: [{ scheme: "minisign", fingerprint: MINISIGN_KEY_ID, userIds: [], importable: false, comment: "minisign public key E7620F1842B4E81F" }],
    };
    bridge.respond("read_signing_key", () => minisignKey);
    const signature = (state: string) =>
      checkAnswer(state === "good" ? "good" : "unknownKey", [unknownKeySignature({ state, keyId: MINISIGN_KEY_ID })], { scheme: "minisign" });
    await openList(listAnswer(signature("unknownKey")), listAnswer(signature("good")));
    dialogAnswers = ["/data/minisign.pub"];
    await userEvent.click(screen.getByRole("button", { name: "Choose key…" }));
    const dialog = await screen.findByRole("dialog", { name: "Check with This Key?" });
    expect(dialog).toHaveTextContent("E762 0F18 42B4 E81F");
    expect(dialog).toHaveTextContent("Comment: minisign public key E7620F1842B4E81F");
    await userEvent.click(within(dialog).getByRole("button", { name: "Use key" }));
    await waitFor(() => expect(verdictColour()).toBe("green"));
    expect(bridge.callsOf("import_signing_key")).toEqual([]);
    expect(readCalls()[1]).toEqual({ listPath: LIST_PATH, keyPath: "/data/minisign.pub", keepResults: true });
    await userEvent.click(screen.getByRole("button", { name: "Verify" }));
    expect(bridge.callsOf("verify_checksum_list")[0]).toMatchObject({ listPath: LIST_PATH, keyPath: "/data/minisign.pub" });
  });
});

describe("pinned keys", () => {
  const pinField = () => screen.getByRole("textbox", { name: "Publisher’s fingerprint or key ID" });

  it("go with every read and verification of a list", async () => {
    localStorage.setItem("pinnedSigningKeys", JSON.stringify([OTHER_PIN]));
    await openList(listAnswer(checkAnswer("notPinned", [signatureAnswer("good")])));
    expect(readCalls()).toEqual([{ listPath: LIST_PATH, pinned: [OTHER_PIN] }]);
    expect(verdictColour()).toBe("orange");
    expect(signatureNotice()).toHaveTextContent("Not signed with one of your pinned keys");
    await userEvent.click(screen.getByRole("button", { name: "Verify" }));
    expect(bridge.callsOf("verify_checksum_list")[0]).toMatchObject({ listPath: LIST_PATH, pinned: [OTHER_PIN] });
  });

  it("are stored when pasted, and the list is read again with them, its results kept", async () => {
    await openList(listAnswer(unknownKey), listAnswer(checkAnswer("unknownKey", [unknownKeySignature({ pinned: true })])));
    await verify([ok, ok]);
    await screen.findByText("All 2 files are intact");

    await userEvent.type(pinField(), "EFE21092{Enter}");
    expect(pinField()).toBeInvalid();
    expect(readCalls()).toHaveLength(1);
    expect(localStorage.getItem("pinnedSigningKeys")).toBeNull();

    await userEvent.clear(pinField());
    await userEvent.type(pinField(), `${UBUNTU_GROUPED.toLowerCase()}{Enter}`);
    await waitFor(() => expect(readCalls()).toHaveLength(2));
    expect(readCalls()[1]).toEqual({ listPath: LIST_PATH, pinned: [UBUNTU_FINGERPRINT], keepResults: true });
    expect(JSON.parse(localStorage.getItem("pinnedSigningKeys") ?? "")).toEqual([UBUNTU_FINGERPRINT]);
    // The list read again names the same files: what the verification found of them stays, in the core too.
    await waitFor(() => expect(screen.getByRole("button", { name: "Verify" })).toBeEnabled());
    expect(screen.getByText("All 2 files are intact")).toBeInTheDocument();
    await core.rowsShown();
    expect(within(entryTable()).getAllByText("OK")).toHaveLength(2);
  });

  it("drop the results when the list read again names other files", async () => {
    await openList(listAnswer(unknownKey), listAnswer(unknownKey, ["a.iso", "c.iso"]));
    await verify([ok, ok]);
    await screen.findByText("All 2 files are intact");
    await userEvent.type(pinField(), `${UBUNTU_FINGERPRINT}{Enter}`);
    await waitFor(() => expect(screen.queryByText("All 2 files are intact")).not.toBeInTheDocument());
    expect(await within(entryTable()).findByText("c.iso")).toBeInTheDocument();
    expect(within(entryTable()).queryByText("OK")).not.toBeInTheDocument();
  });

  it("changed elsewhere while a verification runs, make the list be read again once it ends", async () => {
    await openList(listAnswer(good, ["a.iso"]), listAnswer(checkAnswer("notPinned", [signatureAnswer("good")]), ["a.iso"]));
    await userEvent.click(screen.getByRole("button", { name: "Verify" }));
    // The Settings page pins a key while the verification goes on.
    await userEvent.click(screen.getByRole("button", { name: "Pin elsewhere" }));
    expect(readCalls()).toHaveLength(1);
    await core.verification().complete([ok], { signature: good });
    await waitFor(() =>
      expect(readCalls()).toEqual([{ listPath: LIST_PATH }, { listPath: LIST_PATH, pinned: [OTHER_PIN], keepResults: true }]),
    );
    await waitFor(() => expect(verdictColour()).toBe("orange"));
    expect(screen.getByText("a.iso is intact")).toBeInTheDocument();
  });
});
