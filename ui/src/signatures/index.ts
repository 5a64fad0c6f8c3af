export { KeyQuestionDialog } from "./KeyQuestionDialog";
export { PinField } from "./PinField";
export { SignatureNotice, type SignatureNoticeProps } from "./SignatureNotice";
export { normaliseSignatureCheck, type SignatureCheck, type SignatureFinding } from "./signatureCheck";
export { groupsOfFour, type SignedSubject } from "./signatureView";
export { useKeyChoice, type KeyChoice } from "./useKeyChoice";
