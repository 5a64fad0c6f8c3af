import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DropZone } from "../../components/DropZone";
import { useHashActions } from "../../hash";
import { ALL_ALGORITHMS, defaultAlgorithms } from "../../settings";
import { deferred, installFakeBridge, removeBridge, renderInApp, type FakeBridge } from "../../test-utils";
import { FileHashPage } from "./FileHashPage";

const SHA256 = { type: "SHA-256", hash: "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" };
const CRC32 = { type: "CRC32", hash: "352441c2" };
const COMPLETED = { status: "completed", hashes: [SHA256, CRC32], totalBytes: 3, elapsedMs: 2 };

let bridge: FakeBridge;
let dialogs: ReturnType<typeof deferred>[];
let calculations: ReturnType<typeof deferred>[];

beforeEach(() => {
  bridge = installFakeBridge();
  dialogs = [];
  calculations = [];
  bridge.respond("shell:open_file_dialog", () => {
    const answer = deferred();
    dialogs.push(answer);
    return answer.promise;
  });
  bridge.respond("calculate_file_hash", () => {
    const answer = deferred();
    calculations.push(answer);
    return answer.promise;
  });
  bridge.respond("cancel_file_hash", () => null);
});
afterEach(removeBridge);

/** The page as the shell shows it, with the window's drop zone around it; `shown` false leaves the page. */
function Screen({ shown = true }: { shown?: boolean }) {
  const { setFilePath } = useHashActions();
  return (
    <DropZone onDrop={setFilePath} enabled reRoute="/file">
      {shown && <FileHashPage />}
    </DropZone>
  );
}

async function renderPage() {
  const view = renderInApp(<Screen />);
  await act(async () => {}); // the drop subscription completes
  return { showPage: (shown: boolean) => view.rerender(<Screen shown={shown} />) };
}

const pathField = () => screen.getByRole("textbox", { name: "File path" });
const selectButton = () => screen.getByRole("button", { name: "Select" });
const calculateButton = () => screen.getByRole("button", { name: "Calculate" });
const cancelButton = () => screen.getByRole("button", { name: "Cancel" });
const dialogCount = () => bridge.invoke.mock.calls.filter(([command]) => command === "shell:open_file_dialog").length;
const cancelCalls = () =>
  bridge.invoke.mock.calls.filter(([command]) => command === "cancel_file_hash").map(([, args]) => args?.calcId);

/** Presses Cancel once it takes presses: in its first half second it ignores them, as the end of a double click. */
async function pressCancel() {
  await waitFor(() => expect(cancelButton()).not.toHaveAttribute("data-settling"));
  await userEvent.click(cancelButton());
}

async function choosePath(path: string) {
  await userEvent.click(selectButton());
  await act(async () => dialogs[dialogs.length - 1].resolve(path));
}

async function startCalculation(path = "/data/a.iso") {
  await choosePath(path);
  await userEvent.click(calculateButton());
}

async function answerCalculation(index: number, answer: unknown) {
  await act(async () => calculations[index].resolve(answer));
}

/** The lines the error dialog says: the failure's text, and the name of the file it is about when it is about one. */
function errorLines(): (string | null)[] {
  const said = within(screen.getByRole("dialog", { name: "An error occurred" })).getByRole("alert");
  return [...said.children].map((line) => line.textContent);
}

