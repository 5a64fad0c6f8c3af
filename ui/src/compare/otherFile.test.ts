import { describe, expect, it } from "vitest";
import { ENGLISH_MESSAGES } from "../i18n/messages";
import german from "../locales/de.json";
import { defaultAlgorithms } from "../settings/algorithms";
import { analyseCompareHash } from "./compareHash";
import { chosenFileName, otherFileHint, otherFileNamed } from "./otherFile";

const HEX_64 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const toggles = defaultAlgorithms();
// A path whose folder is not UTF-8 (Latin-1 "café") in the byte form the shell hands over, and one whose name is not.
const bytePath = (latin1: string) => `\u0000${Buffer.from(latin1, "latin1").toString("base64")}`;

describe("chosenFileName", () => {
  it.each<[string, string | null, string | null]>([
    ["a path", "/data/distro.iso", "distro.iso"],
    ["no file", null, null],
    ["a path in a folder that is not UTF-8", bytePath("/data/caf\xE9/distro.iso"), "distro.iso"],
    ["a name that is not UTF-8, which no pasted line can name", bytePath("/data/caf\xE9.iso"), null],
  ])("of %s is %s", (_name, path, expected) => {
    expect(chosenFileName(path)).toBe(expected);
  });
});

describe("otherFileNamed", () => {
  it.each<[string, string, string | null, string | null]>([
    ["a line for another file", `${HEX_64}  distro-netinst.iso`, "distro.iso", "distro-netinst.iso"],
    ["a tagged line for another file", `SHA3-256 (distro-netinst.iso) = ${HEX_64}`, "distro.iso", "distro-netinst.iso"],
    ["a line for another file in a folder, by its name", `${HEX_64}  ./images/netinst.iso`, "distro.iso", "netinst.iso"],
    ["a line for the file", `${HEX_64} *distro.iso`, "distro.iso", null],
    ["a line for the file in a folder", `SHA256 (./images/distro.iso) = ${HEX_64}`, "distro.iso", null],
    ["a name that differs in case only, as file names do", `${HEX_64}  Distro.iso`, "distro.iso", "Distro.iso"],
    ["an escaped name", `\\${HEX_64}  new\\nline.iso`, "new\nline.iso", null],
    ["a line for standard input", `${HEX_64}  -`, "distro.iso", null],
    ["OpenSSL's line for standard input", `(stdin)= ${HEX_64}`, "distro.iso", null],
    ["a plain hash", HEX_64, "distro.iso", null],
    ["a line while no file is chosen", `${HEX_64}  distro-netinst.iso`, null, null],
  ])("for %s is %s", (_name, text, fileName, expected) => {
    expect(otherFileNamed(analyseCompareHash(text, toggles), fileName)).toBe(expected);
  });
});

describe("otherFileHint", () => {
  it.each([
    ["en", ENGLISH_MESSAGES, "This line is for distro-netinst.iso, not distro.iso"],
    ["de", german, "Diese Zeile gilt für distro-netinst.iso, nicht für distro.iso"],
  ])("says which file the line is for, in %s", (_code, t, expected) => {
    const analysis = analyseCompareHash(`${HEX_64}  distro-netinst.iso`, toggles);
    expect(otherFileHint(analysis, "distro.iso", t)).toBe(expected);
    expect(otherFileHint(analysis, "distro-netinst.iso", t)).toBeNull();
  });
});
