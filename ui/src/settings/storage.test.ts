import { describe, expect, it, vi } from "vitest";
import { readBoolean, readString, removeValue, writeValue } from "./storage";

describe("readBoolean", () => {
  it.each([
    ["absent", null, true, true],
    ["absent", null, false, false],
    ["true", "true", false, true],
    ["false", "false", true, false],
    ["capitalised TRUE", "TRUE", true, false],
    ["1", "1", true, false],
    ["empty", "", true, false],
  ])("reads %s with default %s", (_name, stored, fallback, expected) => {
    if (stored !== null) localStorage.setItem("flag", stored);
    expect(readBoolean("flag", fallback)).toBe(expected);
  });
});

describe("storage that refuses every access", () => {
  it("reads defaults and drops writes without throwing", () => {
    const refuse = () => {
      throw new DOMException("denied", "SecurityError");
    };
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(refuse);
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(refuse);
    vi.spyOn(Storage.prototype, "removeItem").mockImplementation(refuse);
    expect(readBoolean("autoUpdate", true)).toBe(true);
    expect(readString("locale", "en")).toBe("en");
    expect(() => writeValue("locale", "de")).not.toThrow();
    expect(() => removeValue("languageIndex")).not.toThrow();
  });
});

it("writes booleans as true and false and reads texts back unchanged", () => {
  writeValue("uppercaseHashes", false);
  writeValue("locale", "ja");
  expect(localStorage.getItem("uppercaseHashes")).toBe("false");
  expect(readString("locale", "en")).toBe("ja");
  removeValue("locale");
  expect(readString("locale", "en")).toBe("en");
});
