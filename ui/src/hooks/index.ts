export { useIsShown } from "./useIsShown";
export { useLatest } from "./useLatest";
