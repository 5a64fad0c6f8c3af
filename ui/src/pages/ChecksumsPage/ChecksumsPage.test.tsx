import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { judgeVerification, useChecksumActions } from "../../checksums";
import { DropZone } from "../../components/DropZone";
import {
  answerStartupQueries,
  callFailure,
  deferred,
  installFakeBridge,
  removeBridge,
  renderInApp,
  type FakeBridge,
} from "../../test-utils";
import { installFakeListCore, type FakeList, type FakeListCore, type FakeResult } from "../../test-utils/fakeListCore";
import { ENGLISH_MESSAGES } from "../../i18n";
import { useSettingsActions } from "../../settings";
import de from "../../locales/de.json";
import fr from "../../locales/fr.json";
import { ChecksumsPage } from "./ChecksumsPage";
import { summaryText } from "./VerifySummary";

const localeMessages: Record<string, unknown> = { de, fr };

const HASH = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const OTHER = "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed";
// "/data/caf\xE9/SHA256SUMS" with a Latin-1 byte: it travels in byte form and shows with U+FFFD.
const BYTE_PATH = `\u0000${Buffer.from("/data/caf\xE9/SHA256SUMS", "latin1").toString("base64")}`;

const ok: FakeResult = { status: "ok", algorithm: "SHA-256" };
const failed: FakeResult = { status: "failed", algorithm: "SHA-256", actual: OTHER };
const missing: FakeResult = { status: "missing", error: "No such file or directory" };
const error: FakeResult = { status: "error", algorithm: "SHA-256", error: "Input/output error" };

/** A list file naming these files, each with the same digest; `extra` is what its read answers besides. */
function listOf(names: readonly string[], extra: Record<string, unknown> = {}): FakeList {
  return { entries: names.map((name) => ({ name, expected: HASH })), ...extra };
}

let bridge: FakeBridge;
let core: FakeListCore;
let answers: Record<string, ReturnType<typeof deferred>[]>;

/** Each call of these commands waits for the test to answer it. */
function answerLater(command: string) {
  answers[command] = [];
  bridge.respond(command, () => {
    const answer = deferred();
    answers[command].push(answer);
    return answer.promise;
  });
}

async function answer(command: string, value: unknown, index = answers[command].length - 1) {
  await act(async () => answers[command][index].resolve(value));
}

async function fail(command: string, text: string, index = answers[command].length - 1) {
  await act(async () => answers[command][index].reject(text));
}

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
  core = installFakeListCore(bridge);
  answers = {};
  bridge.respond("cancel_checksum_list", () => null);
  for (const command of ["shell:open_file_dialog", "read_checksum_list", "create_checksum_list"]) {
    answerLater(command);
  }
});
afterEach(removeBridge);

/** The page inside the window's drop zone, which opens a file dropped on this page as a list. */
function Screen() {
  const { openList } = useChecksumActions();
  return (
    <DropZone onDrop={() => {}} enabled reRoute="/file" pageDrops={{ "/checksums": { onDrop: openList, prompt: "" } }}>
      <ChecksumsPage />
    </DropZone>
  );
}

async function renderPage() {
  renderInApp(<Screen />, { route: "/checksums" });
  await act(async () => {}); // the drop subscription completes
}

const verifyButton = () => screen.getByRole("button", { name: "Verify" });
// The router's location probe is an <output>, whose role is status too.
const notice = () => screen.queryAllByRole("status").find((element) => element.tagName !== "OUTPUT") ?? null;
const fact = (label: string) => screen.getByText(`${label}:`).parentElement?.textContent;
const rows = () =>
  within(screen.getByRole("table", { name: "Entries" }))
    .getAllByRole("row")
    .slice(1)
    .map((row) => within(row).getAllByRole("cell").map((cell) => cell.textContent));
const statuses = () => rows().map((cells) => `${cells[1]} ${cells[0]}`);
/** Waits until the table shows the rows named, with these statuses. */
const statusesShown = (expected: readonly string[]) => waitFor(() => expect(statuses()).toEqual(expected));
const rowCalls = () => bridge.callsOf("checksum_list_rows");
const tooLarge = callFailure("Checksum list is larger than 64 MB", "list_too_large", { megabytes: "64" });
/** The lines the open dialog says: the failure's text, and the name of the list it is about when it is about one. */
const dialogLines = () =>
  [...within(screen.getByRole("dialog")).getByRole("alert").children].map((line) => line.textContent);

/** Presses Cancel once it takes presses: in its first half second it ignores them, as the end of a double click. */
async function pressCancel() {
  const cancel = screen.getByRole("button", { name: "Cancel" });
  await waitFor(() => expect(cancel).not.toHaveAttribute("data-settling"));
  await userEvent.click(cancel);
  return cancel;
}