describe("before a calculation", () => {
  it("with no algorithm enabled shows the notice and keeps Calculate disabled with a path set", async () => {
    for (const { key } of ALL_ALGORITHMS) localStorage.setItem(key, "false");
    await renderPage();
    await choosePath("/data/a.iso");
    expect(screen.getByText("Enable at least one algorithm in Settings to calculate hashes.")).toBeInTheDocument();
    expect(calculateButton()).toBeDisabled();
  });

  it("without a path disables Calculate and offers Clear only while Compare holds some text", async () => {
    await renderPage();
    expect(screen.queryByText(/Enable at least one algorithm/)).not.toBeInTheDocument();
    expect(calculateButton()).toBeDisabled();
    expect(screen.queryByRole("button", { name: "Clear" })).not.toBeInTheDocument();

    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    expect(screen.queryByRole("button", { name: "Clear" })).not.toBeInTheDocument();
    await userEvent.type(screen.getByPlaceholderText("Your hash here"), "ab");
    expect(screen.getByRole("button", { name: "Clear" })).toBeInTheDocument();

    // The text stays while the box is off, but then there is nothing to clear.
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    expect(screen.queryByRole("button", { name: "Clear" })).not.toBeInTheDocument();
  });

  it("Clear empties the path, the results and the compare box", async () => {
    await renderPage();
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await userEvent.type(screen.getByPlaceholderText("Your hash here"), "352441c2");
    await startCalculation();
    await answerCalculation(0, COMPLETED);
    expect(screen.getByText("Match found: CRC32")).toBeInTheDocument();

    await userEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(pathField()).toHaveValue("");
    expect(screen.queryByRole("heading", { name: "Output" })).not.toBeInTheDocument();
    expect(screen.getByRole("checkbox", { name: "Compare" })).not.toBeChecked();
    expect(screen.queryByPlaceholderText("Your hash here")).not.toBeInTheDocument();
  });
});

