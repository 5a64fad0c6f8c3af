export {
  useHashActions,
  useHashAlgorithms,
  useHashFile,
  useHashProgress,
  useHashText,
  type HashActions,
  type HashAlgorithmsView,
  type HashFileView,
  type HashTextView,
} from "./contexts";
export { HashProvider, type HashProviderProps } from "./HashProvider";
export { lineEndStyle, textToHash, utf8ByteLength, withCrlfLineEnds, type LineEndStyle } from "./lineEnds";
export { normaliseExpectedHash, normaliseFileResult, normaliseTextResult } from "./normalise";
export {
  INITIAL_FILE_STATE,
  INITIAL_TEXT_STATE,
  type ExpectedHash,
  type FileHashState,
  type HashStats,
  type TextHashState,
} from "./state";