/** Opens the list through the dialog and waits for its rows; gives the id the core read it under. */
async function openList(list: FakeList, path = "/data/SHA256SUMS") {
  await userEvent.click(screen.getByRole("button", { name: "Choose list" }));
  await answer("shell:open_file_dialog", path);
  const read = core.read(list);
  await answer("read_checksum_list", read);
  await core.rowsShown();
  return read.listId;
}

async function startVerification(names: readonly string[]) {
  await openList(listOf(names));
  await userEvent.click(verifyButton());
  return core.verification();
}

describe("choosing a list", () => {
  it("asks the dialog for the list names and all files, and shows what the list holds", async () => {
    await renderPage();
    const listId = await openList(
      listOf(["a.iso", "b.iso", "c.iso"], {
        pgpSigned: true,
        badLines: [
          { line: 2, text: "garbage", reason: "unknown algorithm garbage" },
          { line: 9, text: "0123  x", reason: "digest of 4 hexadecimal digits" },
        ],
        badLineCount: 1203,
      }),
      BYTE_PATH,
    );
    expect(bridge.callsOf("shell:open_file_dialog")).toEqual([
      {
        multiple: false,
        directory: false,
        title: "Choose a Checksum List",
        filters: [
          {
            name: "Checksum lists",
            patterns: ["*SUMS", "*.sha256", "*.sha512", "*.sha1", "*.md5", "*.b3", "*.sfv", "CHECKSUM*", "*.txt"],
          },
          { name: "All files", patterns: ["*"] },
        ],
      },
    ]);
    // The path goes back to the core exactly as the shell gave it, and shows decoded.
    expect(bridge.callsOf("read_checksum_list")).toEqual([{ listPath: BYTE_PATH }]);
    expect(screen.getByRole("textbox", { name: "Checksum list" })).toHaveValue("/data/caf\uFFFD/SHA256SUMS");
    expect(screen.getByText("SHA256SUMS")).toBeInTheDocument();
    expect([fact("Format"), fact("Algorithms"), fact("Entries")]).toEqual([
      "Format: GNU",
      "Algorithms: SHA-256",
      "Entries: 3",
    ]);
    // An answer without a check of the signature says nothing of one, whatever the old clear-signing flag says.
    expect(screen.queryByText(/signed/)).not.toBeInTheDocument();
    const unreadable = screen.getByRole("group", { name: "Unreadable lines: 1,203" });
    expect(unreadable).toHaveTextContent("Line 2 garbage (unknown algorithm garbage)");
    // The line's own spacing is kept.
    expect(unreadable).toHaveTextContent("Line 9 0123  x (digest of 4 hexadecimal digits)", { normalizeWhitespace: false });
    expect(unreadable).toHaveTextContent("1,201 more not shown");
    // The rows are the core's, asked for under the list's id.
    expect(rowCalls()).toEqual([expect.objectContaining({ listId, first: 0, nameFilter: "", onlyProblems: false })]);
    expect(statuses()).toEqual(["a.iso ", "b.iso ", "c.iso "]);
    expect(verifyButton()).toBeEnabled();
  });

  it.each([
    ["the core's error text", () => fail("read_checksum_list", "Checksum list is larger than 64 MiB"), "en", "An error occurred", "Checksum list is larger than 64 MiB"],
    ["an answer naming no list, in English", () => answer("read_checksum_list", { entryCount: 3 }), "en", "An error occurred", "The answer to this request could not be read."],
    ["an answer that is no list, in German", () => answer("read_checksum_list", null), "de", "Ein Fehler ist aufgetreten", "Die Antwort auf diese Anfrage konnte nicht gelesen werden."],
    [
      "the core's error, in German",
      () => act(async () => answers.read_checksum_list[0].reject(tooLarge)),
      "de",
      "Ein Fehler ist aufgetreten",
      "Die Prüfsummenliste ist größer als 64 MB",
    ],
  ])("shows a read failure as %s and offers no verification", async (_name, settle, locale, title, message) => {
    localStorage.setItem("locale", locale);
    await renderPage();
    await userEvent.click(await screen.findByRole("button", { name: locale === "de" ? "Liste wählen" : "Choose list" }));
    await answer("shell:open_file_dialog", "/data/SHA256SUMS");
    await settle();
    await screen.findByRole("dialog", { name: title });
    expect(dialogLines()).toEqual([message, "SHA256SUMS"]);
    expect(screen.getByRole("button", { name: locale === "de" ? "Prüfen" : "Verify" })).toBeDisabled();
  });

  it("says so for a list without entries", async () => {
    await renderPage();
    await openList(listOf([]));
    expect(screen.getByText("The list names no files")).toBeInTheDocument();
    expect(verifyButton()).toBeDisabled();
  });
});

