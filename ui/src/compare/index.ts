export {
  HEX_LENGTH_CANDIDATES,
  analyseCompareHash,
  matchCompareHash,
  normaliseCompareHash,
  type AlgorithmToggles,
  type CompareAnalysis,
  type CompareMatch,
} from "./compareHash";
