export { ErrorGuard, type ErrorGuardProps } from "./ErrorGuard";
