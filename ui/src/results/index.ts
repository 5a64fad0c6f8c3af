export { EXPORT_MENU_ITEMS, ExportButton, type ExportButtonProps, type ExportMenuItem } from "./ExportButton";
export {
  ENGLISH_FORMAT,
  formatBytes,
  formatCopyAllText,
  formatCount,
  formatDuration,
  formatHashCase,
  formatList,
  formatPercent,
  formatThroughput,
  type FormatLanguage,
} from "./format";
export { HashResultCard, type HashResultCardProps } from "./HashResultCard";
export { HashResultList, type HashResultListProps } from "./HashResultList";
export { FEEDBACK_MS, useFeedback, type Feedback } from "./useFeedback";
export {
  VIRUSTOTAL_HASH_ORDER,
  VirusTotalButton,
  pickVirusTotalHash,
  virusTotalUrl,
  type VirusTotalButtonProps,
} from "./VirusTotalButton";
