import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { HashResult } from "../commands/types";
import type { HashStats } from "../hash";
import { ALL_ALGORITHMS } from "../settings";
import { installFakeBridge, removeBridge, renderInApp } from "../test-utils";
import { removeClipboard, stubClipboard } from "../test-utils/clipboardStub";
import { HashResultList } from "./HashResultList";

const MD5 = { type: "MD5", hash: "900150983cd24fb0d6963f7d28e17f72" };
const SHA1 = { type: "SHA-1", hash: "a9993e364706816aba3e25717850c26c9cd0d89d" };
const RESULTS: HashResult[] = [MD5, SHA1];

let clipboard: ReturnType<typeof stubClipboard>;

beforeEach(() => {
  installFakeBridge();
  clipboard = stubClipboard();
});
afterEach(() => {
  removeClipboard();
  removeBridge();
  document.getSelection()?.removeAllRanges();
});

interface ListInputs {
  hashes?: HashResult[] | null;
  compareHash?: string | null;
  stats?: HashStats | null;
}

function renderList({ hashes = RESULTS, compareHash = null, stats = null }: ListInputs = {}) {
  const onError = vi.fn();
  const list = (inputs: ListInputs) => (
    <div data-testid="results">
      <HashResultList
        hashes={inputs.hashes === undefined ? hashes : inputs.hashes}
        compareHash={inputs.compareHash === undefined ? compareHash : inputs.compareHash}
        stats={inputs.stats === undefined ? stats : inputs.stats}
        onError={onError}
      />
    </div>
  );
  const view = renderInApp(list({}));
  return { onError, rerender: (inputs: ListInputs) => view.rerender(list(inputs)) };
}

/** The card of one result, found by its label. */
function card(label: string): HTMLElement {
  const badge = screen.getByText(label, { selector: ".mantine-Badge-label" });
  const found = badge.closest<HTMLElement>(".mantine-Card-root");
  if (found === null) throw new Error(`no card for ${label}`);
  return found;
}

const hashText = (label: string, hash: string) => within(card(label)).getByText(hash, { ignore: ".mantine-Badge-label" });

describe("an empty list", () => {
  it.each([
    ["absent", null],
    ["empty", []],
  ])("shows nothing at all when %s: only the comparison's empty live region is there", (_name, hashes) => {
    renderList({ hashes, compareHash: MD5.hash, stats: { totalBytes: 3, elapsedMs: 1 } });
    const results = screen.getByTestId("results");
    expect(results).toHaveTextContent("");
    expect(within(results).queryAllByRole("button")).toEqual([]);
    expect(within(results).queryByRole("heading")).toBeNull();
    expect(within(results).getByRole("status")).toBeEmptyDOMElement();
  });
});

describe("display case", () => {
  it("shows, copies and copies all in capitals while uppercase hashes are on; matching still ignores case", async () => {
    localStorage.setItem("uppercaseHashes", "true");
    renderList({ compareHash: "0x" + MD5.hash });
    const upperMd5 = MD5.hash.toUpperCase();
    const upperSha1 = SHA1.hash.toUpperCase();
    expect(hashText("MD5", upperMd5)).toBeInTheDocument();
    expect(screen.getByText("Match found: MD5")).toBeInTheDocument();

    await userEvent.click(within(card("SHA-1")).getByRole("button", { name: "Copy SHA-1" }));
    expect(clipboard.text).toBe(upperSha1);
    await userEvent.click(screen.getByRole("button", { name: "Copy all" }));
    expect(clipboard.text).toBe(`MD5: ${upperMd5}\nSHA-1: ${upperSha1}`);
  });

  it("the toggle stores the opposite case and changes every shown hash at once", async () => {
    renderList();
    const toggle = screen.getByRole("button", { name: "Uppercase hashes" });
    expect(toggle).toHaveAttribute("aria-pressed", "false");
    expect(hashText("SHA-1", SHA1.hash)).toBeInTheDocument();

    await userEvent.click(toggle);
    expect(toggle).toHaveAttribute("aria-pressed", "true");
    expect(localStorage.getItem("uppercaseHashes")).toBe("true");
    expect(hashText("MD5", MD5.hash.toUpperCase())).toBeInTheDocument();
    expect(hashText("SHA-1", SHA1.hash.toUpperCase())).toBeInTheDocument();

    await userEvent.click(toggle);
    expect(localStorage.getItem("uppercaseHashes")).toBe("false");
    expect(hashText("MD5", MD5.hash)).toBeInTheDocument();
  });
});

