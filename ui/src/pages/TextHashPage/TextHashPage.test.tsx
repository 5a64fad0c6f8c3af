import { act, fireEvent, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { createHash } from "node:crypto";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ALL_ALGORITHMS } from "../../settings";
import { deferred, installFakeBridge, removeBridge, renderInApp, type FakeBridge } from "../../test-utils";
import { removeClipboard, stubClipboard } from "../../test-utils/clipboardStub";
import { GeneralSettings } from "../SettingsPage/GeneralSettings";
import { TextHashPage } from "./TextHashPage";

// The fake core answers with digests computed by OpenSSL through Node, independently of the UI.
function digestsOf(text: string) {
  return [
    { type: "MD5", hash: createHash("md5").update(text, "utf8").digest("hex") },
    { type: "SHA-256", hash: createHash("sha256").update(text, "utf8").digest("hex") },
  ];
}

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge();
  bridge.respond("calculate_text_hash", (args) => ({ status: "completed", hashes: digestsOf(String(args?.text)) }));
});
afterEach(() => {
  removeClipboard();
  removeBridge();
});

/** The page with a switch that leaves it and comes back, as navigation does, while the stores stay. */
function Harness() {
  const [shown, setShown] = useState(true);
  return (
    <>
      <button type="button" onClick={() => setShown((previous) => !previous)}>
        {shown ? "leave" : "come back"}
      </button>
      {shown && <TextHashPage />}
    </>
  );
}

function renderPage() {
  renderInApp(<Harness />, { route: "/text" });
  return { area: () => screen.getByRole("textbox", { name: "Your text here" }) as HTMLTextAreaElement };
}

function calculateButton() {
  return screen.queryByRole("button", { name: "Calculate" });
}

async function calculate() {
  const calls = bridge.invoke.mock.calls.length;
  await userEvent.click(calculateButton() as HTMLElement);
  await vi.waitFor(() => expect(bridge.invoke.mock.calls.length).toBeGreaterThan(calls));
}

/** Brings up the text area's context menu: its item names, or "system" when the system's own menu would show. */
function contextMenuOf(element: HTMLElement): string[] | "system" {
  if (fireEvent.contextMenu(element, { clientX: 20, clientY: 20 })) return "system";
  return screen.getAllByRole("menuitem").map((item) => item.textContent ?? "");
}

async function choose(item: "Copy" | "Paste", element: HTMLElement) {
  expect(contextMenuOf(element)).toContain(item);
  await userEvent.click(screen.getByRole("menuitem", { name: item }));
}

/** Starts a calculation whose answer the test gives later. */
async function startHeldCalculation() {
  const answer = deferred<unknown>();
  bridge.respond("calculate_text_hash", () => answer.promise);
  await calculate();
  return answer;
}

