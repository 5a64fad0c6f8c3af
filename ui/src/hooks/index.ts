export { focusIsLost, useFocusWhenLost } from "./useFocusWhenLost";
export { useIsShown } from "./useIsShown";
export { useLatest } from "./useLatest";
export { useShellDialog } from "./useShellDialog";
export { useRequiredContext } from "./useRequiredContext";
