import { afterEach, describe, expect, it } from "vitest";
import { installFakeBridge, removeBridge } from "../test-utils";
import { loadAlgorithmToggles } from "./algorithmToggles";
import { ALL_ALGORITHMS } from "./algorithms";
import { DEFAULT_SETTINGS, loadSettings } from "./settings";

function storageContents(): Record<string, string> {
  return Object.fromEntries(Object.keys(localStorage).map((key) => [key, localStorage.getItem(key) ?? ""]));
}

describe("start-up load of the language", () => {
  it.each([
    ["nothing stored", {}, "en", {}],
    ["a legacy index", { languageIndex: "3" }, "fr", { locale: "fr" }],
    ["an index past the list", { languageIndex: "11" }, "en", { locale: "en" }],
    ["a negative index", { languageIndex: "-1" }, "en", { locale: "en" }],
    ["an index that is no number", { languageIndex: "abc" }, "en", { locale: "en" }],
    ["an index with trailing text", { languageIndex: "4x" }, "it", { locale: "it" }],
    ["an index with a leading blank and sign", { languageIndex: " +7" }, "pt", { locale: "pt" }],
    ["the first position", { languageIndex: "0" }, "de", { locale: "de" }],
    ["the last position", { languageIndex: "10" }, "uk", { locale: "uk" }],
    ["a locale beside an index", { locale: "de", languageIndex: "3" }, "de", { locale: "de", languageIndex: "3" }],
    ["an empty index", { languageIndex: "" }, "en", { languageIndex: "" }],
    ["an unknown locale", { locale: "xx" }, "en", { locale: "xx" }],
    ["an unknown locale beside an index", { locale: "xx", languageIndex: "5" }, "ja", { locale: "ja" }],
  ])("%s", (_name, stored: Record<string, string>, expectedLocale, expectedStorage) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    expect(loadSettings().locale).toBe(expectedLocale);
    expect(storageContents()).toEqual(expectedStorage);
  });
});

describe("the language of a first start", () => {
  afterEach(() => removeBridge());

  it.each([
    ["the session's language", "de", {}, "de", {}],
    ["another of the page's", "pt", {}, "pt", {}],
    ["a session language the page lacks", "xx", {}, "en", {}],
    ["no session language", null, {}, "en", {}],
    ["a stored locale over it", "de", { locale: "fr" }, "fr", { locale: "fr" }],
    ["a legacy index over it", "de", { languageIndex: "5" }, "ja", { locale: "ja" }],
    ["an empty legacy index", "uk", { languageIndex: "" }, "uk", { languageIndex: "" }],
    ["an unknown stored locale", "it", { locale: "xx" }, "it", { locale: "xx" }],
  ])(
    "takes %s and stores nothing for it",
    (_name, session: string | null, stored: Record<string, string>, expectedLocale, expectedStorage) => {
      installFakeBridge().setSessionLocale(session);
      for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
      expect(loadSettings().locale).toBe(expectedLocale);
      expect(storageContents()).toEqual(expectedStorage);
    },
  );

  it("is English without a shell", () => {
    expect(loadSettings().locale).toBe("en");
    expect(storageContents()).toEqual({});
  });
});

describe("start-up load of the other settings", () => {
  it("gives every default from empty storage", () => {
    expect(loadSettings()).toEqual(DEFAULT_SETTINGS);
  });

  it.each([
    [{ autoUpdate: "TRUE" }, { autoUpdate: false }],
    [{ uppercaseHashes: "true", canDragDrop: "false" }, { uppercaseHashes: true, canDragDrop: false }],
    [{ exportFormat: "pdf" }, { exportFormat: "csv" }],
    [{ exportFormat: "CSV" }, { exportFormat: "csv" }],
    [{ exportFormat: "html" }, { exportFormat: "html" }],
    [{ ignoreMissingFiles: "false" }, { ignoreMissingFiles: false }],
    [{ ignoreMissingFiles: "no" }, { ignoreMissingFiles: false }],
  ])("reads %j as %j without rewriting storage", (stored: Record<string, string>, expected) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    expect(loadSettings()).toEqual({ ...DEFAULT_SETTINGS, ...expected });
    expect(storageContents()).toEqual(stored);
  });
});

describe("algorithm toggles", () => {
  it("start with twelve on and seven off, in table order", () => {
    const toggles = loadAlgorithmToggles();
    expect(Object.keys(toggles)).toEqual(ALL_ALGORITHMS.map(({ key }) => key));
    const off = ALL_ALGORITHMS.filter(({ key }) => !toggles[key]).map(({ label }) => label);
    expect(off).toEqual(["SHA3-256", "SHA3-512", "CRC1", "CRC8", "CRC16", "CRC24", "XXH3-64"]);
  });

  it("read stored toggles by algorithm key", () => {
    localStorage.setItem("sha256", "false");
    localStorage.setItem("xxh364", "true");
    expect(loadAlgorithmToggles()).toMatchObject({ sha256: false, xxh364: true, md5: true });
  });
});
