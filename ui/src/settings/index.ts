export {
  ALGORITHM_GROUPS,
  ALL_ALGORITHMS,
  CRC_ALGORITHMS,
  NON_CRYPTOGRAPHIC_ALGORITHMS,
  defaultAlgorithms,
  type AlgorithmEntry,
  type AlgorithmGroup,
} from "./algorithms";
export {
  useHashDisplay,
  useLocale,
  useSettings,
  useSettingsActions,
  type HashDisplayView,
  type LocaleView,
  type SettingsActions,
  type SettingsView,
} from "./contexts";
export { normalisePin } from "./pinnedKeys";
export { DEFAULT_SETTINGS, localeFromIndex, type Settings } from "./settings";
export { SettingsProvider, type SettingsProviderProps } from "./SettingsProvider";
export { readBoolean, readString, removeValue, writeValue } from "./storage";
