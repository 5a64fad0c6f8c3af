import { screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { AlgorithmKey, HashResult } from "../commands/types";
import { defaultAlgorithms, SettingsProvider } from "../settings";
import { installFakeBridge, removeBridge, render } from "../test-utils";
import { matchCompareHash } from "./compareHash";
import { CompareNotice } from "./CompareNotice";

const SHA256_OF_ABC = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const RESULTS: HashResult[] = [
  { type: "SHA-256", hash: SHA256_OF_ABC },
  { type: "CRC8", hash: "5a" },
  { type: "MD5", hash: "900150983cd24fb0d6963f7d28e17f72" },
  { type: "CRC1", hash: "5A" },
];

beforeEach(() => {
  installFakeBridge();
});
afterEach(() => {
  removeBridge();
});

function toggles(changes: Partial<Record<AlgorithmKey, boolean>> = {}) {
  return { ...defaultAlgorithms(), ...changes };
}

function renderNotice(results: HashResult[] | null, text: string, algorithms = toggles()) {
  render(
    <SettingsProvider>
      <CompareNotice match={matchCompareHash(results, text, algorithms)} />
    </SettingsProvider>,
  );
  // The live region is always there; the notice inside it only with an outcome.
  const region = screen.getByRole("status");
  const notice = region.querySelector<HTMLElement>(".mantine-Alert-root");
  if (notice === null) {
    expect(region).toBeEmptyDOMElement();
    return null;
  }
  const colour = notice.style.getPropertyValue("--alert-color");
  return {
    colour: colour.includes("green") ? "green" : colour.includes("red") ? "red" : colour,
    icon: notice.querySelector(".tabler-icon-check") ? "check" : notice.querySelector(".tabler-icon-x") ? "cross" : "none",
    lines: [...notice.querySelectorAll("p")].map((line) => line.textContent),
  };
}

describe("CompareNotice", () => {
  it.each([
    ["names two equal results in list order", RESULTS, "5A", toggles(), ["Match found: CRC8, CRC1"]],
    ["ignores letter case", RESULTS, SHA256_OF_ABC.toUpperCase(), toggles(), ["Match found: SHA-256"]],
    ["reads a prefixed and spaced hash", RESULTS, " 0x90015098 3cd24fb0 d6963f7d 28e17f72 ", toggles(), ["Match found: MD5"]],
  ])("on a match %s", (_name, results, text, algorithms, lines) => {
    expect(renderNotice(results, text, algorithms)).toEqual({ colour: "green", icon: "check", lines });
  });

  it.each([
    [
      "names what to recalculate and what is switched off",
      "f".repeat(64),
      toggles({ sha256: true, sha3256: true, blake2s256: false, blake3: false }),
      [
        "No matching hash found",
        "Enabled in Settings — recalculate to check: SHA3-256",
        "Disabled in Settings: BLAKE2s-256, BLAKE3",
      ],
    ],
    ["says that 0x alone is no hexadecimal hash", "0x", toggles(), ["No matching hash found", "Not a valid hexadecimal hash"]],
    ["says that xyz is no hexadecimal hash", "xyz", toggles(), ["No matching hash found", "Not a valid hexadecimal hash"]],
    ["gives no reason for a length no algorithm has", "a".repeat(63), toggles(), ["No matching hash found"]],
    [
      "names a switched-off candidate without a result, not one with a result",
      "0".repeat(32),
      toggles({ md4: false }),
      ["No matching hash found", "Disabled in Settings: MD4"],
    ],
  ])("without a match %s", (_name, text, algorithms, lines) => {
    expect(renderNotice(RESULTS, text, algorithms)).toEqual({ colour: "red", icon: "cross", lines });
  });

  it.each([
    ["spaces only", RESULTS, "   "],
    ["an empty text", RESULTS, ""],
    ["no results", null, "5a"],
  ])("shows nothing for %s", (_name, results, text) => {
    expect(renderNotice(results, text)).toBeNull();
  });
});
