/**
 * The report of a completed verification, as `export_verification_report` writes it: the list, its algorithms, when
 * the verification ended, whether missing files were left out of the verdict, and what was found of the list's
 * signature. Every entry with its status, what the list expected and what was found, and the counts, the core fills in
 * from the list it holds (`listId`), the digests in the case they are shown in.
 */
import type { ExportFormat } from "../commands/client";
import type { HeldListReport } from "../commands/types";
import type { SignatureFinding } from "../signatures/signatureCheck";

export interface ReportSource {
  /** The list's path as it is shown. */
  listPath: string;
  listId: number;
  algorithms: readonly string[];
  /** When the verification ended, in milliseconds since the epoch. */
  endedAt: number;
  ignoreMissing: boolean;
  uppercaseHashes: boolean;
  /** What was found of the list's signature; null when nothing was checked. */
  signature: SignatureFinding | null;
}

export function verificationReport(source: ReportSource): HeldListReport {
  return {
    list: source.listPath,
    listId: source.listId,
    algorithms: source.algorithms,
    date: localDateTime(new Date(source.endedAt)),
    ignoreMissing: source.ignoreMissing,
    uppercaseHashes: source.uppercaseHashes,
    ...reportedSignature(source.signature),
  };
}

/**
 * The report's `signature`: the check as the core answered it, from which the core writes the line in English; "none"
 * for a list that is not signed; nothing when no check was made, or its answer could not be read.
 */
function reportedSignature(signature: SignatureFinding | null): Pick<HeldListReport, "signature"> {
  if (signature === null) return {};
  if (signature.kind === "unsigned") return { signature: "none" };
  return signature.answer === null ? {} : { signature: signature.answer };
}

const two = (value: number) => String(value).padStart(2, "0");

/** The local calendar date, "YYYY-MM-DD". */
function localDate(date: Date): string {
  return `${String(date.getFullYear()).padStart(4, "0")}-${two(date.getMonth() + 1)}-${two(date.getDate())}`;
}

/** The local date and time to the second with the offset from UTC, as ISO 8601 writes it: "2025-03-01T15:05:09+01:00". */
export function localDateTime(date: Date): string {
  const offset = -date.getTimezoneOffset();
  const sign = offset < 0 ? "-" : "+";
  const zone = `${sign}${two(Math.floor(Math.abs(offset) / 60))}:${two(Math.abs(offset) % 60)}`;
  return `${localDate(date)}T${two(date.getHours())}:${two(date.getMinutes())}:${two(date.getSeconds())}${zone}`;
}

/**
 * The name the save dialog suggests for the report: "<list>-report-<local date it ended>.<format>", the list's name
 * without its own extension ("sha256sum.txt" gives "sha256sum-report-2025-03-01.csv").
 */
export function reportFileName(listName: string, endedAt: number, format: ExportFormat): string {
  const dot = listName.lastIndexOf(".");
  const stem = dot > 0 ? listName.slice(0, dot) : listName;
  return `${stem}-report-${localDate(new Date(endedAt))}.${format}`;
}
