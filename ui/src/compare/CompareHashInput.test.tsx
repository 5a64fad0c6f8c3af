import { act, fireEvent, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useHashActions } from "../hash";
import { deferred, installFakeBridge, removeBridge, renderInApp } from "../test-utils";
import { removeClipboard, stubClipboard } from "../test-utils/clipboardStub";
import { CompareHashInput } from "./CompareHashInput";

const HEX_63 = "a".repeat(63);
const HEX_64 = "0123456789abcdef".repeat(4);
const SIXTY_FOUR_FAMILY = ["sha256", "sha3256", "blake2s256", "blake3"] as const;

beforeEach(() => {
  installFakeBridge();
});
afterEach(() => {
  removeClipboard();
  removeBridge();
});

/** Holds the compare text the way a page does, and switches SHA3-256 on like the Settings page. */
function Harness({ initial, onError }: { initial: string; onError: (text: string) => void }) {
  const [value, setValue] = useState(initial);
  const { setAlgorithmEnabled } = useHashActions();
  return (
    <>
      <CompareHashInput value={value} onChange={setValue} onError={onError} />
      <button type="button" onClick={() => setAlgorithmEnabled("sha3256", true)}>
        enable SHA3-256
      </button>
    </>
  );
}

function renderInput(initial = "") {
  const onError = vi.fn();
  const view = renderInApp(<Harness initial={initial} onError={onError} />);
  const field = screen.getByRole("textbox", { name: "Your hash here" }) as HTMLInputElement;
  return { field, onError, view };
}

function hints(field: HTMLElement): { text: string; orange: boolean }[] {
  const id = field.getAttribute("aria-describedby");
  const lines = id === null ? [] : [...(document.getElementById(id)?.children ?? [])];
  return lines.map((line) => ({
    text: line.textContent ?? "",
    orange: (line as HTMLElement).style.color.includes("orange"),
  }));
}

function switchOff(keys: readonly string[]) {
  for (const key of keys) localStorage.setItem(key, "false");
}

describe("hints under the field", () => {
  it.each<[string, string, readonly string[], { text: string; orange: boolean }[]]>([
    ["an empty field", "", [], []],
    ["spaces only", "   ", [], []],
    ["a CRC32 with prefix and colons", "0XAB:CD:EF:01", [], [{ text: "8 hex characters (CRC32)", orange: false }]],
    ["0x alone", "0x", [], [{ text: "Not a valid hexadecimal hash", orange: true }]],
    ["xyz", "xyz", [], [{ text: "Not a valid hexadecimal hash", orange: true }]],
    ["63 hexadecimal characters", HEX_63, [], []],
    [
      "64 characters while their four algorithms are off",
      HEX_64,
      SIXTY_FOUR_FAMILY,
      [
        { text: "64 hex characters (SHA-256, SHA3-256, BLAKE2s-256, BLAKE3)", orange: false },
        { text: "Disabled in Settings: SHA-256, SHA3-256, BLAKE2s-256, BLAKE3", orange: true },
      ],
    ],
    [
      "64 characters while one of their algorithms is on",
      HEX_64,
      SIXTY_FOUR_FAMILY.slice(1),
      [{ text: "64 hex characters (SHA-256, SHA3-256, BLAKE2s-256, BLAKE3)", orange: false }],
    ],
  ])("for %s", (_name, text, off, expected) => {
    switchOff(off);
    const { field } = renderInput(text);
    expect(field).toHaveValue(text);
    expect(hints(field)).toEqual(expected);
  });

  it("list the algorithms as the chosen language lists names", async () => {
    localStorage.setItem("locale", "de");
    switchOff(SIXTY_FOUR_FAMILY);
    renderInApp(<Harness initial={HEX_64} onError={vi.fn()} />);
    const field = await screen.findByRole("textbox", { name: "Ihr Hash hier" });
    expect(hints(field).map((hint) => hint.text)).toEqual([
      "64 Hex-Zeichen (SHA-256, SHA3-256, BLAKE2s-256 und BLAKE3)",
      "In den Einstellungen deaktiviert: SHA-256, SHA3-256, BLAKE2s-256 und BLAKE3",
    ]);
  });

  it("follow typing and keep the text as typed", async () => {
    const { field } = renderInput();
    await userEvent.type(field, "0xAB CD");
    expect(field).toHaveValue("0xAB CD");
    expect(hints(field)).toEqual([
      { text: "4 hex characters (CRC16)", orange: false },
      { text: "Disabled in Settings: CRC16", orange: true },
    ]);
  });

  it("follow the algorithm toggles", async () => {
    switchOff(SIXTY_FOUR_FAMILY);
    const { field } = renderInput(HEX_64);
    expect(hints(field)).toHaveLength(2);
    await userEvent.click(screen.getByRole("button", { name: "enable SHA3-256" }));
    expect(hints(field)).toEqual([
      { text: "64 hex characters (SHA-256, SHA3-256, BLAKE2s-256, BLAKE3)", orange: false },
    ]);
  });
});

