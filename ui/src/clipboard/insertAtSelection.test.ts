import { afterEach, describe, expect, it } from "vitest";
import { insertAtSelection, type SelectableField } from "./insertAtSelection";

type FieldKind = "input" | "textarea" | "number input";

interface FieldSetup {
  kind: FieldKind;
  focused: boolean;
  selection?: [number, number];
}

function makeField({ kind, focused, selection }: FieldSetup, value: string): SelectableField {
  const field = document.createElement(kind === "textarea" ? "textarea" : "input");
  if (kind === "number input") field.setAttribute("type", "number");
  field.value = value;
  document.body.append(field);
  if (focused) field.focus();
  if (selection !== undefined) field.setSelectionRange(...selection);
  return field;
}

afterEach(() => {
  document.body.replaceChildren();
});

describe("insertAtSelection", () => {
  it.each<[string, FieldSetup | null, string | null | undefined, string | null | undefined, string]>([
    ["at the caret of a focused field", { kind: "input", focused: true, selection: [3, 3] }, "abcdef", "XY", "abcXYdef"],
    ["into a field without the focus", { kind: "input", focused: false, selection: [3, 3] }, "abcdef", "XY", "XY"],
    ["over a selection", { kind: "input", focused: true, selection: [1, 4] }, "abcdef", "XY", "aXYef"],
    ["over the whole text", { kind: "textarea", focused: true, selection: [0, 6] }, "abcdef", "XY", "XY"],
    ["at the start of a text area", { kind: "textarea", focused: true, selection: [0, 0] }, "abc\ndef", "XY", "XYabc\ndef"],
    ["at the end", { kind: "input", focused: true, selection: [6, 6] }, "abcdef", "XY", "abcdefXY"],
    ["into a focused field without selection positions", { kind: "number input", focused: true }, "12", "34", "34"],
    ["with no field", null, "abcdef", "XY", "XY"],
    ["with no current text", { kind: "input", focused: true, selection: [0, 0] }, null, "XY", "XY"],
    ["with no inserted text", { kind: "input", focused: true, selection: [1, 4] }, "abcdef", undefined, "aef"],
  ])("inserts %s", (_name, setup, current, inserted, expected) => {
    const field = setup === null ? null : makeField(setup, current ?? "");
    expect(insertAtSelection(field, current, inserted)).toBe(expected);
  });
});
