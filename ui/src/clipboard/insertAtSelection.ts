/** A text control whose selection a paste replaces. */
export type SelectableField = HTMLInputElement | HTMLTextAreaElement;

/**
 * The text after pasting `inserted` into `field`: in place of its selection (at the caret when nothing is selected)
 * while the field has the focus and reports selection positions, else the inserted text alone. The positions index
 * `current`, the value the caller holds for the field; absent texts count as empty.
 */
export function insertAtSelection(
  field: SelectableField | null | undefined,
  current: string | null | undefined,
  inserted: string | null | undefined,
): string {
  const text = current ?? "";
  const addition = inserted ?? "";
  if (field === null || field === undefined || field.ownerDocument.activeElement !== field) return addition;
  // Inputs of some types (number, email) report no selection at all: null positions.
  const { selectionStart, selectionEnd } = field;
  if (selectionStart === null || selectionEnd === null) return addition;
  return text.slice(0, selectionStart) + addition + text.slice(selectionEnd);
}
