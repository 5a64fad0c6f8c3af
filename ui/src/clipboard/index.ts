export {
  canReadClipboard,
  copyElementSelection,
  copyFieldSelection,
  readClipboardText,
  writeClipboardText,
} from "./clipboard";
export { CopyPasteMenu, type CopyPasteMenuProps } from "./CopyPasteMenu";
export { insertAtSelection, type SelectableField } from "./insertAtSelection";