describe("a verification", () => {
  it("fills in the statuses from the progress messages, problems first, then completes them from the answer", async () => {
    await renderPage();
    const verification = await startVerification(["a.iso", "b.iso", "c.iso", "d.iso"]);
    expect(bridge.callsOf("verify_checksum_list")).toEqual([expect.objectContaining({ listPath: "/data/SHA256SUMS" })]);
    expect(statuses()).toEqual(["a.iso Waiting", "b.iso Waiting", "c.iso Waiting", "d.iso Waiting"]);

    // The clock held still for the first two messages, whatever the machine's load: they come at the same moment.
    const now = vi.spyOn(Date, "now").mockReturnValue(Date.now());
    verification.progress([ok, failed], {
      entriesDone: 2,
      entriesTotal: 4,
      bytesDone: 1536,
      bytesTotal: 3072,
      active: [{ index: 2, bytesDone: 512, bytesTotal: 1024 }],
    });
    expect(screen.getByText("Entries: 2 / 4")).toBeInTheDocument();
    expect(screen.getByText("1.50 KB / 3.00 KB")).toBeInTheDocument();
    await statusesShown(["b.iso Failed", "a.iso OK", "c.iso Reading 50%", "d.iso Waiting"]);
    // The rows are those of the list as the verification read it.
    expect(rowCalls().at(-1)).toMatchObject({ listId: verification.listId });

    // The next message comes at the same moment as the one before, so it is drawn when the pace allows, not at once.
    verification.progress({ 2: missing }, { entriesDone: 3, entriesTotal: 4 });
    expect(statuses()).toEqual(["b.iso Failed", "a.iso OK", "c.iso Reading 50%", "d.iso Waiting"]);
    now.mockRestore();
    await waitFor(() => expect(statuses()).toEqual(["b.iso Failed", "a.iso OK", "c.iso Missing", "d.iso Waiting"]), { timeout: 5000 });
    expect(screen.getByText("Entries: 3 / 4")).toBeInTheDocument();

    // The last result no message carried: the answer's counts bring it.
    await verification.complete({ 3: error });
    await statusesShown(["b.iso Failed", "d.iso Error", "a.iso OK", "c.iso Missing"]);
    expect(notice()).toHaveTextContent("2 of 3 files failed");
    expect(verifyButton()).toBeEnabled();
  });

  // Each line of the notice: the headline, then the counts that count, then the note on files not checked.
  const noticeLines = () => [...(notice()?.querySelectorAll("p") ?? [])].map((line) => line.textContent);

  it.each([
    ["several intact files", ["a", "b", "c"], [ok, ok, ok], true, ["All 3 files are intact"], "green"],
    ["a single intact file, by its name", ["distro.iso"], [ok], true, ["distro.iso is intact"], "green"],
    [
      "the one file present of three listed, intact",
      ["mint-cinnamon.iso", "distro.iso", "mint-xfce.iso"],
      [missing, ok, missing],
      true,
      ["distro.iso is intact", "2 listed files are not in this folder (not checked)"],
      "green",
    ],
    [
      "the same with missing files counted",
      ["mint-cinnamon.iso", "distro.iso", "mint-xfce.iso"],
      [missing, ok, missing],
      false,
      ["2 of 3 files failed", "OK: 1 · Failed: 0 · Missing: 2 · Error: 0"],
      "red",
    ],
    [
      "two present files intact and one not there",
      ["a", "b", "c"],
      [ok, missing, ok],
      true,
      ["All 2 files are intact", "One listed file is not in this folder (not checked)"],
      "green",
    ],
    [
      "present files that failed, beside one not there",
      ["a", "b", "c", "d"],
      [ok, failed, missing, error],
      true,
      ["2 of 3 files failed", "OK: 1 · Failed: 1 · Error: 1", "One listed file is not in this folder (not checked)"],
      "red",
    ],
    [
      "the same with missing files counted",
      ["a", "b", "c", "d"],
      [ok, failed, missing, error],
      false,
      ["3 of 4 files failed", "OK: 1 · Failed: 1 · Missing: 1 · Error: 1"],
      "red",
    ],
    ["a single unreadable file, by its name", ["disk.img"], [error], true, ["disk.img failed the check", "OK: 0 · Failed: 0 · Error: 1"], "red"],
    [
      "one changed file beside one not there",
      ["a.iso", "b.iso"],
      [missing, failed],
      true,
      ["b.iso failed the check", "OK: 0 · Failed: 1 · Error: 0", "One listed file is not in this folder (not checked)"],
      "red",
    ],
    ["no listed file there", ["a", "b", "c"], [missing, missing, missing], true, ["None of the 3 listed files is in /data"], "orange"],
    [
      "no listed file there, missing files counted",
      ["a", "b", "c"],
      [missing, missing, missing],
      false,
      ["None of the 3 listed files is in /data", "OK: 0 · Failed: 0 · Missing: 3 · Error: 0"],
      "red",
    ],
    ["the one listed file not there", ["a"], [missing], true, ["The listed file is not in /data"], "orange"],
  ])("sums up %s", async (_name, names, results, ignoreMissing, lines, colour) => {
    localStorage.setItem("ignoreMissingFiles", String(ignoreMissing));
    await renderPage();
    const verification = await startVerification(names);
    await verification.complete(results);
    expect(noticeLines()).toEqual(lines);
    expect(notice()?.getAttribute("style")).toContain(`--mantine-color-${colour}`);
  });

  it("judges again at once when the switch for missing files changes, and stores the switch", async () => {
    await renderPage();
    const verification = await startVerification(["mint-cinnamon.iso", "distro.iso", "mint-xfce.iso"]);
    await verification.complete([missing, ok, missing]);
    const toggle = screen.getByRole("switch", { name: "Ignore missing files" });
    expect(toggle).toBeChecked();
    expect(noticeLines()[0]).toBe("distro.iso is intact");

    await userEvent.click(toggle);
    expect(noticeLines()).toEqual(["2 of 3 files failed", "OK: 1 · Failed: 0 · Missing: 2 · Error: 0"]);
    expect(notice()?.getAttribute("style")).toContain("--mantine-color-red");
    expect(localStorage.getItem("ignoreMissingFiles")).toBe("false");
    await userEvent.click(toggle);
    expect(noticeLines()[0]).toBe("distro.iso is intact");
    expect(localStorage.getItem("ignoreMissingFiles")).toBe("true");
    expect(bridge.callsOf("verify_checksum_list")).toHaveLength(1);
  });

  it("names the file the core judged: the first present one while missing files are ignored, else the first", async () => {
    await renderPage();
    const verification = await startVerification(["a.iso"]);
    // Names unlike the list's show that they are the core's.
    await verification.complete([ok], { judgedNames: { first: "first.iso", firstPresent: "present.iso" } });
    expect(noticeLines()).toEqual(["present.iso is intact"]);
    await userEvent.click(screen.getByRole("switch", { name: "Ignore missing files" }));
    expect(noticeLines()).toEqual(["first.iso is intact"]);
  });

  it("names the folder of a list whose path is not UTF-8 as it shows the path", async () => {
    await renderPage();
    await openList(listOf(["a.iso"]), BYTE_PATH);
    await userEvent.click(verifyButton());
    await core.verification().complete([missing]);
    expect(noticeLines()).toEqual(["The listed file is not in /data/caf\uFFFD"]);
  });

  it.each([
    ["en", { ok: 20000, failed: 0, missing: 0, error: 0 }, false, "All 20,000 files are intact"],
    ["de", { ok: 20000, failed: 0, missing: 0, error: 0 }, false, "Alle 20.000 Dateien sind unversehrt"],
    ["de", { ok: 10000, failed: 1500, missing: 0, error: 0 }, false, "1.500 von 11.500 Dateien fehlerhaft"],
    ["fr", { ok: 19999, failed: 0, missing: 1, error: 0 }, false, "En échec\u00a0: 1 sur 20\u202f000 fichiers"],
    ["fr", { ok: 19999, failed: 0, missing: 1, error: 0 }, true, "Les 19\u202f999 fichiers sont intacts"],
    ["de", { ok: 0, failed: 0, missing: 1200, error: 0 }, true, "Keine der 1.200 aufgeführten Dateien liegt in /data"],
  ])("writes the counts of the summary as the language groups digits (%s)", (locale, counts, ignoreMissing, text) => {
    const t = locale === "en" ? ENGLISH_MESSAGES : (localeMessages[locale] as typeof ENGLISH_MESSAGES);
    expect(summaryText(t, locale, judgeVerification(counts, ignoreMissing), counts, "", "/data")).toBe(text);
  });

  it("says that an answer whose counts cannot be read could not be read, and judges nothing", async () => {
    await renderPage();
    const verification = await startVerification(["a", "b"]);
    await verification.answer({ status: "completed", listId: verification.listId, summary: "2 files" });
    expect(screen.getByRole("dialog", { name: "An error occurred" })).toHaveTextContent("The answer to this request could not be read.");
    expect(notice()).not.toBeInTheDocument();
  });

  it("shows only the problems while the filter is ticked, missing files among them only while they count", async () => {
    await renderPage();
    const verification = await startVerification(["a", "b", "c", "d"]);
    await verification.complete([ok, failed, ok, missing]);
    const filter = screen.getByRole("checkbox", { name: "Show only problems" });
    await userEvent.click(filter);
    await statusesShown(["b Failed"]);
    expect(rowCalls().at(-1)).toMatchObject({ onlyProblems: true, ignoreMissing: true });
    await userEvent.click(screen.getByRole("switch", { name: "Ignore missing files" }));
    await statusesShown(["b Failed", "d Missing"]);
    await userEvent.click(filter);
    await statusesShown(["b Failed", "d Missing", "a OK", "c OK"]);
  });

  it("filters the rows by name, with the problems filter or without, and forgets the list with Clear", async () => {
    await renderPage();
    const verification = await startVerification(["Debian.iso", "debian.sig", "fedora.iso", "mint.iso"]);
    await verification.complete([ok, failed, missing, error]);
    const filter = screen.getByRole("textbox", { name: "Filter by name" });
    await userEvent.type(filter, "DEBIAN");
    await statusesShown(["debian.sig Failed", "Debian.iso OK"]);
    expect(rowCalls().at(-1)).toMatchObject({ nameFilter: "DEBIAN" });
    await userEvent.click(screen.getByRole("checkbox", { name: "Show only problems" }));
    await statusesShown(["debian.sig Failed"]);
    await userEvent.clear(filter);
    await statusesShown(["debian.sig Failed", "mint.iso Error"]);

    // The core may forget the list once the page has.
    expect(bridge.callsOf("close_checksum_list")).toEqual([]);
    await userEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(bridge.callsOf("close_checksum_list")).toHaveLength(1);
    expect(screen.getByRole("textbox", { name: "Checksum list" })).toHaveValue("");
    expect(screen.queryByRole("table")).not.toBeInTheDocument();
    expect(notice()).not.toBeInTheDocument();
    expect(verifyButton()).toBeDisabled();
  });

  it("is cancelled with its id: Cancel waits for the answer, and the results so far stay", async () => {
    await renderPage();
    const verification = await startVerification(["a", "b", "c"]);
    const { calcId } = bridge.callsOf("verify_checksum_list")[0] as { calcId: number };
    const cancel = await pressCancel();
    expect(cancel).toBeDisabled();
    expect(bridge.callsOf("cancel_checksum_list")).toEqual([{ calcId }]);

    // Messages still come until the answer. The clock held still, the second follows the first too closely to be
    // drawn before the answer, yet is kept.
    const now = vi.spyOn(Date, "now").mockReturnValue(Date.now());
    verification.progress([ok]);
    verification.progress({ 1: failed });
    await statusesShown(["a OK", "b Waiting", "c Waiting"]);
    await verification.cancel();
    now.mockRestore();
    expect(notice()).toHaveTextContent("Verification cancelled");
    await statusesShown(["b Failed", "a OK", "c "]);
    expect(verifyButton()).toBeEnabled();
    expect(screen.queryByRole("button", { name: /^Export/ })).not.toBeInTheDocument();
  });

  it("shows the core's failure in the error dialog", async () => {
    await renderPage();
    const verification = await startVerification(["a"]);
    await verification.fail("Failed to open file: Permission denied");
    expect(screen.getByRole("dialog", { name: "An error occurred" })).toBeInTheDocument();
    expect(dialogLines()).toEqual(["Failed to open file: Permission denied", "SHA256SUMS"]);
    expect(notice()).not.toBeInTheDocument();
  });

  it("is abandoned when a list is dropped on the window: cancelled, and its progress and answer dropped", async () => {
    await renderPage();
    const verification = await startVerification(["a", "b"]);
    const { calcId } = bridge.callsOf("verify_checksum_list")[0] as { calcId: number };
    act(() => bridge.emit({ type: "drop", paths: ["/data/other/SHA512SUMS"] }));
    expect(bridge.callsOf("cancel_checksum_list")).toEqual([{ calcId }]);
    expect(bridge.callsOf("read_checksum_list").at(-1)).toEqual({ listPath: "/data/other/SHA512SUMS" });
    const read = core.read(listOf(["x", "y"]));
    await answer("read_checksum_list", read);

    verification.progress([failed, failed]);
    await verification.complete();
    await statusesShown(["x ", "y "]);
    expect(rowCalls().at(-1)).toMatchObject({ listId: read.listId });
    expect(notice()).not.toBeInTheDocument();
    expect(verifyButton()).toBeEnabled();
  });

  it.each([true, false])(
    "exports a completed verification's report of the list the core holds, in the case digests are shown in (uppercase %s)",
    async (uppercaseHashes) => {
      localStorage.setItem("uppercaseHashes", String(uppercaseHashes));
      bridge.respond("export_verification_report", () => true);
      const endedAt = new Date(2026, 4, 4, 21, 30, 15);
      await renderPage();
      await openList(listOf(["a.iso", "b.iso", "c.iso"], { listName: "sha256sum.txt", algorithms: ["SHA-256", "SHA-512"] }), BYTE_PATH);
      await userEvent.click(verifyButton());
      const verification = core.verification();
      const now = vi.spyOn(Date, "now").mockReturnValue(endedAt.getTime());
      await verification.complete([ok, failed, missing]);
      now.mockRestore();
      await userEvent.click(screen.getByRole("button", { name: "Export (CSV, JSON, HTML, TXT)" }));
      await userEvent.click(await screen.findByRole("menuitem", { name: "JSON" }));

      const offset = -endedAt.getTimezoneOffset();
      const zone = `${offset < 0 ? "-" : "+"}${String(Math.floor(Math.abs(offset) / 60)).padStart(2, "0")}:${String(Math.abs(offset) % 60).padStart(2, "0")}`;
      // The core fills in the entries and counts from the list it holds: the one the verification read.
      expect(bridge.callsOf("export_verification_report")).toEqual([
        {
          format: "json",
          defaultFileName: "sha256sum-report-2026-05-04.json",
          dialogTitle: "Save the Verification Report",
          report: {
            list: "/data/caf\uFFFD/SHA256SUMS",
            listId: verification.listId,
            algorithms: ["SHA-256", "SHA-512"],
            date: `2026-05-04T21:30:15${zone}`,
            ignoreMissing: true,
            uppercaseHashes,
          },
        },
      ]);
      expect(bridge.callsOf("export_hashes")).toEqual([]);

      // The report says whether missing files were counted, as the page judged when it was exported.
      await userEvent.click(screen.getByRole("switch", { name: "Ignore missing files" }));
      await userEvent.click(screen.getByRole("button", { name: "Export (JSON)" }));
      expect(bridge.callsOf("export_verification_report")[1]).toMatchObject({ report: { ignoreMissing: false } });
    },
  );

  it("refuses to verify a list whose file changed after it was read, and shows what it holds now", async () => {
    await renderPage();
    const readId = await openList(listOf(["a.iso", "b.iso"]));
    core.rewrite(listOf(["a.iso", "b.iso", "c.iso"]));
    await userEvent.click(verifyButton());
    expect(bridge.callsOf("verify_checksum_list")).toMatchObject([{ listId: readId }]);
    const dialog = await screen.findByRole("dialog", { name: "An error occurred" });
    expect(dialog).toHaveTextContent("The checksum list has changed since it was read; open it again");
    // Read again without the results it had: the three entries the file holds now, none verified.
    await waitFor(() => expect(bridge.callsOf("read_checksum_list")).toHaveLength(2));
    expect(bridge.callsOf("read_checksum_list")[1]).not.toHaveProperty("keepResults");
    await answer("read_checksum_list", core.read(listOf(["a.iso", "b.iso", "c.iso"])));
    await core.rowsShown();
    expect(within(screen.getByRole("table", { name: "Entries" })).getAllByRole("row")).toHaveLength(4);
    expect(statuses()).toEqual(["a.iso", "b.iso", "c.iso"].map((name) => `${name} `));
  });

  it("shows no computed hash of an entry outside the list's folder, and sends none in its report", async () => {
    bridge.respond("export_verification_report", () => true);
    await renderPage();
    await openList({ entries: [{ name: "../secret.txt", expected: HASH, outside: true }, { name: "b.iso", expected: HASH }] });
    expect(rows()[0][1]).toBe("../secret.txtOutside the list’s folder");
    await userEvent.click(verifyButton());
    // Were the core ever to send that hash, the entry's mark would still keep it back.
    await core.verification().complete([failed, failed]);
    await statusesShown(["../secret.txtOutside the list’s folder Failed", "b.iso Failed"]);
    expect(screen.getAllByText(`Actual: ${OTHER}`)).toHaveLength(1);
    await userEvent.click(screen.getByRole("button", { name: "Export (CSV, JSON, HTML, TXT)" }));
    await userEvent.click(await screen.findByRole("menuitem", { name: "JSON" }));
    const [{ report }] = bridge.callsOf("export_verification_report") as { report: object }[];
    expect(report).not.toHaveProperty("entries");
    expect(JSON.stringify(report)).not.toContain(OTHER);
  });
});

