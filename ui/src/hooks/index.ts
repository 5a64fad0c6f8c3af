export { useIsShown } from "./useIsShown";