describe("calculating", () => {
  it("hashes the empty text and then offers the export", async () => {
    renderPage();
    expect(calculateButton()).toBeEnabled();
    expect(screen.queryByRole("button", { name: /^Export/ })).toBeNull();
    await calculate();
    expect(bridge.invoke).toHaveBeenCalledWith("calculate_text_hash", expect.objectContaining({ text: "", calcId: 1 }));
    expect(await screen.findByText(digestsOf("")[1].hash)).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Export (CSV)" })).toBeInTheDocument();
  });

  it("compares only while Compare is ticked, and keeps the compare text while it is not", async () => {
    const { area } = renderPage();
    await userEvent.type(area(), "abc");
    await calculate();
    await screen.findByText(digestsOf("abc")[1].hash);
    const compareBox = screen.getByRole("checkbox", { name: "Compare" });
    await userEvent.click(compareBox);
    fireEvent.change(screen.getByRole("textbox", { name: "Your hash here" }), {
      target: { value: digestsOf("abc")[1].hash.toUpperCase() },
    });
    expect(screen.getByText("Match found: SHA-256")).toBeInTheDocument();

    await userEvent.click(compareBox);
    expect(screen.queryByText("Match found: SHA-256")).toBeNull();
    expect(screen.queryByRole("textbox", { name: "Your hash here" })).toBeNull();

    await userEvent.click(compareBox);
    expect(screen.getByRole("textbox", { name: "Your hash here" })).toHaveValue(digestsOf("abc")[1].hash.toUpperCase());
    expect(screen.getByText("Match found: SHA-256")).toBeInTheDocument();
  });

  it("with no algorithm enabled shows the notice and disables Calculate", () => {
    for (const { key } of ALL_ALGORITHMS) localStorage.setItem(key, "false");
    renderPage();
    expect(screen.getByText("Enable at least one algorithm in Settings to calculate hashes.")).toBeInTheDocument();
    expect(calculateButton()).toBeDisabled();
  });

  it("shows no notice while an algorithm is enabled", () => {
    renderPage();
    expect(screen.queryByText("Enable at least one algorithm in Settings to calculate hashes.")).toBeNull();
  });

  it("drops the results at the first character typed, and keeps the compare text", async () => {
    const { area } = renderPage();
    await userEvent.type(area(), "abc");
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await userEvent.type(screen.getByRole("textbox", { name: "Your hash here" }), "ba7816bf");
    await calculate();
    const sha256 = digestsOf("abc")[1].hash;
    expect(await screen.findByText(sha256)).toBeInTheDocument();
    expect(screen.getByRole("heading", { name: "Output" })).toBeInTheDocument();

    await userEvent.type(area(), "d");
    expect(screen.queryByText(sha256)).toBeNull();
    expect(screen.queryByRole("heading", { name: "Output" })).toBeNull();
    expect(area()).toHaveValue("abcd");
    expect(screen.getByRole("textbox", { name: "Your hash here" })).toHaveValue("ba7816bf");
  });

  it("keeps text, results and compare text when the page is left and entered again", async () => {
    const { area } = renderPage();
    await userEvent.type(area(), "abc");
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await userEvent.type(screen.getByRole("textbox", { name: "Your hash here" }), "00");
    await calculate();
    const sha256 = digestsOf("abc")[1].hash;
    await screen.findByText(sha256);

    await userEvent.click(screen.getByRole("button", { name: "leave" }));
    await userEvent.click(screen.getByRole("button", { name: "come back" }));
    expect(area()).toHaveValue("abc");
    expect(screen.getByText(sha256)).toBeInTheDocument();
    expect(screen.getByRole("textbox", { name: "Your hash here" })).toHaveValue("00");
  });

  it("never shows stats, progress or a VirusTotal button", async () => {
    const { area } = renderPage();
    await userEvent.type(area(), "abc");
    await calculate();
    await screen.findByText(digestsOf("abc")[1].hash);
    expect(screen.queryByRole("button", { name: /VirusTotal/ })).toBeNull();
    expect(screen.queryByRole("progressbar")).toBeNull();
    expect(screen.queryByText(/\d B$|\d ms$|\/s$/)).toBeNull();
  });

  it("shows the core's failure in the error dialog until it is closed", async () => {
    bridge.respond("calculate_text_hash", () => {
      throw "Hash task failed: out of memory";
    });
    renderPage();
    await calculate();
    const dialog = await screen.findByRole("dialog", { name: "An error occurred" });
    expect(within(dialog).getByText("Hash task failed: out of memory")).toBeInTheDocument();
    await userEvent.click(within(dialog).getByRole("button", { name: "OK" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("the text area's height", () => {
  const ROW = 20;
  let measured = 0;

  // jsdom lays nothing out: let every line of a text area measure one row of 20 px, with no padding.
  beforeEach(() => {
    measured = 0;
    Object.defineProperty(HTMLTextAreaElement.prototype, "scrollHeight", {
      configurable: true,
      get(this: HTMLTextAreaElement) {
        measured += 1;
        return this.value.split("\n").length * ROW;
      },
    });
    const computedStyle = window.getComputedStyle;
    const flat: Record<string, string> = { lineHeight: `${ROW}px`, paddingTop: "0px", paddingBottom: "0px" };
    vi.spyOn(window, "getComputedStyle").mockImplementation((element) => {
      const style = computedStyle(element);
      if (!(element instanceof HTMLTextAreaElement)) return style;
      return new Proxy(style, {
        get(target, key) {
          if (typeof key === "string" && key in flat) return flat[key];
          const value: unknown = Reflect.get(target, key);
          return typeof value === "function" ? value.bind(target) : value;
        },
      });
    });
  });
  afterEach(() => {
    Reflect.deleteProperty(HTMLTextAreaElement.prototype, "scrollHeight");
  });

  it.each([
    { lines: 0, rows: 3 },
    { lines: 1, rows: 3 },
    { lines: 4, rows: 4 },
    { lines: 10, rows: 6 },
  ])("is $rows rows for $lines lines", ({ lines, rows }) => {
    const { area } = renderPage();
    const text = Array.from({ length: lines }, (_, index) => `line ${index + 1}`).join("\n");
    fireEvent.change(area(), { target: { value: text } });
    expect(area()).toHaveValue(text);
    expect(area().rows).toBe(rows);
  });

  it("takes the most rows for a long text without laying it out", () => {
    const { area } = renderPage();
    measured = 0;
    fireEvent.change(area(), { target: { value: "x".repeat(50_000) } });
    expect(area().rows).toBe(6);
    expect(measured).toBe(0);
  });
});

describe("while a calculation runs", () => {
  it("disables the text area, hides Clear, shows the busy indicator and offers Copy only", async () => {
    stubClipboard();
    const { area } = renderPage();
    await userEvent.type(area(), "abc");
    const answer = await startHeldCalculation();

    expect(area()).toBeDisabled();
    expect(calculateButton()).toBeNull();
    expect(document.querySelector(".mantine-Loader-root")).not.toBeNull();
    expect(screen.queryByRole("button", { name: "Clear" })).toBeNull();
    expect(contextMenuOf(area())).toEqual(["Copy"]);
    fireEvent.keyDown(document.body, { key: "Escape" });
    // What is hashed stays as it was when the calculation began.
    expect(screen.getByRole("checkbox", { name: "Hash line ends as CRLF" })).toBeDisabled();

    // The compare box and field stay usable.
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await userEvent.type(screen.getByRole("textbox", { name: "Your hash here" }), "ab");
    expect(screen.getByRole("textbox", { name: "Your hash here" })).toHaveValue("ab");

    await act(async () => answer.resolve({ status: "completed", hashes: digestsOf("abc") }));
    expect(await screen.findByRole("button", { name: "Calculate" })).toBeEnabled();
    expect(area()).toBeEnabled();
    expect(screen.getByRole("button", { name: "Clear" })).toBeInTheDocument();
  });

  it("over an empty text area offers no menu of its own", async () => {
    stubClipboard();
    const { area } = renderPage();
    await startHeldCalculation();
    expect(contextMenuOf(area())).toBe("system");
  });
});

describe("Clear", () => {
  const tickCompare = () => userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));

  it.each<[string, boolean, (area: HTMLTextAreaElement) => Promise<void>]>([
    ["nothing entered", false, async () => {}],
    ["the box ticked with an empty compare text", false, tickCompare],
    ["some text", true, (area) => userEvent.type(area, "a")],
    [
      "a compare text while the box is ticked",
      true,
      async () => {
        await tickCompare();
        await userEvent.type(screen.getByRole("textbox", { name: "Your hash here" }), "a");
      },
    ],
    ["results of the empty text", true, () => calculate()],
  ])("with %s is offered: %s", async (_name, offered, setUp) => {
    const { area } = renderPage();
    await setUp(area());
    await vi.waitFor(() => expect(screen.queryByRole("button", { name: "Clear" }) !== null).toBe(offered));
  });

  it("empties text, results and compare text and unticks Compare", async () => {
    const { area } = renderPage();
    await userEvent.type(area(), "abc");
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await userEvent.type(screen.getByRole("textbox", { name: "Your hash here" }), "ab");
    await calculate();
    await screen.findByText(digestsOf("abc")[1].hash);

    await userEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(area()).toHaveValue("");
    expect(screen.queryByText(digestsOf("abc")[1].hash)).toBeNull();
    expect(screen.getByRole("checkbox", { name: "Compare" })).not.toBeChecked();
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    expect(screen.getByRole("textbox", { name: "Your hash here" })).toHaveValue("");
  });
});

describe("context menu of the text area", () => {
  it.each<[string, boolean, [number, number], string]>([
    ["at the caret", true, [3, 3], "abcXYdef"],
    ["over the selected range", true, [1, 4], "aXYef"],
    ["over the whole text when the area has no focus", false, [3, 3], "XY"],
  ])("pastes %s", async (_name, focused, selection, expected) => {
    stubClipboard({ text: "XY" });
    const { area } = renderPage();
    await userEvent.type(area(), "abcdef");
    area().setSelectionRange(...selection);
    if (!focused) area().blur();
    await choose("Paste", area());
    await vi.waitFor(() => expect(area()).toHaveValue(expected));
  });

  it("drops the results when it pastes", async () => {
    stubClipboard({ text: "!" });
    const { area } = renderPage();
    await userEvent.type(area(), "abc");
    await calculate();
    await screen.findByText(digestsOf("abc")[1].hash);
    area().focus();
    area().setSelectionRange(3, 3);
    await choose("Paste", area());
    await vi.waitFor(() => expect(area()).toHaveValue("abc!"));
    expect(screen.queryByText(digestsOf("abc")[1].hash)).toBeNull();
  });

  it.each<[string, [number, number] | null, string]>([
    ["the selected part", [1, 4], "bcd"],
    ["the whole text without a selection", [2, 2], "abcdef"],
  ])("copies %s", async (_name, selection, copied) => {
    const clipboard = stubClipboard();
    const { area } = renderPage();
    await userEvent.type(area(), "abcdef");
    if (selection) area().setSelectionRange(...selection);
    await choose("Copy", area());
    await vi.waitFor(() => expect(clipboard.writeText).toHaveBeenCalledExactlyOnceWith(copied));
  });

  it.each<[string, boolean, string[] | "system"]>([
    ["with a readable clipboard", true, ["Paste"]],
    ["without clipboard reading", false, "system"],
  ])("over an empty text area %s offers %s", (_name, readable, expected) => {
    stubClipboard({ readable });
    const { area } = renderPage();
    expect(contextMenuOf(area())).toEqual(expected);
  });

  it("leaves a text area with text to the system's menu when the clipboard cannot be read", async () => {
    stubClipboard({ readable: false });
    const { area } = renderPage();
    await userEvent.type(area(), "abc");
    expect(contextMenuOf(area())).toBe("system");
  });

  it.each<[string, () => void, "Copy" | "Paste", string]>([
    ["a clipboard without writing", () => stubClipboard({ writable: false }), "Copy", "Clipboard write is not available"],
    [
      "a refused read",
      () => stubClipboard().readText.mockRejectedValue(new DOMException("Denied.", "NotAllowedError")),
      "Paste",
      "NotAllowedError: Denied.",
    ],
  ])("shows %s in the error dialog", async (_name, makeClipboard, item, message) => {
    makeClipboard();
    const { area } = renderPage();
    await userEvent.type(area(), "abc");
    await choose(item, area());
    const dialog = await screen.findByRole("dialog", { name: "An error occurred" });
    expect(within(dialog).getByText(message)).toBeInTheDocument();
    expect(area()).toHaveValue("abc");
  });
});

describe("a clipboard answer that comes late", () => {
  async function pendingPaste() {
    const clipboard = stubClipboard();
    const read = deferred<string>();
    clipboard.readText.mockReturnValue(read.promise);
    const { area } = renderPage();
    await userEvent.type(area(), "abc");
    await choose("Paste", area());
    expect(clipboard.readText).toHaveBeenCalledTimes(1);
    return { area, read };
  }

  async function settle(read: ReturnType<typeof deferred<string>>, outcome: "text" | "failure") {
    await act(async () => {
      if (outcome === "text") read.resolve("XY");
      else read.reject(new DOMException("Denied.", "NotAllowedError"));
      await read.promise.catch(() => {});
    });
  }

  it("is dropped once a calculation has started, which keeps its results", async () => {
    const { area, read } = await pendingPaste();
    const answer = await startHeldCalculation();
    await settle(read, "text");
    await act(async () => answer.resolve({ status: "completed", hashes: digestsOf("abc") }));
    expect(await screen.findByText(digestsOf("abc")[1].hash)).toBeInTheDocument();
    expect(area()).toHaveValue("abc");
  });

  it("still reports a failure while a calculation runs, as the page is shown", async () => {
    const { area, read } = await pendingPaste();
    await startHeldCalculation();
    await settle(read, "failure");
    const dialog = await screen.findByRole("dialog", { name: "An error occurred" });
    expect(within(dialog).getByText("NotAllowedError: Denied.")).toBeInTheDocument();
    expect(area()).toHaveValue("abc");
  });

  it.each(["text", "failure"] as const)("is dropped, as a %s, once the page has gone", async (outcome) => {
    const { area, read } = await pendingPaste();
    await userEvent.click(screen.getByRole("button", { name: "leave" }));
    await settle(read, outcome);
    await userEvent.click(screen.getByRole("button", { name: "come back" }));
    expect(area()).toHaveValue("abc");
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});

describe("quick verify", () => {
  it("calculates only the algorithm of a pasted tagged line, and says so over the results", async () => {
    localStorage.setItem("quickVerify", "true");
    const { area } = renderPage();
    await userEvent.type(area(), "abc");
    await userEvent.click(screen.getByRole("checkbox", { name: "Compare" }));
    await userEvent.click(screen.getByPlaceholderText("Your hash here"));
    await userEvent.paste(`MD5 (-) = ${digestsOf("abc")[0].hash}`);
    await calculate();
    const { options } = bridge.callsOf("calculate_text_hash")[0] as { options: Record<string, boolean> };
    expect(Object.keys(options).filter((key) => options[key])).toEqual(["md5"]);
    expect(await screen.findByText("Quick verify: only MD5")).toBeInTheDocument();
    expect(screen.getByText("Match found: MD5")).toBeInTheDocument();
  });
});

describe("the line under the text area", () => {
  /** The texts of the line that describes the text area. */
  function bytesLine(area: HTMLElement): string[] {
    const description = document.getElementById(area.getAttribute("aria-describedby") ?? "");
    return [...(description?.querySelectorAll(".mantine-Text-root") ?? [])].map((part) => part.textContent ?? "");
  }

  it.each<[string, string, string[]]>([
    ["an empty text", "", ["UTF-8 bytes: 0", "No line ends"]],
    ["one line", "abc", ["UTF-8 bytes: 3", "No line ends"]],
    ["two lines", "a\nb", ["UTF-8 bytes: 3", "Line ends: LF"]],
    ["two-byte characters, grouped by thousands", `${"é".repeat(600)}\n`, ["UTF-8 bytes: 1,201", "Line ends: LF"]],
  ])("describes %s", (_name, text, expected) => {
    const { area } = renderPage();
    fireEvent.change(area(), { target: { value: text } });
    expect(bytesLine(area())).toEqual(expected);
  });

  it("is written in the chosen language", async () => {
    localStorage.setItem("locale", "de");
    localStorage.setItem("crlfLineEnds", "true");
    renderInApp(<TextHashPage />, { route: "/text" });
    const area = await screen.findByRole("textbox", { name: "Ihr Text hier" });
    fireEvent.change(area, { target: { value: `${"é".repeat(600)}\n` } });
    expect(bytesLine(area)).toEqual(["UTF-8-Bytes: 1.202", "Zeilenenden: CRLF"]);
  });

  // The real program's digest of these bytes is checked end to end; here the fake core hashes what it receives, and
  // the SHA-256 shown must be the one `printf 'a\r\nb' | sha256sum` prints.
  const SHA256_OF_A_CRLF_B = "18745f36a05e29072709042d6062ce54f1b08ff36c27ba80c39f81fb010c8ce2";

  it.each<[string, string | null, string, string[]]>([
    ["off by default", null, "a\nb", ["UTF-8 bytes: 3", "Line ends: LF"]],
    ["on", "true", "a\r\nb", ["UTF-8 bytes: 4", "Line ends: CRLF"]],
  ])("with CRLF line ends %s, sends and describes the bytes that are hashed", async (_name, stored, sent, line) => {
    if (stored !== null) localStorage.setItem("crlfLineEnds", stored);
    const { area } = renderPage();
    fireEvent.change(area(), { target: { value: "a\nb" } });
    expect(bytesLine(area())).toEqual(line);
    await calculate();
    expect(bridge.callsOf("calculate_text_hash")).toEqual([expect.objectContaining({ text: sent })]);
    expect(await screen.findByText(digestsOf(sent)[1].hash)).toBeInTheDocument();
    expect(screen.queryByText(SHA256_OF_A_CRLF_B) !== null).toBe(stored === "true");
    expect(area()).toHaveValue("a\nb");
  });
});

describe("the CRLF check box under the text area", () => {
  const box = () => screen.getByRole("checkbox", { name: "Hash line ends as CRLF" });

  it.each<[string, string | null, string, string]>([
    ["ticked", null, "a\nb", "a\r\nb"],
    ["unticked", "true", "a\r\nb", "a\nb"],
  ])("%s, drops the results of the other text; Calculate hashes the new one", async (_name, stored, before, after) => {
    if (stored !== null) localStorage.setItem("crlfLineEnds", stored);
    const { area } = renderPage();
    fireEvent.change(area(), { target: { value: "a\nb" } });
    await calculate();
    expect(await screen.findByText(digestsOf(before)[1].hash)).toBeInTheDocument();

    await userEvent.click(box());
    expect(screen.queryByRole("heading", { name: "Output" })).not.toBeInTheDocument();
    expect(screen.queryByText(digestsOf(before)[1].hash)).not.toBeInTheDocument();
    // The one stored setting, which the Settings page shows too.
    expect(localStorage.getItem("crlfLineEnds")).toBe(String(stored === null));
    expect(box()).toHaveProperty("checked", stored === null);

    await calculate();
    expect(await screen.findByText(digestsOf(after)[1].hash)).toBeInTheDocument();
    expect(bridge.callsOf("calculate_text_hash").map((call) => call?.text)).toEqual([before, after]);
    expect(area()).toHaveValue("a\nb");
  });
});

describe("the CRLF check box and the Settings page's", () => {
  it("are one setting: each shows what the other set, and the Settings page's drops the results too", async () => {
    renderInApp(
      <>
        <TextHashPage />
        <GeneralSettings withUpdates={false} />
      </>,
      { route: "/text" },
    );
    const [onPage, inSettings] = screen.getAllByRole("checkbox", { name: "Hash line ends as CRLF" });
    fireEvent.change(screen.getByRole("textbox", { name: "Your text here" }), { target: { value: "a\nb" } });
    await userEvent.click(onPage);
    expect(inSettings).toBeChecked();

    await calculate();
    expect(await screen.findByText(digestsOf("a\r\nb")[1].hash)).toBeInTheDocument();
    await userEvent.click(inSettings);
    expect(onPage).not.toBeChecked();
    expect(screen.queryByRole("heading", { name: "Output" })).not.toBeInTheDocument();
  });
});

describe("from the keyboard", () => {
  it("shows a named spinner while calculating; Calculate takes the focus back, Clear gives it to the text field", async () => {
    const { area } = renderPage();
    const answer = await startHeldCalculation();
    const spinner = screen.getByRole("progressbar", { name: "Hash calculation" });
    expect(spinner).toHaveAttribute("aria-valuetext", "In progress");
    expect(spinner).not.toHaveAttribute("aria-valuenow");
    await act(async () => answer.resolve({ status: "completed", hashes: digestsOf("") }));
    expect(screen.queryByRole("progressbar")).not.toBeInTheDocument();
    expect(calculateButton()).toHaveFocus();
    screen.getByRole("button", { name: "Clear" }).focus();
    await userEvent.keyboard("{Enter}");
    expect(area()).toHaveFocus();
  });
});
