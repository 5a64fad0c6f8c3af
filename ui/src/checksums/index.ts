export { ChecksumsProvider, type ChecksumsProviderProps } from "./ChecksumsProvider";
export { useChecksumActions, useChecksums, type ChecksumActions, type ChecksumsView } from "./contexts";
export { countResults, mergeResults, normaliseChecksumList, normaliseCreateAnswer, normaliseVerifyAnswer } from "./normalise";
export { CHECKSUMS_ROUTE } from "./route";
export { isProblem, reportRecords } from "./report";
export {
  ENTRY_STATUSES,
  INITIAL_CREATE_STATE,
  INITIAL_VERIFY_STATE,
  type BadLine,
  type ChecksumError,
  type ChecksumList,
  type ChecksumsTab,
  type CreateOutcome,
  type CreateProgress,
  type CreateState,
  type EntryResult,
  type EntryStatus,
  type ListEntry,
  type PathNote,
  type StatusCounts,
  type VerifyProgress,
  type VerifyState,
} from "./state";
export {
  countsAsFailure,
  firstJudgedName,
  judgeVerification,
  listFolder,
  type Verdict,
  type VerdictTone,
} from "./verdict";
