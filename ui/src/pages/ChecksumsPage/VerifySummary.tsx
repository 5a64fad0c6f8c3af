import { Alert, Text } from "@mantine/core";
import { IconCheck, IconX } from "@tabler/icons-react";
import { ENTRY_STATUSES, failedCount, totalCount, type StatusCounts, type VerifyState } from "../../checksums";
import { fillMessage } from "../../i18n/placeholders";
import type { Messages } from "../../i18n";
import { formatCount } from "../../results";
import { useLocale } from "../../settings";
import { statusLabel } from "./EntryTable";

export interface VerifySummaryProps {
  outcome: VerifyState["outcome"];
}

/** The headline of a completed verification; failed, missing and unreadable files all count as failed. */
export function summaryText(t: Messages, locale: string, counts: StatusCounts): string {
  const total = totalCount(counts);
  const failed = failedCount(counts);
  const n = formatCount(total, locale);
  if (failed === 0) return total === 1 ? t.summaryOneIntact : fillMessage(t.summaryAllIntact, { n });
  return total === 1 ? t.summaryOneFailed : fillMessage(t.summarySomeFailed, { x: formatCount(failed, locale), n });
}

/** How the last verification ended: all intact in green, failures in red with the count of each status. */
export function VerifySummary({ outcome }: VerifySummaryProps) {
  const { locale, t } = useLocale();
  if (outcome === null) return null;
  if (outcome.status === "cancelled") {
    return (
      <Alert role="status" variant="light" color="gray">
        <Text size="sm">{t.verificationCancelled}</Text>
      </Alert>
    );
  }
  const { counts } = outcome;
  if (totalCount(counts) === 0) return null;
  const intact = failedCount(counts) === 0;
  return (
    <Alert role="status" variant="light" color={intact ? "green" : "red"} icon={intact ? <IconCheck /> : <IconX />}>
      <Text size="sm" fw={500}>
        {summaryText(t, locale, counts)}
      </Text>
      {!intact && (
        <Text size="xs">
          {ENTRY_STATUSES.map((status) => `${statusLabel(t, status)}: ${formatCount(counts[status], locale)}`).join(" · ")}
        </Text>
      )}
    </Alert>
  );
}
