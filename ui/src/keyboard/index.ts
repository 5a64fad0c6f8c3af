export {
  SHORTCUTS,
  SHORTCUT_DESCRIPTIONS,
  ariaKeyShortcuts,
  matchesShortcut,
  shortcutLabel,
  withShortcut,
  type KeyPress,
  type Shortcut,
} from "./shortcuts";
export { ShortcutsDialog, type ShortcutsDialogProps } from "./ShortcutsDialog";
export { useShortcut } from "./useShortcut";
