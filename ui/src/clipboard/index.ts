export {
  ClipboardUnavailableError,
  canReadClipboard,
  clipboardFailureText,
  copyElementSelection,
  copyFieldSelection,
  readClipboardText,
  writeClipboardText,
  type ClipboardAccess,
} from "./clipboard";
export { CopyPasteMenu, type CopyPasteMenuProps } from "./CopyPasteMenu";
export { insertAtSelection, type SelectableField } from "./insertAtSelection";
