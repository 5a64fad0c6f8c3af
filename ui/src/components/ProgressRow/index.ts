export { ProgressRow, type ProgressRowProps } from "./ProgressRow";
