export {
  HEX_LENGTH_CANDIDATES,
  analyseCompareHash,
  matchCompareHash,
  normaliseCompareHash,
  type AlgorithmToggles,
  type CompareAnalysis,
  type CompareMatch,
} from "./compareHash";
export { algorithmOfTag, readChecksumLine, type ChecksumLine } from "./checksumLine";
export { CompareHashInput, type CompareHashInputProps } from "./CompareHashInput";
export { CompareNotice, type CompareNoticeProps } from "./CompareNotice";
export { CompareBox, type CompareBoxProps } from "./CompareBox";
export { quickVerifyAlgorithms, quickVerifyKeys } from "./quickVerify";
export { CompareTargetContext, useCompareTarget, type CompareTarget } from "./compareTarget";
export { chosenFileName, otherFileHint, otherFileNamed } from "./otherFile";
