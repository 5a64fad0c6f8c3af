import { describe, expect, it } from "vitest";
import { comparePrerelease, isNewerVersion, parseVersion } from "./version";

describe("isNewerVersion", () => {
  it.each([
    ["3.0.0", "3.0.1", true],
    ["3.0.0", "3.0.0", false],
    ["3.0.0", "v3.1", true],
    ["3.0.0", "3.0.0.1", true],
    ["3.0.0", "3.0", false],
    ["3.0.0-beta.2", "3.0.0-beta.11", true],
    ["3.0.0-rc.1", "3.0.0", true],
    ["3.0.0", "3.0.0-rc.1", false],
    ["3.0.0-alpha", "3.0.0-alpha.1", true],
    ["3.0.0-1", "3.0.0-alpha", true],
    ["3.0.0+build.1", "3.0.0+build.2", false],
    // The same pairs the other way round, and parts compared as numbers, not as text.
    ["3.0.1", "3.0.0", false],
    ["3.0.0-beta.11", "3.0.0-beta.2", false],
    ["3.0.0-alpha.1", "3.0.0-alpha", false],
    ["3.0.0-alpha", "3.0.0-1", false],
    ["3.9.0", "3.10.0", true],
    ["3.10.0", "3.9.0", false],
    // A leading "v" in either, blanks around it, and parts that count as their leading number or 0.
    ["V3.0.0", " 3.0.2 ", true],
    ["3.x", "3.1", true],
    ["3.1rc", "3.1", false],
    ["", "0.0.1", true],
    // Numeric prerelease identifiers beyond 2^53 stay apart.
    ["1.0.0-9007199254740992", "1.0.0-9007199254740993", true],
    ["1.0.0-9007199254740993", "1.0.0-9007199254740992", false],
  ])("running %j, latest %j: newer is %s", (running, latest, newer) => {
    expect(isNewerVersion(running, latest)).toBe(newer);
  });
});

describe("parseVersion", () => {
  it.each([
    ["3.1.4", [3, 1, 4], undefined],
    [" v3.1 ", [3, 1], undefined],
    ["3.0.0-rc.1+build.7", [3, 0, 0], "rc.1"],
    ["3.0.0+build-7", [3, 0, 0], undefined],
    ["3.0.0-", [3, 0, 0], ""],
    ["3.0.0-beta-2", [3, 0, 0], "beta-2"],
    ["3. 2.x", [3, 2, 0], undefined],
    ["+3.1", [0], undefined],
    ["", [0], undefined],
  ])("%j", (text, parts, prerelease) => {
    expect(parseVersion(text)).toEqual({ parts, prerelease });
  });

  it("takes a value's text form", () => {
    expect(parseVersion(4)).toEqual({ parts: [4], prerelease: undefined });
  });
});

describe("comparePrerelease", () => {
  it.each([
    [undefined, undefined, 0],
    ["rc.1", "rc.1", 0],
    ["", "rc.1", -1],
    [undefined, "rc.1", -1],
    ["rc.1", undefined, 1],
    ["rc.1", "", 1],
    ["beta.2", "beta.11", 9],
    ["beta.11", "beta.2", -9],
    ["1", "alpha", 1],
    ["alpha", "1", -1],
    ["alpha", "beta", 1],
    ["Beta", "alpha", 1],
    ["alpha.beta", "alpha", -1],
  ])("(%j, %j) is %d", (a, b, expected) => {
    expect(comparePrerelease(a, b)).toBe(expected);
  });
});
