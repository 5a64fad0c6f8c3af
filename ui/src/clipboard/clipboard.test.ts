import { afterEach, describe, expect, it } from "vitest";
import { ENGLISH_MESSAGES } from "../i18n/messages";
import german from "../locales/de.json";
import { removeClipboard, stubClipboard } from "../test-utils/clipboardStub";
import {
  ClipboardUnavailableError,
  canReadClipboard,
  clipboardFailureText,
  copyElementSelection,
  copyFieldSelection,
  readClipboardText,
  writeClipboardText,
} from "./clipboard";

afterEach(() => {
  removeClipboard();
  document.getSelection()?.removeAllRanges();
  document.body.replaceChildren();
});

const unavailable = (access: "read" | "write") =>
  expect.objectContaining({ name: "ClipboardUnavailableError", access }) as unknown;

describe("without a clipboard in the web view", () => {
  it("cannot read, and fails writes and reads each with its own failure", async () => {
    expect(canReadClipboard()).toBe(false);
    await expect(writeClipboardText("abc")).rejects.toEqual(unavailable("write"));
    await expect(readClipboardText()).rejects.toEqual(unavailable("read"));
  });

  it("with writing alone, reading is refused without touching the clipboard", async () => {
    const stub = stubClipboard({ readable: false });
    expect(canReadClipboard()).toBe(false);
    await expect(readClipboardText()).rejects.toEqual(unavailable("read"));
    await expect(writeClipboardText("abc")).resolves.toBe("abc");
    expect(stub.text).toBe("abc");
  });

  it("with reading alone, writing is refused", async () => {
    stubClipboard({ writable: false, text: "kept" });
    expect(canReadClipboard()).toBe(true);
    await expect(writeClipboardText("abc")).rejects.toEqual(unavailable("write"));
    await expect(readClipboardText()).resolves.toBe("kept");
  });
});

describe("clipboardFailureText", () => {
  it.each<[string, unknown, string, string]>([
    [
      "a missing write",
      new ClipboardUnavailableError("write"),
      "Clipboard write is not available",
      "Schreiben in die Zwischenablage ist nicht verfügbar",
    ],
    [
      "a missing read",
      new ClipboardUnavailableError("read"),
      "Clipboard read is not available",
      "Lesen aus der Zwischenablage ist nicht verfügbar",
    ],
    [
      "the web view's refusal, in its own words",
      new DOMException("Write permission denied.", "NotAllowedError"),
      "NotAllowedError: Write permission denied.",
      "NotAllowedError: Write permission denied.",
    ],
  ])("shows %s in the chosen language", (_name, failure, english, inGerman) => {
    expect(clipboardFailureText(failure, ENGLISH_MESSAGES)).toBe(english);
    expect(clipboardFailureText(failure, german)).toBe(inGerman);
  });
});

describe("with a clipboard", () => {
  it.each([
    ["a text", "abc", "abc"],
    ["nothing", undefined, ""],
    ["null", null, ""],
  ])("writes %s and gives back what it wrote", async (_name, text, written) => {
    const stub = stubClipboard({ text: "old" });
    await expect(writeClipboardText(text)).resolves.toBe(written);
    expect(stub.writeText).toHaveBeenCalledExactlyOnceWith(written);
    await expect(readClipboardText()).resolves.toBe(written);
  });

  it("passes on the web view's own refusal", async () => {
    const stub = stubClipboard();
    const refusal = new DOMException("Write permission denied.", "NotAllowedError");
    stub.writeText.mockRejectedValueOnce(refusal);
    stub.readText.mockRejectedValueOnce(refusal);
    await expect(writeClipboardText("abc")).rejects.toBe(refusal);
    await expect(readClipboardText()).rejects.toBe(refusal);
  });
});

describe("copyFieldSelection", () => {
  function field(value: string, selection: [number, number], focused: boolean) {
    const element = document.createElement("textarea");
    element.value = value;
    document.body.append(element);
    if (focused) element.focus();
    element.setSelectionRange(...selection);
    return element;
  }

  it.each<[string, (() => HTMLTextAreaElement) | null, string | undefined, string]>([
    ["the selected part", () => field("abcdef", [1, 4], true), "abcdef", "bcd"],
    ["the selected part of a field that lost the focus", () => field("abcdef", [2, 6], false), "abcdef", "cdef"],
    ["the fallback when nothing is selected", () => field("abcdef", [3, 3], true), "whole", "whole"],
    ["the fallback without a field", null, "whole", "whole"],
    ["an empty text without field or fallback", null, undefined, ""],
  ])("copies %s", async (_name, makeField, fallback, expected) => {
    const stub = stubClipboard();
    await expect(copyFieldSelection(makeField?.() ?? null, fallback)).resolves.toBe(expected);
    expect(stub.text).toBe(expected);
  });
});

describe("copyElementSelection", () => {
  function page() {
    document.body.innerHTML =
      '<div id="card"><span id="label">SHA-256</span><code id="hash">e3b0c442</code></div><p id="outside">elsewhere</p>';
    const text = (id: string) => document.getElementById(id)?.firstChild as Text;
    return { card: document.getElementById("card"), text };
  }

  function select(anchor: Text, anchorOffset: number, focus: Text, focusOffset: number) {
    document.getSelection()?.setBaseAndExtent(anchor, anchorOffset, focus, focusOffset);
  }

  it.each<[string, (text: (id: string) => Text) => void, string]>([
    ["a selection inside the element", (text) => select(text("hash"), 2, text("hash"), 6), "b0c4"],
    ["a selection across the element's children", (text) => select(text("label"), 4, text("hash"), 2), "256e3"],
    ["a selection made backwards inside the element", (text) => select(text("hash"), 6, text("hash"), 2), "b0c4"],
    ["the fallback for a selection ending outside", (text) => select(text("hash"), 2, text("outside"), 4), "fallback"],
    ["the fallback for a selection starting outside", (text) => select(text("outside"), 4, text("hash"), 2), "fallback"],
    ["the fallback for a collapsed selection", (text) => select(text("hash"), 2, text("hash"), 2), "fallback"],
    ["the fallback without any selection", () => document.getSelection()?.removeAllRanges(), "fallback"],
  ])("copies %s", async (_name, makeSelection, expected) => {
    const stub = stubClipboard();
    const { card, text } = page();
    makeSelection(text);
    await expect(copyElementSelection(card, "fallback")).resolves.toBe(expected);
    expect(stub.text).toBe(expected);
  });

  it("copies the fallback, or nothing, without an element", async () => {
    stubClipboard();
    const { text } = page();
    select(text("hash"), 0, text("hash"), 4);
    await expect(copyElementSelection(null, "fallback")).resolves.toBe("fallback");
    await expect(copyElementSelection(undefined)).resolves.toBe("");
  });
});
