import { act, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { HashResult } from "../commands/types";
import { deferred, installFakeBridge, removeBridge, renderInApp, type FakeBridge } from "../test-utils";
import { VirusTotalButton } from "./VirusTotalButton";

const SHA256 = { type: "SHA-256", hash: "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" };
const SHA1 = { type: "SHA-1", hash: "a9993e364706816aba3e25717850c26c9cd0d89d" };
const MD5 = { type: "MD5", hash: "900150983cd24fb0d6963f7d28e17f72" };
const CRC32 = { type: "CRC32", hash: "352441c2" };
const REPORT = "https://www.virustotal.com/gui/file/";

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge();
});
afterEach(removeBridge);

function renderButton(hashes: readonly HashResult[]) {
  const onError = vi.fn();
  const view = renderInApp(<VirusTotalButton hashes={hashes} onError={onError} />);
  return { onError, ...view };
}

const openedUrls = () =>
  bridge.invoke.mock.calls.filter(([command]) => command === "shell:open_url").map(([, args]) => args?.url);

describe("picked hash", () => {
  it.each([
    ["SHA-256 over SHA-1 and MD5", [MD5, SHA1, SHA256], SHA256.hash],
    ["SHA-1 when SHA-256 is off", [MD5, SHA1, CRC32], SHA1.hash],
    ["MD5 alone", [CRC32, MD5], MD5.hash],
    ["the next label when SHA-256 came back empty", [{ type: "SHA-256", hash: "" }, MD5], MD5.hash],
    // The link carries the hash as the core returned it, and a path segment is percent-encoded.
    ["an upper-case hash unchanged", [{ type: "SHA-1", hash: "A9993E36" }], "A9993E36"],
    ["an odd hash encoded as one path segment", [{ type: "MD5", hash: "a/b?c" }], "a%2Fb%3Fc"],
  ])("%s", async (_name, hashes, expected) => {
    bridge.respond("shell:open_url", () => null);
    renderButton(hashes);
    await userEvent.click(screen.getByRole("button", { name: "VirusTotal" }));
    expect(openedUrls()).toEqual([REPORT + expected]);
  });

  it.each([
    ["no result of the three", [CRC32, { type: "SHA-512", hash: "ddaf35a1" }]],
    ["only empty hashes of the three", [{ type: "SHA-256", hash: "" }, { type: "MD5", hash: "" }]],
    ["an empty list", []],
  ])("the button is absent with %s", (_name, hashes) => {
    renderButton(hashes);
    expect(screen.queryByRole("button", { name: "VirusTotal" })).not.toBeInTheDocument();
  });
});

describe("opening", () => {
  it("opens one link at a time and again once the first has opened", async () => {
    const opened = deferred();
    bridge.respond("shell:open_url", () => opened.promise);
    renderButton([SHA256]);
    const button = screen.getByRole("button", { name: "VirusTotal" });
    await userEvent.click(button);
    await userEvent.click(button);
    expect(openedUrls()).toHaveLength(1);
    await act(async () => opened.resolve(null));
    await userEvent.click(button);
    expect(openedUrls()).toHaveLength(2);
  });

  it("passes the shell's failure text to the error callback, and opens again afterwards", async () => {
    bridge.respond("shell:open_url", () => Promise.reject("Operation not supported"));
    const { onError } = renderButton([SHA256]);
    await userEvent.click(screen.getByRole("button", { name: "VirusTotal" }));
    expect(onError.mock.calls).toEqual([["Operation not supported"]]);
    await userEvent.click(screen.getByRole("button", { name: "VirusTotal" }));
    expect(openedUrls()).toHaveLength(2);
  });

  it("drops a failure that arrives after the button has gone", async () => {
    const opened = deferred();
    bridge.respond("shell:open_url", () => opened.promise);
    const { onError, unmount } = renderButton([SHA256]);
    await userEvent.click(screen.getByRole("button", { name: "VirusTotal" }));
    unmount();
    await act(async () => opened.reject("Operation not supported"));
    expect(onError).not.toHaveBeenCalled();
  });
});