describe("creating a list", () => {
  const createTab = () => screen.getByRole("tab", { name: "Create" });
  const createButton = () => screen.getByRole("button", { name: "Create" });

  async function choose(button: "Choose files" | "Choose folders", paths: unknown) {
    await userEvent.click(screen.getByRole("button", { name: button }));
    await answer("shell:open_file_dialog", paths);
  }

  it.each([
    ["files", "Choose files", false, "Choose Files"],
    ["folders", "Choose folders", true, "Choose Folders"],
  ] as const)("chooses several %s and creates a SHA-256 list in the GNU form by default", async (_name, button, directory, title) => {
    await renderPage();
    await userEvent.click(createTab());
    expect(createButton()).toBeDisabled();
    await choose(button, ["/data/a", BYTE_PATH]);
    expect(bridge.callsOf("shell:open_file_dialog")).toEqual([{ multiple: true, directory, title }]);
    expect(screen.getByRole("group", { name: "Chosen files and folders" })).toHaveTextContent(
      "/data/a/data/caf\uFFFD/SHA256SUMS",
    );
    await userEvent.click(createButton());
    expect(bridge.callsOf("create_checksum_list")).toEqual([
      {
        paths: ["/data/a", BYTE_PATH],
        algorithm: "sha256",
        style: "gnu",
        calcId: expect.any(Number),
        onProgress: expect.anything(),
        dialogTitle: "Save the Checksum List",
      },
    ]);
  });

  it("sends the algorithm and form chosen", async () => {
    await renderPage();
    await userEvent.click(createTab());
    await choose("Choose files", ["/data/a"]);
    await userEvent.click(screen.getByRole("combobox", { name: "Algorithm" }));
    await userEvent.click(screen.getByRole("option", { name: "BLAKE3" }));
    await userEvent.click(screen.getByRole("radio", { name: "BSD tag style" }));
    await userEvent.click(createButton());
    expect(bridge.callsOf("create_checksum_list")[0]).toMatchObject({ algorithm: "blake3", style: "bsd" });
  });

  it("shows its progress, and is cancelled with its id", async () => {
    await renderPage();
    await userEvent.click(createTab());
    await choose("Choose files", ["/data/a"]);
    await userEvent.click(createButton());
    const { calcId } = bridge.callsOf("create_checksum_list")[0] as { calcId: number };
    act(() =>
      bridge.channelOf("create_checksum_list").onmessage({ filesDone: 1, filesTotal: 4, bytesDone: 2048, bytesTotal: 8192 }),
    );
    expect(screen.getByText("Files: 1 / 4")).toBeInTheDocument();
    expect(screen.getByText("2.00 KB / 8.00 KB")).toBeInTheDocument();
    await pressCancel();
    expect(bridge.callsOf("cancel_checksum_list")).toEqual([{ calcId }]);
    await answer("create_checksum_list", { status: "cancelled" });
    expect(notice()).toHaveTextContent("Creation cancelled");
    expect(createButton()).toBeEnabled();
  });

  it("gives way to the Verify tab when a list is dropped on the window", async () => {
    await renderPage();
    await userEvent.click(createTab());
    act(() => bridge.emit({ type: "drop", paths: ["/data/SHA256SUMS"] }));
    await answer("read_checksum_list", core.read(listOf(["a.iso"])));
    expect(screen.getByRole("tab", { name: "Verify" })).toHaveAttribute("aria-selected", "true");
    await statusesShown(["a.iso "]);
    expect(screen.getByTestId("location")).toHaveTextContent("/checksums");
  });

  it("waits while a list is being verified, and the other way round: the core runs one list job at a time", async () => {
    await renderPage();
    const verification = await startVerification(["a"]);
    await userEvent.click(createTab());
    await choose("Choose files", ["/data/a"]);
    expect(createButton()).toBeDisabled();
    await verification.complete([ok]);
    await userEvent.click(createButton());
    expect(bridge.callsOf("create_checksum_list")).toHaveLength(1);
    await userEvent.click(screen.getByRole("tab", { name: "Verify" }));
    expect(verifyButton()).toBeDisabled();
  });

  it("tells where the list was saved, how many files it holds, and what was left out", async () => {
    await renderPage();
    await userEvent.click(createTab());
    await choose("Choose folders", ["/data"]);
    await userEvent.click(createButton());
    await answer("create_checksum_list", {
      status: "completed",
      listPath: "/data/SHA256SUMS",
      fileCount: 3,
      skipped: [{ path: "/data/fifo", reason: "not a regular file" }],
      failed: [
        { path: "/data/locked", error: "Failed to open file: Permission denied" },
        { path: BYTE_PATH, error: "Input/output error" },
      ],
    });
    expect(notice()).toHaveTextContent("List saved: /data/SHA256SUMS");
    expect(notice()).toHaveTextContent("Files in the list: 3");
    expect(screen.getByRole("group", { name: "Skipped: 1" })).toHaveTextContent("/data/fifo: not a regular file");
    expect(screen.getByRole("group", { name: "Could not be hashed: 2" })).toHaveTextContent(
      "/data/locked: Failed to open file: Permission denied/data/caf\uFFFD/SHA256SUMS: Input/output error",
    );
  });

  it.each([
    ["a closed save dialog as a notice", () => answer("create_checksum_list", { status: "dismissed" }), "status", "The list was not saved: the save dialog was closed."],
    ["the core's failure in the error dialog", () => fail("create_checksum_list", "No files to list"), "dialog", "No files to list"],
    ["an answer it cannot read in the error dialog", () => answer("create_checksum_list", { status: "completed" }), "dialog", "The answer to this request could not be read."],
  ])("shows %s", async (_name, settle, role, text) => {
    await renderPage();
    await userEvent.click(createTab());
    await choose("Choose files", ["/data/a"]);
    await userEvent.click(createButton());
    await settle();
    expect(role === "status" ? notice() : screen.getByRole("dialog")).toHaveTextContent(text);
    // About the list being written, whose name only the save dialog knew: nothing under the text.
    if (role === "dialog") expect(dialogLines()).toEqual([text]);
  });

  it("says why files were left out in the language chosen, also when it is chosen afterwards", async () => {
    function German() {
      const { setLocale } = useSettingsActions();
      return <button onClick={() => setLocale("de")}>Deutsch</button>;
    }
    renderInApp(
      <>
        <German />
        <Screen />
      </>,
      { route: "/checksums" },
    );
    await act(async () => {});
    await userEvent.click(createTab());
    await choose("Choose folders", ["/data"]);
    await userEvent.click(createButton());
    const denied = { reason: "Permission denied", errno: "EACCES" };
    await answer("create_checksum_list", {
      status: "completed",
      listPath: "/data/SHA256SUMS",
      fileCount: 1,
      skipped: [
        { path: "/data/closed", reason: "Failed to read folder: Permission denied", reasonCode: "folder_read_failed", reasonParams: denied },
        { path: "/data/SHA256SUMS", reason: "The list being written", reasonCode: "list_being_written", reasonParams: {} },
        // A code of a newer core: its English stands.
        { path: "/data/new", reason: "Left out for a newer reason", reasonCode: "left_out_newly", reasonParams: {} },
      ],
      failed: [{ path: "/data/locked", error: "Failed to open file: Permission denied", errorCode: "file_open_failed", errorParams: denied }],
    });
    const skipped = () => screen.getByRole("group", { name: /^(Skipped|Übersprungen): 3$/ });
    const failed = () => screen.getByRole("group", { name: /^(Could not be hashed|Nicht hashbar): 1$/ });
    expect(skipped()).toHaveTextContent(
      "/data/closed: Failed to read folder: Permission denied/data/SHA256SUMS: The list being written/data/new: Left out for a newer reason",
    );
    expect(failed()).toHaveTextContent("/data/locked: Failed to open file: Permission denied");

    await userEvent.click(screen.getByRole("button", { name: "Deutsch" }));
    await waitFor(() => expect(skipped()).toHaveAccessibleName("Übersprungen: 3"));
    expect(skipped()).toHaveTextContent(
      "/data/closed: Der Ordner konnte nicht gelesen werden: Keine Berechtigung" +
        "/data/SHA256SUMS: Die Liste, die gerade geschrieben wird/data/new: Left out for a newer reason",
    );
    expect(failed()).toHaveTextContent("/data/locked: Die Datei konnte nicht geöffnet werden: Keine Berechtigung");
  });
});