describe("comparison", () => {
  it.each([
    ["a match marks only the matching card", SHA1.hash.toUpperCase(), "Match found: SHA-1", ["SHA-1"]],
    ["no match marks no card", "ffffffffffffffffffffffffffffffff", "No matching hash found", []],
  ])("%s", (_name, compareHash, notice, matchedLabels) => {
    renderList({ compareHash });
    expect(screen.getByText(notice)).toBeInTheDocument();
    const greenLabels = RESULTS.filter(({ type, hash }) => hashText(type, hash).style.color.includes("green")).map(
      ({ type }) => type,
    );
    expect(greenLabels).toEqual(matchedLabels);
  });

  it("shows no notice while the Compare box is off", () => {
    renderList({ compareHash: null });
    expect(screen.queryByText(/Match found|No matching hash found/)).not.toBeInTheDocument();
  });
});

describe("Copy all", () => {
  it("copies one line per result and reads Copied until a new list ends it at once", async () => {
    const { rerender } = renderList();
    await userEvent.click(screen.getByRole("button", { name: "Copy all" }));
    expect(clipboard.text).toBe(`MD5: ${MD5.hash}\nSHA-1: ${SHA1.hash}`);
    expect(screen.getByRole("button", { name: "Copied" })).toBeInTheDocument();

    // A new calculation gives a new list, even with the same content.
    rerender({ hashes: [...RESULTS] });
    expect(screen.getByRole("button", { name: "Copy all" })).toBeInTheDocument();
  });

  it.each([
    ["no clipboard writing", () => stubClipboard({ writable: false }), "Clipboard write is not available"],
    [
      "a clipboard that refuses access",
      () => {
        stubClipboard().writeText.mockRejectedValue(new DOMException("Write permission denied.", "NotAllowedError"));
      },
      "NotAllowedError: Write permission denied.",
    ],
  ])("passes a failure with %s to the error callback", async (_name, breakClipboard, expected) => {
    breakClipboard();
    const { onError } = renderList();
    await userEvent.click(screen.getByRole("button", { name: "Copy all" }));
    await userEvent.click(within(card("MD5")).getByRole("button", { name: "Copy MD5" }));
    expect(onError.mock.calls).toEqual([[expected], [expected]]);
    expect(screen.getByRole("button", { name: "Copy all" })).toBeInTheDocument();
  });
});

describe("card copy", () => {
  it("copies the hash and turns its button green with a check", async () => {
    renderList();
    const button = within(card("MD5")).getByRole("button", { name: "Copy MD5" });
    await userEvent.click(button);
    expect(clipboard.text).toBe(MD5.hash);
    expect(button.querySelector(".tabler-icon-check")).not.toBeNull();
    // Only the pressed card shows feedback.
    expect(within(card("SHA-1")).getByRole("button", { name: "Copy SHA-1" }).querySelector(".tabler-icon-check")).toBeNull();
  });

  const select = (anchor: Node, anchorOffset: number, focus: Node, focusOffset: number) =>
    document.getSelection()?.setBaseAndExtent(anchor, anchorOffset, focus, focusOffset);

  it.each<[string, (text: Node) => void, string]>([
    ["copies only the part of the hash that is selected", (text) => select(text, 4, text, 12), "50983cd2"],
    ["copies the whole hash when the selection runs out of it", (text) => select(text, 4, document.body, 0), MD5.hash],
    ["copies the whole hash with nothing selected", () => {}, MD5.hash],
  ])("from the context menu %s", async (_name, selectPart, expected) => {
    renderList();
    const element = hashText("MD5", MD5.hash);
    selectPart(element.firstChild as Node);
    fireEvent.contextMenu(element, { clientX: 40, clientY: 30 });
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual(["Copy MD5", "Copy all"]);
    await userEvent.click(screen.getByRole("menuitem", { name: "Copy MD5" }));
    expect(clipboard.text).toBe(expected);
    expect(within(card("MD5")).getByRole("button", { name: "Copy MD5" }).querySelector(".tabler-icon-check")).not.toBeNull();
  });
});

describe("stats", () => {
  it.each([
    ["a measured time with its rate", { totalBytes: 1048576, elapsedMs: 500 }, ["1.00 MB", "500 ms", "2.00 MB/s"]],
    ["no rate when the time reads below 1 ms", { totalBytes: 1048576, elapsedMs: 0 }, ["1.00 MB", "< 1 ms"]],
  ])("shows %s", (_name, stats, badges) => {
    renderList({ stats });
    const header = screen.getByRole("heading", { name: "Output", level: 4 }).parentElement as HTMLElement;
    const shown = [...header.querySelectorAll(".mantine-Badge-label")].map((badge) => badge.textContent);
    expect(shown).toEqual(badges);
  });

  it("writes the figures in the chosen language", async () => {
    localStorage.setItem("locale", "fr");
    renderList({ stats: { totalBytes: 1048576, elapsedMs: 1500 } });
    const header = (await screen.findByRole("heading", { name: "Résultat", level: 4 })).parentElement as HTMLElement;
    const shown = [...header.querySelectorAll(".mantine-Badge-label")].map((badge) => badge.textContent);
    expect(shown).toEqual(["1,00 Mo", "1,50 s", "683 Ko/s"]);
  });

  it("shows no badge without stats", () => {
    renderList({ stats: null });
    const header = screen.getByRole("heading", { name: "Output", level: 4 }).parentElement as HTMLElement;
    expect(header.querySelectorAll(".mantine-Badge-label")).toHaveLength(0);
  });
});

