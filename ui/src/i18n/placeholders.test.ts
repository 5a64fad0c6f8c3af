import { describe, expect, it } from "vitest";
import { fillMessage } from "./placeholders";

describe("fillMessage", () => {
  it.each([
    ["each placeholder", "{len} hex characters ({algos})", { len: 8, algos: "CRC32" }, "8 hex characters (CRC32)"],
    ["only the first occurrence", "{x} and {x}", { x: "A" }, "A and {x}"],
    ["a dollar sign literally", "Match found: {x}", { x: "$& $1 $$" }, "Match found: $& $1 $$"],
    ["no placeholder inside a value", "{x} {len}", { x: "{len}", len: 2 }, "{len} 2"],
    ["a placeholder without a value as it is", "Version {x}", {}, "Version {x}"],
  ])("replaces %s", (_name, message, values, expected) => {
    expect(fillMessage(message, values)).toBe(expected);
  });
});
