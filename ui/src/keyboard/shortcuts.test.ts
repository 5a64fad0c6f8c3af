import { describe, expect, it } from "vitest";
import german from "../locales/de.json";
import english from "../locales/en.json";
import french from "../locales/fr.json";
import japanese from "../locales/ja.json";
import { ariaKeyShortcuts, matchesShortcut, shortcutLabel, SHORTCUTS, withShortcut, type KeyPress } from "./shortcuts";

function press(key: string, modifiers: Partial<Omit<KeyPress, "key">> = {}): KeyPress {
  return { key, code: "", ctrlKey: false, shiftKey: false, altKey: false, metaKey: false, ...modifiers };
}

describe("matchesShortcut", () => {
  it.each<[string, string, KeyPress, boolean]>([
    ["Ctrl+O", "o with Ctrl", press("o", { ctrlKey: true, code: "KeyO" }), true],
    ["Ctrl+O", "O with Ctrl and Caps Lock", press("O", { ctrlKey: true, code: "KeyO" }), true],
    ["Ctrl+O", "the O key of a Russian layout (щ)", press("щ", { ctrlKey: true, code: "KeyO" }), true],
    ["Ctrl+O", "o typed on a Dvorak layout (the S key)", press("o", { ctrlKey: true, code: "KeyS" }), true],
    ["Ctrl+O", "the O key of a Dvorak layout, which types r", press("r", { ctrlKey: true, code: "KeyO" }), false],
    ["Ctrl+O", "o alone", press("o", { code: "KeyO" }), false],
    ["Ctrl+O", "Ctrl+Shift+O", press("O", { ctrlKey: true, shiftKey: true, code: "KeyO" }), false],
    ["Ctrl+O", "Ctrl+Alt+O", press("o", { ctrlKey: true, altKey: true, code: "KeyO" }), false],
    ["Ctrl+O", "Ctrl+O with the Super key", press("o", { ctrlKey: true, metaKey: true, code: "KeyO" }), false],
    ["Ctrl+Enter", "Ctrl+Enter", press("Enter", { ctrlKey: true, code: "Enter" }), true],
    ["Ctrl+Enter", "Enter alone", press("Enter", { code: "Enter" }), false],
    ["Ctrl+Shift+C", "Ctrl+Shift+C", press("C", { ctrlKey: true, shiftKey: true, code: "KeyC" }), true],
    ["Ctrl+Shift+C", "Ctrl+C, the copy of a selection", press("c", { ctrlKey: true, code: "KeyC" }), false],
    ["Escape", "Escape", press("Escape", { code: "Escape" }), true],
    ["Escape", "Shift+Escape", press("Escape", { shiftKey: true, code: "Escape" }), false],
    ["F1", "F1", press("F1", { code: "F1" }), true],
    ["F1", "Ctrl+F1", press("F1", { ctrlKey: true, code: "F1" }), false],
    ["Ctrl+?", "Ctrl+Shift+/ on a US layout", press("?", { ctrlKey: true, shiftKey: true, code: "Slash" }), true],
    ["Ctrl+?", "Ctrl+? without Shift", press("?", { ctrlKey: true, code: "Minus" }), true],
    ["Ctrl+?", "Ctrl+/", press("/", { ctrlKey: true, code: "Slash" }), false],
    ["Ctrl+?", "? alone", press("?", { shiftKey: true, code: "Slash" }), false],
    ["Ctrl+,", "Ctrl+comma", press(",", { ctrlKey: true, code: "Comma" }), true],
    ["Ctrl+,", "Ctrl+Alt+comma", press(",", { ctrlKey: true, altKey: true, code: "Comma" }), false],
  ])("%s against %s", (shortcut, _name, keys, expected) => {
    expect(matchesShortcut(keys, shortcut)).toBe(expected);
  });

  it("refuses a shortcut written with an unknown modifier", () => {
    expect(() => matchesShortcut(press("o"), "Super+O")).toThrow("Unknown modifier Super");
  });
});

describe("how the shortcuts are written", () => {
  it("names the keys as aria-keyshortcuts does", () => {
    expect(Object.values(SHORTCUTS).map(ariaKeyShortcuts)).toEqual([
      "Control+O",
      "Control+Enter",
      "Escape",
      "Control+Shift+C",
      "F1",
      "Control+,",
      "Control+?",
      "Control+W",
      "Control+Q",
    ]);
  });

  it.each([
    ["English", english, ["Ctrl+O", "Ctrl+Enter", "Esc", "Ctrl+Shift+C", "F1", "Ctrl+,", "Ctrl+?", "Ctrl+W", "Ctrl+Q"], "Calculate (Ctrl+Enter)"],
    ["German", german, ["Strg+O", "Strg+Eingabe", "Esc", "Strg+Umschalt+C", "F1", "Strg+,", "Strg+?", "Strg+W", "Strg+Q"], "Berechnen (Strg+Eingabe)"],
    ["French", french, ["Ctrl+O", "Ctrl+Entrée", "Échap", "Ctrl+Maj+C", "F1", "Ctrl+,", "Ctrl+?", "Ctrl+W", "Ctrl+Q"], "Calculer (Ctrl+Entrée)"],
    ["Japanese", japanese, ["Ctrl+O", "Ctrl+Enter", "Esc", "Ctrl+Shift+C", "F1", "Ctrl+,", "Ctrl+?", "Ctrl+W", "Ctrl+Q"], "計算（Ctrl+Enter）"],
  ])("writes the keys the %s way, and a label with its shortcut", (_language, t, labels, calculate) => {
    expect(Object.values(SHORTCUTS).map((shortcut) => shortcutLabel(shortcut, t))).toEqual(labels);
    expect(withShortcut(t.calculate, SHORTCUTS.calculate, t)).toBe(calculate);
  });
});
