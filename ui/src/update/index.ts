export { FALLBACK_VERSION, UPDATE_ENDPOINT, UPDATE_TIMEOUT_MS } from "./constants";
export { fetchUpdateInfo, UnreachableServerError, type FetchUpdateInfoOptions, type UpdateInfo } from "./fetchUpdateInfo";
export {
  ARCH_ALIASES,
  normalizeArch,
  pickPreferredEntry,
  selectPlatformEntry,
  toHttpUrl,
  type PlatformEntry,
} from "./platformEntry";
export { UpdateDialog, type UpdateDialogProps } from "./UpdateDialog";
export { UpdateResultDialogs, type UpdateResultDialogsProps } from "./UpdateResultDialogs";
export { useManualUpdateCheck, type ManualUpdateCheck } from "./useManualUpdateCheck";
export { shouldAutoCheck, useStartupUpdateCheck, type StartupUpdateCheck } from "./useStartupUpdateCheck";
export { comparePrerelease, isNewerVersion, parseVersion, type ParsedVersion } from "./version";