it("drops a copy failure that arrives after the list has gone", async () => {
  let fail!: (reason: unknown) => void;
  clipboard.writeText.mockReturnValue(new Promise((_resolve, reject) => (fail = reject)));
  const { onError, rerender } = renderList();
  await userEvent.click(screen.getByRole("button", { name: "Copy all" }));
  rerender({ hashes: null });
  await act(async () => fail(new DOMException("denied", "NotAllowedError")));
  expect(onError).not.toHaveBeenCalled();
});

describe("names for assistive technology", () => {
  // One result per algorithm: every card the program can show at once.
  const EVERY_RESULT: HashResult[] = ALL_ALGORITHMS.map(({ label }, index) => ({ type: label, hash: index.toString(16).padStart(8, "0") }));

  it.each([
    ["en", (label: string) => `Copy ${label}`],
    ["de", (label: string) => `${label} kopieren`],
    ["ja", (label: string) => `${label} をコピー`],
  ])("in %s each copy button names the result it copies, and no two buttons share a name", async (locale, name) => {
    localStorage.setItem("locale", locale);
    renderList({ hashes: EVERY_RESULT });
    await screen.findByRole("button", { name: name("SHA-256") });
    expect(EVERY_RESULT).toHaveLength(19);
    for (const { type, hash } of EVERY_RESULT) {
      expect(within(card(type)).getByRole("button", { name: name(type) })).toBeInTheDocument();
      expect(hashText(type, hash)).toBeInTheDocument();
    }
    const names = screen.getAllByRole("button").map((button) => button.getAttribute("aria-label") ?? button.textContent);
    expect(names.every((buttonName) => buttonName !== null && buttonName.trim() !== "")).toBe(true);
    expect(new Set(names).size).toBe(names.length);
  });

  it("offers the card's hash and the whole list from the Menu key on its copy button; Copy all reads Copied", async () => {
    renderList();
    const button = within(card("SHA-1")).getByRole("button", { name: "Copy SHA-1" });
    button.focus();
    await userEvent.keyboard("{ContextMenu}");
    expect(screen.getAllByRole("menuitem").map((item) => item.textContent)).toEqual(["Copy SHA-1", "Copy all"]);
    await waitFor(() => expect(screen.getByRole("menuitem", { name: "Copy SHA-1" })).toHaveFocus());
    await userEvent.keyboard("{ArrowDown}{Enter}");
    expect(clipboard.text).toBe(`MD5: ${MD5.hash}\nSHA-1: ${SHA1.hash}`);
    expect(button).toHaveFocus();
    expect(screen.getByRole("button", { name: "Copied" })).toBeInTheDocument();

    await userEvent.keyboard("{ContextMenu}");
    await waitFor(() => expect(screen.getByRole("menuitem", { name: "Copy SHA-1" })).toHaveFocus());
    await userEvent.keyboard("{Enter}");
    expect(clipboard.text).toBe(SHA1.hash);
    expect(button).toHaveFocus();
  });
});

describe("the comparison's live region", () => {
  it("is there before the results, empty, and the same element tells the outcome once they come", () => {
    const { rerender } = renderList({ hashes: null, compareHash: MD5.hash });
    const results = screen.getByTestId("results");
    const region = within(results).getByRole("status");
    expect(region).toHaveAttribute("aria-live", "polite");
    expect(region).toHaveAttribute("aria-atomic", "true");
    expect(region).toBeEmptyDOMElement();

    rerender({ hashes: RESULTS });
    expect(within(results).getByRole("status")).toBe(region);
    expect(region).toHaveTextContent("Match found: MD5");

    rerender({ hashes: RESULTS, compareHash: "ff" });
    expect(within(results).getByRole("status")).toBe(region);
    expect(region).toHaveTextContent("No matching hash found");

    rerender({ hashes: null });
    expect(within(results).getByRole("status")).toBe(region);
    expect(region).toBeEmptyDOMElement();
  });
});
