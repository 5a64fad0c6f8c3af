export { ProgressRow, wholePercent, type ProgressRowProps } from "./ProgressRow";
