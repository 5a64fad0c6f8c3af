export { formatBytes, formatCopyAllText, formatDuration, formatHashCase, formatThroughput } from "./format";
