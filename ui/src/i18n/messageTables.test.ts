import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { LOCALES } from "./locales";

const LOCALES_DIR = join(__dirname, "..", "locales");

// Parsed from the files themselves: JSON.parse keeps the key order as written.
function table(code: string): Record<string, string> {
  return JSON.parse(readFileSync(join(LOCALES_DIR, `${code}.json`), "utf8")) as Record<string, string>;
}

function placeholders(text: string): string[] {
  return (text.match(/\{\w+\}/g) ?? []).sort();
}

const english = table("en");
const others = LOCALES.map(({ code }) => code).filter((code) => code !== "en");

it("ships one table per locale and nothing else", () => {
  const files = readdirSync(LOCALES_DIR).map((name) => name.replace(/\.json$/, ""));
  expect(files.sort()).toEqual(LOCALES.map(({ code }) => code).sort());
  expect(Object.keys(english)).toHaveLength(305);
});

describe.each(others)("the %s table", (code) => {
  const translated = table(code);

  it("has exactly the English keys, in the English order", () => {
    expect(Object.keys(translated)).toEqual(Object.keys(english));
  });

  it("keeps every placeholder of the English text", () => {
    for (const [key, text] of Object.entries(english)) {
      expect({ key, placeholders: placeholders(translated[key]) }).toEqual({ key, placeholders: placeholders(text) });
    }
  });

  it("keeps the product, maker and licence names and the copyright line", () => {
    expect(translated).toMatchObject({ appName: "Tarnwick", quorlane: "Quorlane", virusTotal: "VirusTotal" });
    expect(translated.aboutMessage).toContain("GNU General Public License");
    expect(translated.aboutMessage.endsWith("© 2026 Quorlane")).toBe(true);
  });

  it("is what the locale's loader yields", async () => {
    const entry = LOCALES.find((candidate) => candidate.code === code);
    await expect(entry?.load()).resolves.toEqual(translated);
  });
});
