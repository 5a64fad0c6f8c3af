import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { gnuChecksumLine } from "./checksumLine";

const HASH = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

describe("gnuChecksumLine", () => {
  it.each([
    ["a plain name", "distro.iso", `${HASH}  distro.iso`],
    ["a name with blanks", "my file.txt", `${HASH}  my file.txt`],
    ["a backslash", "back\\slash", `\\${HASH}  back\\\\slash`],
    ["a line feed", "new\nline", `\\${HASH}  new\\nline`],
    ["a carriage return and a backslash", "a\r\\b", `\\${HASH}  a\\r\\\\b`],
  ])("writes %s as sha256sum does", (_name, name, line) => {
    expect(gnuChecksumLine(HASH, name)).toBe(line);
  });

  // sha256sum itself is the reference: it writes the same line for a file of that name, and checks it.
  it.each(["plain.txt", "back\\slash.txt", "new\nline.txt"])("matches sha256sum for %j", (name) => {
    const folder = mkdtempSync(join(tmpdir(), "checksum-line-"));
    try {
      writeFileSync(join(folder, name), "");
      const written = execFileSync("sha256sum", ["--", name], { cwd: folder }).toString();
      expect(`${gnuChecksumLine(HASH, name)}\n`).toBe(written);
      writeFileSync(join(folder, "SUMS"), written);
      expect(execFileSync("sha256sum", ["--strict", "-c", "SUMS"], { cwd: folder }).toString()).toMatch(/: OK\n$/);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
});
