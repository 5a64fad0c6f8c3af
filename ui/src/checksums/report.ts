/**
 * The report of a completed verification, as `export_verification_report` writes it: every entry with its status,
 * what the list expected and what was found, the list, its algorithms, when the verification ended, the counts,
 * whether missing files were left out of the verdict, and what was found of the list's signature.
 */
import type { ExportFormat } from "../commands/client";
import type { VerificationReport, VerificationReportEntry } from "../commands/types";
import type { SignatureFinding } from "../signatures/signatureCheck";
import { actualHashOf } from "./actualHash";
import type { EntryResult, ListEntry, StatusCounts } from "./state";

export interface ReportSource {
  /** The list's path as it is shown. */
  listPath: string;
  algorithms: readonly string[];
  entries: readonly ListEntry[];
  /** Results by entry index; an entry without one is left out. */
  results: readonly (EntryResult | undefined)[];
  /** When the verification ended, in milliseconds since the epoch. */
  endedAt: number;
  ignoreMissing: boolean;
  /** Writes digests as they are shown (`formatHashCase` with the display setting). */
  hashCase: (hash: string) => string;
  /** What was found of the list's signature; null when nothing was checked. */
  signature: SignatureFinding | null;
}

export function verificationReport(source: ReportSource): VerificationReport {
  const { entries, results, hashCase } = source;
  const reported: VerificationReportEntry[] = [];
  const summary: StatusCounts = { ok: 0, failed: 0, missing: 0, error: 0 };
  entries.forEach((entry, index) => {
    const result = results[index];
    if (result === undefined) return;
    summary[result.status] += 1;
    const actual = actualHashOf(entry, result);
    reported.push({
      name: entry.name,
      status: result.status,
      algorithm: result.algorithm,
      expected: hashCase(entry.expected),
      actual: actual === null ? null : hashCase(actual),
      // The core's English: a report is a file for others to read, its labels English in every language.
      error: result.error?.text ?? null,
    });
  });
  return {
    list: source.listPath,
    algorithms: source.algorithms,
    date: localDateTime(new Date(source.endedAt)),
    summary,
    ignoreMissing: source.ignoreMissing,
    ...reportedSignature(source.signature),
    entries: reported,
  };
}

/**
 * The report's `signature`: the check as the core answered it, from which the core writes the line in English; "none"
 * for a list that is not signed; nothing when no check was made, or its answer could not be read.
 */
function reportedSignature(signature: SignatureFinding | null): Pick<VerificationReport, "signature"> {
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
