export {
  SHORTCUTS,
  ariaKeyShortcuts,
  matchesShortcut,
  shortcutLabel,
  withShortcut,
  type KeyPress,
  type Shortcut,
} from "./shortcuts";
export { useShortcut } from "./useShortcut";