describe("file choice", () => {
  it.each([
    ["the path field", pathField],
    ["the Select button", selectButton],
  ])("%s opens one dialog at a time and shows the chosen path", async (_name, control) => {
    await renderPage();
    await userEvent.click(control());
    await userEvent.click(control());
    expect(dialogCount()).toBe(1);
    await act(async () => dialogs[0].resolve("/data/b.iso"));
    expect(pathField()).toHaveValue("/data/b.iso");
    expect(calculateButton()).toBeEnabled();
    await userEvent.click(control());
    expect(dialogCount()).toBe(2);
  });

  it("a dismissed dialog changes nothing", async () => {
    await renderPage();
    await choosePath("/data/a.iso");
    await userEvent.click(selectButton());
    await act(async () => dialogs[1].resolve(null));
    expect(pathField()).toHaveValue("/data/a.iso");
  });

  it("opens no dialog during a calculation, from either control", async () => {
    await renderPage();
    await startCalculation();
    expect(pathField()).toBeDisabled();
    expect(selectButton()).toBeDisabled();
    fireEvent.click(pathField());
    fireEvent.click(selectButton());
    expect(dialogCount()).toBe(1);
  });

  it("drops a chosen path when a calculation has started by the time the dialog answers", async () => {
    await renderPage();
    await choosePath("/data/a.iso");
    await userEvent.click(selectButton());
    await userEvent.click(calculateButton());
    await act(async () => dialogs[1].resolve("/data/b.iso"));
    expect(pathField()).toHaveValue("/data/a.iso");
    expect(cancelButton()).toBeInTheDocument();
  });

  it("opens the dialog under its title, for one file", async () => {
    await renderPage();
    await userEvent.click(selectButton());
    expect(bridge.callsOf("shell:open_file_dialog")).toEqual([{ multiple: false, directory: false, title: "Select a File" }]);
  });

  it("shows a dialog failure in the error dialog, and closing it clears the error", async () => {
    await renderPage();
    await userEvent.click(selectButton());
    await act(async () => dialogs[0].reject("No display to show the dialog on"));
    const dialog = screen.getByRole("dialog", { name: "An error occurred" });
    expect(errorLines()).toEqual(["No display to show the dialog on"]);
    await userEvent.click(within(dialog).getByRole("button", { name: "OK" }));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("drops the answer of a dialog opened by a page that has gone, and a new page may open one", async () => {
    const { showPage } = await renderPage();
    await userEvent.click(selectButton());
    showPage(false);
    await act(async () => dialogs[0].resolve("/data/late.iso"));
    showPage(true);
    expect(pathField()).toHaveValue("");
    await userEvent.click(selectButton());
    expect(dialogCount()).toBe(2);
  });
});

describe("progress", () => {
  it.each([
    ["before the first message reads 0 B / 0 B and 0%", null, "0 B / 0 B", "0%"],
    ["part-way reads the bytes in their units", { bytesProcessed: 1536, totalBytes: 3072, percentage: 50 }, "1.50 KB / 3.00 KB", "50%"],
    ["99.7 reads 99%, not yet 100%", { bytesProcessed: 997, totalBytes: 1000, percentage: 99.7 }, "997 B / 1000 B", "99%"],
    ["100 reads 100%", { bytesProcessed: 1000, totalBytes: 1000, percentage: 100 }, "1000 B / 1000 B", "100%"],
    ["missing byte counts read 0 B", { percentage: 12.9 }, "0 B / 0 B", "12%"],
    ["a negative percentage reads 0%", { bytesProcessed: 0, totalBytes: 10, percentage: -3 }, "0 B / 10 B", "0%"],
  ])("%s", async (_name, message, bytes, percentage) => {
    await renderPage();
    await startCalculation();
    if (message !== null) act(() => bridge.progressChannel(0).onmessage(message));
    expect(screen.getByText(bytes)).toBeInTheDocument();
    expect(screen.getByText(percentage)).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Calculate" })).not.toBeInTheDocument();
  });

  it("tells the rate and the time left once it has measured them on the page's clock", async () => {
    await renderPage();
    await startCalculation();
    act(() => bridge.progressChannel(0).onmessage({ bytesProcessed: 1048576, totalBytes: 1024 ** 4, percentage: 0 }));
    const rate = await screen.findByText(/^[\d.]+ [KMGT]?B\/s$/);
    const left = screen.getByText(/^(\d+ s|\d+m \d\ds) left$/);
    expect(rate.parentElement).toBe(left.parentElement);
  });

  it("reads the bytes and the percentage as the chosen language writes them", async () => {
    localStorage.setItem("locale", "tr");
    await renderPage();
    await userEvent.click(await screen.findByRole("button", { name: "Seç" }));
    await act(async () => dialogs[0].resolve("/data/a.iso"));
    await userEvent.click(screen.getByRole("button", { name: "Hesapla" }));
    act(() => bridge.progressChannel(0).onmessage({ bytesProcessed: 1536, totalBytes: 3072, percentage: 50 }));
    expect(screen.getByText("1,50 KB / 3,00 KB")).toBeInTheDocument();
    expect(screen.getByText("%50")).toBeInTheDocument();
  });

  it("comes back with the page: the same calculation's progress, or its results once it ended", async () => {
    const { showPage } = await renderPage();
    await startCalculation();
    act(() => bridge.progressChannel(0).onmessage({ bytesProcessed: 5, totalBytes: 10, percentage: 50 }));
    showPage(false);
    showPage(true);
    expect(screen.getByText("50%")).toBeInTheDocument();
    showPage(false);
    await answerCalculation(0, COMPLETED);
    showPage(true);
    expect(screen.getByRole("heading", { name: "Output" })).toBeInTheDocument();
  });
});

describe("cancel", () => {
  it("is disabled while the request is pending; a cancelled answer leaves no results and no error", async () => {
    await renderPage();
    await startCalculation();
    await pressCancel();
    expect(cancelButton()).toBeDisabled();
    await userEvent.click(cancelButton());
    expect(cancelCalls()).toEqual([2]);

    await answerCalculation(0, { status: "cancelled" });
    expect(calculateButton()).toBeEnabled();
    expect(screen.queryByRole("heading", { name: "Output" })).not.toBeInTheDocument();
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    expect(pathField()).toHaveValue("/data/a.iso");
  });

  it("shows the results when the calculation completed before the cancel", async () => {
    await renderPage();
    await startCalculation();
    await pressCancel();
    expect(cancelCalls()).toEqual([2]);
    await answerCalculation(0, COMPLETED);
    expect(screen.getByRole("heading", { name: "Output" })).toBeInTheDocument();
  });

  it("is not pressed by the second click of a double click on Calculate, which lands on it", async () => {
    await renderPage();
    await choosePath("/data/a.iso");
    await userEvent.click(calculateButton());
    // The second click comes a few milliseconds later, at the same place, where Cancel now is.
    await userEvent.click(cancelButton());
    expect(cancelCalls()).toEqual([]);
    expect(cancelButton()).toBeEnabled();
    await answerCalculation(0, COMPLETED);
    expect(screen.getByRole("heading", { name: "Output" })).toBeInTheDocument();
  });
});

describe("results", () => {
  it.each([
    ["with SHA-256, both VirusTotal and Export", [SHA256, CRC32], true],
    ["without SHA-256, SHA-1 or MD5, only Export", [CRC32], false],
  ])("%s", async (_name, hashes, virusTotal) => {
    await renderPage();
    await startCalculation();
    await answerCalculation(0, { status: "completed", hashes, totalBytes: 3, elapsedMs: 0 });
    expect(screen.getByRole("button", { name: "Export (CSV)" })).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "VirusTotal" }) !== null).toBe(virusTotal);
    expect(screen.getByText("< 1 ms")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Clear" })).toBeInTheDocument();
  });

  it.each([
    ["a path as text", "/data/disc/distro.iso", "distro.iso"],
    ["a path that is not UTF-8", "\u0000L2RhdGEvZGlzdHJv/y5pc28=", "distro\uFFFD.iso"],
  ])("shows a failed calculation's text in the error dialog with the file's name under it: %s", async (_name, path, name) => {
    await renderPage();
    await startCalculation(path);
    await act(async () => calculations[0].reject("Failed to open file: No such file or directory"));
    expect(errorLines()).toEqual(["Failed to open file: No such file or directory", name]);
    expect(calculateButton()).toBeEnabled();
  });

  it("passes an export failure to the page's error dialog", async () => {
    bridge.respond("export_hashes", () => Promise.reject("Failed to write export file: Read-only file system"));
    await renderPage();
    await startCalculation();
    await answerCalculation(0, COMPLETED);
    await userEvent.click(screen.getByRole("button", { name: "Export (CSV)" }));
    await screen.findByRole("dialog", { name: "An error occurred" });
    // About the file written, not the one hashed: no name under it.
    expect(errorLines()).toEqual(["Failed to write export file: Read-only file system"]);
    expect(bridge.callsOf("export_hashes")).toEqual([expect.objectContaining({ dialogTitle: "Save the Results" })]);
  });
});

