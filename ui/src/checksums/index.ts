export { ChecksumsProvider, type ChecksumsProviderProps } from "./ChecksumsProvider";
export { useChecksumActions, useChecksums, type ChecksumActions, type ChecksumsView } from "./contexts";
export {
  normaliseChecksumList,
  normaliseCreateAnswer,
  normaliseRows,
  normaliseVerifyAnswer,
  type RowGroup,
  type RowSegment,
  type RowsPage,
} from "./normalise";
export { actualHashOf } from "./actualHash";
export { gnuChecksumLine } from "./checksumLine";
export { localDateTime, reportFileName, verificationReport, type ReportSource } from "./report";
export {
  ENTRY_STATUSES,
  INITIAL_CREATE_STATE,
  INITIAL_VERIFY_STATE,
  type ActiveRead,
  type BadLine,
  type ChecksumError,
  type ChecksumList,
  type ChecksumsTab,
  type CreateOutcome,
  type CreateProgress,
  type CreateState,
  type EntryResult,
  type EntryRow,
  type EntryStatus,
  type JudgedNames,
  type ListEntry,
  type PathNote,
  type StatusCounts,
  type VerifyProgress,
  type VerifyState,
} from "./state";
export {
  countsAsFailure,
  judgedName,
  judgeVerification,
  listFolder,
  type Verdict,
  type VerdictTone,
} from "./verdict";