describe("the open dialogs of both tabs", () => {
  const buttons = [
    ["Verify", "Choose list"],
    ["Create", "Choose files"],
    ["Create", "Choose folders"],
  ] as const;
  const dialogCount = () => bridge.callsOf("shell:open_file_dialog").length;

  it.each(buttons)("open one at a time (%s tab, %s)", async (tab, button) => {
    await renderPage();
    await userEvent.click(screen.getByRole("tab", { name: tab }));
    await userEvent.click(screen.getByRole("button", { name: button }));
    await userEvent.click(screen.getByRole("button", { name: button }));
    expect(dialogCount()).toBe(1);
    await answer("shell:open_file_dialog", null);
    await userEvent.click(screen.getByRole("button", { name: button }));
    expect(dialogCount()).toBe(2);
  });

  it.each(buttons)("show a failure in the tab's error dialog (%s tab, %s)", async (tab, button) => {
    await renderPage();
    await userEvent.click(screen.getByRole("tab", { name: tab }));
    await userEvent.click(screen.getByRole("button", { name: button }));
    await fail("shell:open_file_dialog", "No display to show the dialog on");
    const dialog = screen.getByRole("dialog", { name: "An error occurred" });
    expect(dialogLines()).toEqual(["No display to show the dialog on"]);
    await userEvent.click(within(dialog).getByRole("button", { name: "OK" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
  });
});

describe("for assistive technology and the keyboard", () => {
  it("names the spinner of the reading and the bar of the verification; the focus goes to Cancel and back to Verify", async () => {
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Choose list" }));
    await answer("shell:open_file_dialog", "/data/SHA256SUMS");
    expect(screen.getByRole("progressbar", { name: "Reading the list" })).toHaveAttribute("aria-valuetext", "In progress");
    await answer("read_checksum_list", core.read(listOf(["a.iso", "b.iso"])));
    expect(screen.queryByRole("progressbar")).not.toBeInTheDocument();

    await userEvent.click(verifyButton());
    expect(screen.getByRole("button", { name: "Cancel" })).toHaveFocus();
    const verification = core.verification();
    verification.progress([ok], { entriesDone: 1, entriesTotal: 2, bytesDone: 1536, bytesTotal: 3072 });
    const bar = screen.getByRole("progressbar", { name: "List verification" });
    expect([bar.getAttribute("aria-valuenow"), bar.getAttribute("aria-valuetext")]).toEqual(["50", "50%"]);
    await verification.complete({ 1: ok });
    expect(verifyButton()).toHaveFocus();
  });
});