describe("hints for a pasted checksum line", () => {
  it.each<[string, string, readonly string[], { text: string; orange: boolean }[]]>([
    ["a GNU line, by the digest's length", `${HEX_64}  a.iso`, [], [
      { text: "64 hex characters (SHA-256, SHA3-256, BLAKE2s-256, BLAKE3)", orange: false },
    ]],
    ["a BSD tag line, narrowed to its algorithm", `SHA256 (a.iso) = ${HEX_64}`, [], [
      { text: "64 hex characters (SHA-256)", orange: false },
    ]],
    ["an OpenSSL line whose algorithm is off", `SHA3-256(a.iso)= ${HEX_64}`, ["sha3256"], [
      { text: "64 hex characters (SHA3-256)", orange: false },
      { text: "Disabled in Settings: SHA3-256", orange: true },
    ]],
  ])("for %s, keeping the line as pasted", async (_name, line, off, expected) => {
    switchOff(off);
    const { field } = renderInput();
    await userEvent.click(field);
    await userEvent.paste(line);
    expect(field).toHaveValue(line);
    expect(hints(field)).toEqual(expected);
  });
});

describe("context menu", () => {
  function menuItems(field: HTMLElement): string[] | "system" {
    if (fireEvent.contextMenu(field, { clientX: 5, clientY: 5 })) return "system";
    return screen.getAllByRole("menuitem").map((item) => item.textContent ?? "");
  }

  it.each<[string, string, boolean, string[] | "system"]>([
    ["an empty field with a readable clipboard", "", true, ["Paste"]],
    ["a filled field with a readable clipboard", "abc", true, ["Copy", "Paste"]],
    ["an empty field without clipboard reading", "", false, "system"],
    ["a filled field without clipboard reading", "abc", false, "system"],
  ])("over %s", (_name, text, readable, expected) => {
    stubClipboard({ readable });
    const { field } = renderInput(text);
    expect(menuItems(field)).toEqual(expected);
  });

  it.each<[string, [number, number] | null, string]>([
    ["the selection", [2, 5], "cde"],
    ["the whole text without a selection", [3, 3], "abcdef"],
  ])("copies %s", async (_name, selection, copied) => {
    const clipboard = stubClipboard();
    const { field, onError } = renderInput("abcdef");
    field.focus();
    if (selection) field.setSelectionRange(...selection);
    fireEvent.contextMenu(field, { clientX: 5, clientY: 5 });
    await userEvent.click(screen.getByRole("menuitem", { name: "Copy" }));
    await vi.waitFor(() => expect(clipboard.text).toBe(copied));
    expect(onError).not.toHaveBeenCalled();
  });

  it.each<[string, boolean, [number, number], string]>([
    ["at the caret", true, [3, 3], "abcXYdef"],
    ["over the selection", true, [1, 4], "aXYef"],
    ["over the whole text when the field has no focus", false, [3, 3], "XY"],
  ])("pastes %s", async (_name, focused, selection, expected) => {
    stubClipboard({ text: "XY" });
    const { field } = renderInput("abcdef");
    field.setSelectionRange(...selection);
    if (focused) field.focus();
    fireEvent.contextMenu(field, { clientX: 5, clientY: 5 });
    await userEvent.click(screen.getByRole("menuitem", { name: "Paste" }));
    await vi.waitFor(() => expect(field).toHaveValue(expected));
  });

  const refusal = () => new DOMException("Denied.", "NotAllowedError");

  it.each<[string, () => void, "Copy" | "Paste", string]>([
    ["a clipboard without writing", () => stubClipboard({ writable: false }), "Copy", "Clipboard write is not available"],
    ["a refused write", () => stubClipboard().writeText.mockRejectedValue(refusal()), "Copy", "NotAllowedError: Denied."],
    ["a refused read", () => stubClipboard().readText.mockRejectedValue(refusal()), "Paste", "NotAllowedError: Denied."],
  ])("reports %s as text", async (_name, makeClipboard, item, message) => {
    makeClipboard();
    const { field, onError } = renderInput("abc");
    fireEvent.contextMenu(field, { clientX: 5, clientY: 5 });
    await userEvent.click(screen.getByRole("menuitem", { name: item }));
    await vi.waitFor(() => expect(onError).toHaveBeenCalledExactlyOnceWith(message));
    expect(field).toHaveValue("abc");
  });

  it.each([
    ["an answer", "resolve"],
    ["a failure", "reject"],
  ] as const)("drops %s that arrives after the field has gone", async (_name, settle) => {
    const clipboard = stubClipboard();
    const pending = deferred<string>();
    clipboard.readText.mockReturnValue(pending.promise);
    const onChange = vi.fn();
    const onError = vi.fn();
    const { unmount } = renderInApp(<CompareHashInput value="abc" onChange={onChange} onError={onError} />);
    fireEvent.contextMenu(screen.getByRole("textbox"), { clientX: 5, clientY: 5 });
    await userEvent.click(screen.getByRole("menuitem", { name: "Paste" }));
    expect(clipboard.readText).toHaveBeenCalledTimes(1);
    unmount();
    await act(async () => {
      if (settle === "resolve") pending.resolve("XY");
      else pending.reject(new DOMException("Denied.", "NotAllowedError"));
      await pending.promise.catch(() => {});
    });
    expect(onChange).not.toHaveBeenCalled();
    expect(onError).not.toHaveBeenCalled();
  });
});