describe("a drop on the window", () => {
  it("during a calculation abandons it and shows the dropped path without results; the compare text stays", async () => {
    await renderPage();
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await userEvent.type(screen.getByPlaceholderText("Your hash here"), "352441c2");
    await startCalculation("/data/a.iso");
    act(() => bridge.emit({ type: "drop", paths: ["/data/dropped.iso"] }));
    expect(pathField()).toHaveValue("/data/dropped.iso");
    expect(cancelCalls()).toEqual([2]);
    expect(calculateButton()).toBeEnabled();

    // The abandoned calculation's answer changes nothing.
    await answerCalculation(0, COMPLETED);
    expect(screen.queryByRole("heading", { name: "Output" })).not.toBeInTheDocument();
    expect(screen.getByPlaceholderText("Your hash here")).toHaveValue("352441c2");
  });

  it("after a calculation removes its results", async () => {
    await renderPage();
    await startCalculation();
    await answerCalculation(0, COMPLETED);
    act(() => bridge.emit({ type: "drop", paths: ["/data/dropped.iso"] }));
    expect(pathField()).toHaveValue("/data/dropped.iso");
    expect(screen.queryByRole("heading", { name: "Output" })).not.toBeInTheDocument();
  });
});

describe("the expected hash beside the file", () => {
  const EXPECTED = { algorithm: "SHA-256", hash: SHA256.hash, source: "SHA256SUMS" };
  let lookups: ReturnType<typeof deferred>[];

  beforeEach(() => {
    lookups = [];
    bridge.respond("find_expected_hash", () => {
      const answer = deferred();
      lookups.push(answer);
      return answer.promise;
    });
  });

  const offer = () => screen.queryByText("Expected SHA-256 from SHA256SUMS");
  const useButton = () => screen.queryByRole("button", { name: "Use" });

  it.each([
    ["chosen in the dialog", () => choosePath("/data/a.iso")],
    ["dropped on the window", async () => act(() => bridge.emit({ type: "drop", paths: ["/data/a.iso"] }))],
  ])("is looked up for a file %s", async (_name, getFile) => {
    await renderPage();
    await getFile();
    expect(bridge.callsOf("find_expected_hash")).toEqual([{ filePath: "/data/a.iso" }]);
  });

  it("is offered in one line, and only Use puts it in the compare field and ticks Compare", async () => {
    await renderPage();
    await choosePath("/data/a.iso");
    await act(async () => lookups[0].resolve(EXPECTED));
    expect(offer()).toBeInTheDocument();
    expect(screen.getByRole("checkbox", { name: "Compare" })).not.toBeChecked();
    expect(screen.queryByPlaceholderText("Your hash here")).not.toBeInTheDocument();

    await userEvent.click(useButton() as HTMLElement);
    expect(screen.getByRole("checkbox", { name: "Compare" })).toBeChecked();
    expect(screen.getByPlaceholderText("Your hash here")).toHaveValue(SHA256.hash);
    // Once the field holds it, there is nothing left to offer.
    expect(offer()).not.toBeInTheDocument();

    await userEvent.click(calculateButton());
    await answerCalculation(0, COMPLETED);
    expect(screen.getByText("Match found: SHA-256")).toBeInTheDocument();
  });

  it.each([
    ["to Calculate", () => {}, calculateButton],
    [
      "to the compare field while no algorithm is on, as Calculate cannot take it",
      () => ALL_ALGORITHMS.forEach(({ key }) => localStorage.setItem(key, "false")),
      () => screen.getByPlaceholderText("Your hash here"),
    ],
  ])("after Use sends the focus %s, not to the page's body", async (_name, arrange, focused) => {
    arrange();
    await renderPage();
    await choosePath("/data/a.iso");
    await act(async () => lookups[0].resolve(EXPECTED));
    (useButton() as HTMLElement).focus();
    await userEvent.keyboard("{Enter}");
    expect(useButton()).not.toBeInTheDocument();
    expect(focused()).toHaveFocus();
  });

  it("after Use during a calculation sends the focus to the compare field", async () => {
    await renderPage();
    await startCalculation();
    await act(async () => lookups[0].resolve(EXPECTED));
    await userEvent.click(useButton() as HTMLElement);
    expect(screen.getByPlaceholderText("Your hash here")).toHaveFocus();
  });

  it.each([
    ["nothing is found", (lookup: ReturnType<typeof deferred>) => lookup.resolve(null)],
    ["the look-up fails", (lookup: ReturnType<typeof deferred>) => lookup.reject("Failed to list folder: Permission denied")],
    ["the answer holds no hash", (lookup: ReturnType<typeof deferred>) => lookup.resolve({ ...EXPECTED, hash: "" })],
  ])("offers nothing, and says nothing, when %s", async (_name, settle) => {
    await renderPage();
    await choosePath("/data/a.iso");
    await act(async () => settle(lookups[0]));
    expect(useButton()).not.toBeInTheDocument();
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it.each([
    ["chosen in the dialog", () => choosePath("/data/b.iso")],
    ["dropped on the window", async () => act(() => bridge.emit({ type: "drop", paths: ["/data/b.iso"] }))],
  ])("goes from the compare field when another file is %s", async (_name, chooseAnother) => {
    await renderPage();
    await choosePath("/data/a.iso");
    await act(async () => lookups[0].resolve(EXPECTED));
    await userEvent.click(useButton() as HTMLElement);
    await chooseAnother();
    expect(pathField()).toHaveValue("/data/b.iso");
    expect(screen.getByRole("checkbox", { name: "Compare" })).toBeChecked();
    expect(screen.getByPlaceholderText("Your hash here")).toHaveValue("");
    // Nothing of a.iso's is left to compare b.iso's results with.
    await userEvent.click(calculateButton());
    await answerCalculation(0, COMPLETED);
    expect(screen.queryByText("No matching hash found")).not.toBeInTheDocument();
  });

  it("drops a late answer for a file no longer chosen, or chosen again since, and takes the latest one", async () => {
    await renderPage();
    await choosePath("/data/a.iso");
    await choosePath("/data/b.iso");
    await choosePath("/data/a.iso");
    await act(async () => lookups[1].resolve({ ...EXPECTED, source: "b.iso.sha256" }));
    expect(useButton()).not.toBeInTheDocument();
    // The first look-up was for the same file, but the folder may have changed since: only the latest counts.
    await act(async () => lookups[0].resolve(EXPECTED));
    expect(useButton()).not.toBeInTheDocument();
    await act(async () => lookups[2].resolve({ ...EXPECTED, source: "a.iso.sha256" }));
    expect(screen.getByText("Expected SHA-256 from a.iso.sha256")).toBeInTheDocument();
  });

  it("drops an answer that arrives after Clear", async () => {
    await renderPage();
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await userEvent.type(screen.getByPlaceholderText("Your hash here"), "ab");
    await choosePath("/data/a.iso");
    await userEvent.click(screen.getByRole("button", { name: "Clear" }));
    await act(async () => lookups[0].resolve(EXPECTED));
    expect(useButton()).not.toBeInTheDocument();
  });
});

describe("a pasted checksum line", () => {
  const SHA3_256 = "3a985da74fe225b2045c172d6bd390bd855f086e3e9d525b46bfe24511431532";
  const disabledHint = "Disabled in Settings: SHA3-256";
  const otherFileHint = "This line is for distro-netinst.iso, not distro.iso";

  // SHA3-256 is off by default: a line for the chosen file sends the user to switch it on, one for another file
  // says that instead, under the field and in the notice over the results.
  it.each([
    ["for another file says so", "distro-netinst.iso", otherFileHint, disabledHint],
    ["for another file in a folder says so", "./images/distro-netinst.iso", otherFileHint, disabledHint],
    ["for the chosen file names the algorithm to switch on", "./distro.iso", disabledHint, otherFileHint],
  ])("%s", async (_name, lineName, shown, notShown) => {
    await renderPage();
    await choosePath("/data/distro.iso");
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await userEvent.click(screen.getByPlaceholderText("Your hash here"));
    await userEvent.paste(`SHA3-256 (${lineName}) = ${SHA3_256}`);
    const field = screen.getByPlaceholderText("Your hash here");
    expect(field).toHaveAccessibleDescription(`64 hex characters (SHA3-256) ${shown}`);
    await userEvent.click(calculateButton());
    await answerCalculation(0, COMPLETED);
    const notice = screen.getByText("No matching hash found").closest(".mantine-Alert-root");
    expect(notice).toHaveTextContent(shown);
    expect(notice).not.toHaveTextContent(notShown);
  });

  it("for another file still matches when the file's hash is the line's", async () => {
    await renderPage();
    await choosePath("/data/distro.iso");
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await userEvent.click(screen.getByPlaceholderText("Your hash here"));
    await userEvent.paste(`${SHA256.hash}  distro-copy.iso`);
    await userEvent.click(calculateButton());
    await answerCalculation(0, COMPLETED);
    expect(screen.getByText("Match found: SHA-256")).toBeInTheDocument();
  });
});

describe("a path that is not UTF-8", () => {
  it("shows decoded, and goes to the core exactly as the shell gave it", async () => {
    const bytes = `\u0000${Buffer.from("/data/caf\xE9.iso", "latin1").toString("base64")}`;
    await renderPage();
    await startCalculation(bytes);
    expect(pathField()).toHaveValue("/data/caf\uFFFD.iso");
    expect(bridge.callsOf("calculate_file_hash")[0]).toMatchObject({ filePath: bytes });
  });
});

describe("quick verify", () => {
  const only = (...keys: string[]) => Object.fromEntries(ALL_ALGORITHMS.map(({ key }) => [key, keys.includes(key)]));

  it.each([
    ["is off by default: every switched-on algorithm", null, `SHA256 (a.iso) = ${SHA256.hash}`, defaultAlgorithms(), null],
    [
      "runs the switched-on algorithms of a plain hash's length",
      "true",
      SHA256.hash,
      only("sha256", "blake2s256", "blake3"),
      "Quick verify: only SHA-256, BLAKE2s-256, BLAKE3",
    ],
    ["runs only the algorithm of a tagged line", "true", `SHA256 (a.iso) = ${SHA256.hash}`, only("sha256"), "Quick verify: only SHA-256"],
    ["runs every switched-on algorithm for a text that is no hash", "true", "not a hash", defaultAlgorithms(), null],
  ])("%s", async (_name, stored, compareText, options, header) => {
    if (stored !== null) localStorage.setItem("quickVerify", stored);
    await renderPage();
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await userEvent.click(screen.getByPlaceholderText("Your hash here"));
    await userEvent.paste(compareText);
    await startCalculation();
    expect(bridge.callsOf("calculate_file_hash")[0]?.options).toEqual(options);

    await answerCalculation(0, COMPLETED);
    const output = screen.getByRole("heading", { name: "Output" }).parentElement as HTMLElement;
    if (header === null) expect(output).not.toHaveTextContent(/Quick verify/);
    else expect(output).toHaveTextContent(header);
  });

  it("runs every switched-on algorithm while Compare is not ticked", async () => {
    localStorage.setItem("quickVerify", "true");
    await renderPage();
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await userEvent.click(screen.getByPlaceholderText("Your hash here"));
    await userEvent.paste(SHA256.hash);
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await startCalculation();
    expect(bridge.callsOf("calculate_file_hash")[0]?.options).toEqual(defaultAlgorithms());
  });
});

describe("from the keyboard", () => {
  it("keeps the focus in place: Cancel takes it from Calculate, Calculate takes it back, Clear gives it to the path field", async () => {
    await renderPage();
    await choosePath("/data/a.iso");
    calculateButton().focus();
    await userEvent.keyboard("{Enter}");
    expect(cancelButton()).toHaveFocus();
    const bar = screen.getByRole("progressbar", { name: "Hash calculation" });
    act(() => bridge.progressChannel(0).onmessage({ bytesProcessed: 997, totalBytes: 1000, percentage: 99.7 }));
    expect([bar.getAttribute("aria-valuenow"), bar.getAttribute("aria-valuetext")]).toEqual(["99", "99%"]);
    await answerCalculation(0, COMPLETED);
    expect(calculateButton()).toHaveFocus();
    screen.getByRole("button", { name: "Clear" }).focus();
    await userEvent.keyboard("{Enter}");
    expect(pathField()).toHaveValue("");
    expect(pathField()).toHaveFocus();
  });

  it("opens the file dialog with Enter on the path field", async () => {
    await renderPage();
    pathField().focus();
    await userEvent.keyboard("{Enter}");
    expect(dialogCount()).toBe(1);
  });
});
