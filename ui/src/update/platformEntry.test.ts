import { describe, expect, it } from "vitest";
import { normalizeArch, pickPreferredEntry, selectPlatformEntry, toHttpUrl, type PlatformEntry } from "./platformEntry";

describe("toHttpUrl", () => {
  it.each([
    ["https://releases.example.com/tarnwick.deb", "https://releases.example.com/tarnwick.deb"],
    ["  https://example.com  ", "https://example.com/"],
    ["HTTP://Example.COM/Path", "http://example.com/Path"],
    ["https://example.com/a b", "https://example.com/a%20b"],
    ["ftp://example.com/tarnwick.deb", null],
    ["/downloads/tarnwick.deb", null],
    ["downloads/tarnwick.deb", null],
    ["javascript:alert(1)", null],
    ["file:///etc/passwd", null],
    ["mailto:someone@example.com", null],
    ["https://", null],
    ["", null],
    ["   ", null],
    [42, null],
    [null, null],
    [undefined, null],
    [{ href: "https://example.com/" }, null],
  ])("%j gives %j", (value, expected) => {
    expect(toHttpUrl(value)).toBe(expected);
  });
});

describe("normalizeArch", () => {
  it.each([
    [" X86_64 ", "x64"],
    ["AMD64", "x64"],
    ["x64", "x64"],
    ["arm64", "aarch64"],
    ["i686", "x86"],
    ["ia32", "x86"],
    ["armhf", "arm"],
    ["riscv64", "riscv64"],
    ["constructor", "constructor"],
    ["Universal", "universal"],
  ])("%j gives %j", (value, expected) => {
    expect(normalizeArch(value)).toBe(expected);
  });
});

const DOWNLOAD = "https://releases.example.com/tarnwick.tar.gz";
const INFO = "https://releases.example.com/notes";

describe("selectPlatformEntry for linux on x86_64", () => {
  // Each case names the index of the entry that must be chosen, or null for none.
  it.each<[string, unknown, number | null]>([
    ["an x64 entry, the name in any case and with blanks", [{ name: " LINUX ", arch: "x64", downloadUrl: DOWNLOAD }], 0],
    ["an amd64 entry", [{ name: "Linux", arch: "AMD64", infoUrl: INFO }], 0],
    [
      "the exact architecture before a universal build",
      [
        { name: "linux", arch: "universal", downloadUrl: DOWNLOAD },
        { name: "linux", arch: "x86_64", downloadUrl: DOWNLOAD },
      ],
      1,
    ],
    ["a universal build when no exact one exists", [{ name: "linux", arch: " Universal ", downloadUrl: DOWNLOAD }], 0],
    ["a \"*\" build", [{ name: "linux", arch: "*", downloadUrl: DOWNLOAD }], 0],
    [
      "a usable universal build before an exact one without a usable link",
      [
        { name: "linux", arch: "x64", downloadUrl: "ftp://releases.example.com/t.tar.gz" },
        { name: "linux", arch: "*", downloadUrl: DOWNLOAD },
      ],
      1,
    ],
    [
      "the installer after a portable build",
      [
        { name: "linux", arch: "x64", portable: true, downloadUrl: DOWNLOAD },
        { name: "linux", arch: "x64", portable: false, downloadUrl: DOWNLOAD },
      ],
      1,
    ],
    [
      "a usable portable build before an installer whose links are relative or ftp",
      [
        { name: "linux", arch: "x64", downloadUrl: "/downloads/t.deb", infoUrl: "ftp://example.com/notes" },
        { name: "linux", arch: "x64", portable: true, downloadUrl: DOWNLOAD },
      ],
      1,
    ],
    [
      "the exact entry when no entry is usable (the caller then reports no build)",
      [{ name: "linux", arch: "x64", downloadUrl: "ftp://example.com/t.deb", infoUrl: "notes.html" }],
      0,
    ],
    ["nothing for another architecture only", [{ name: "linux", arch: "arm64", downloadUrl: DOWNLOAD }], null],
    ["nothing for another platform only", [{ name: "windows", arch: "x64", downloadUrl: DOWNLOAD }], null],
    [
      "entries that are not records are passed over",
      [null, "linux", { name: "linux", arch: "x64", downloadUrl: DOWNLOAD }],
      2,
    ],
    ["nothing when the list is empty", [], null],
    ["nothing when platforms is not a list", { linux: { arch: "x64", downloadUrl: DOWNLOAD } }, null],
  ])("%s", (_case, platforms, expected) => {
    const chosen = selectPlatformEntry(platforms, "linux", "x86_64");
    expect(chosen).toBe(expected === null ? null : (platforms as PlatformEntry[])[expected]);
  });
});

describe("pickPreferredEntry", () => {
  it.each<[string, PlatformEntry[], number | null]>([
    ["the first installer", [{ portable: true, downloadUrl: DOWNLOAD }, { downloadUrl: DOWNLOAD }], 1],
    ["a portable build when there is nothing else", [{ portable: true, downloadUrl: DOWNLOAD }], 0],
    ["the first installer of the whole list when none is usable", [{ portable: true }, { portable: false }], 1],
    ["none from an empty list", [], null],
  ])("%s", (_case, list, expected) => {
    expect(pickPreferredEntry(list)).toBe(expected === null ? null : list[expected]);
  });
});
