import { Alert, Group, Text, type MantineColor } from "@mantine/core";
import { IconCheck, IconFolderQuestion, IconX } from "@tabler/icons-react";
import type { ReactNode } from "react";
import { judgeVerification, type StatusCounts, type Verdict, type VerdictTone, type VerifyState } from "../../checksums";
import { fillMessage } from "../../i18n/placeholders";
import type { Messages } from "../../i18n";
import { formatCount } from "../../results";
import { useLocale } from "../../settings";
import { statusLabel } from "./EntryTable";

export interface VerifySummaryProps {
  outcome: VerifyState["outcome"];
  /** Missing files are left out of the verdict and only noted. */
  ignoreMissing: boolean;
  /** The name of the one file a verdict about a single file names. */
  judgedName: string;
  /** The folder the list's files are looked up in, for display. */
  folder: string;
  /** The list's signature is bad: it was changed after it was signed, so its hashes prove nothing. */
  notAuthentic?: boolean;
}

const TONES: Readonly<Record<VerdictTone, { colour: MantineColor; icon: ReactNode }>> = {
  intact: { colour: "green", icon: <IconCheck /> },
  failed: { colour: "red", icon: <IconX /> },
  nothingChecked: { colour: "orange", icon: <IconFolderQuestion /> },
};

/**
 * The headline of a completed verification: about the files that are there when missing files are ignored (the
 * single one by its name), or that no listed file is in the folder.
 */
export function summaryText(
  t: Messages,
  locale: string,
  verdict: Verdict,
  counts: StatusCounts,
  judgedName: string,
  folder: string,
): string {
  if (verdict.present === 0) {
    return counts.missing === 1
      ? fillMessage(t.summaryOneNotPresent, { folder })
      : fillMessage(t.summaryNonePresent, { n: formatCount(counts.missing, locale), folder });
  }
  const n = formatCount(verdict.judged, locale);
  if (verdict.failed === 0) {
    return verdict.judged === 1 ? fillMessage(t.summaryOneIntact, { name: judgedName }) : fillMessage(t.summaryAllIntact, { n });
  }
  return verdict.judged === 1
    ? fillMessage(t.summaryOneFailed, { name: judgedName })
    : fillMessage(t.summarySomeFailed, { x: formatCount(verdict.failed, locale), n });
}

/** The quiet line about listed files that are not there, when the verdict leaves them out; null when there are none. */
export function notCheckedText(t: Messages, locale: string, verdict: Verdict): string | null {
  if (verdict.notChecked === 0 || verdict.present === 0) return null;
  return verdict.notChecked === 1 ? t.oneNotCheckedNote : fillMessage(t.notCheckedNote, { n: formatCount(verdict.notChecked, locale) });
}

/**
 * How the last verification ended: green when every judged file is intact, red with the count of each status that
 * counts when one failed, orange when no listed file is there to check. The counts and the note never contradict the
 * headline: missing files that do not count appear only in the note. A list that is not authentic makes it red
 * whatever the files did, and says so.
 */
export function VerifySummary({ outcome, ignoreMissing, judgedName, folder, notAuthentic = false }: VerifySummaryProps) {
  const { locale, t } = useLocale();
  if (outcome === null) return null;
  if (outcome.status === "cancelled") {
    return (
      <Alert role="status" variant="light" color="gray" py={6}>
        <Text size="sm">{t.verificationCancelled}</Text>
      </Alert>
    );
  }
  const { counts } = outcome;
  const verdict = judgeVerification(counts, ignoreMissing);
  if (verdict.present + counts.missing === 0) return null;
  const tone = TONES[notAuthentic ? "failed" : verdict.tone];
  const note = notCheckedText(t, locale, verdict);
  return (
    <Alert role="status" variant="light" color={tone.colour} icon={tone.icon} py={6}>
      <Group gap="md" wrap="wrap" align="baseline" style={{ rowGap: 2 }}>
        <Text size="sm" fw={500}>
          {summaryText(t, locale, verdict, counts, judgedName, folder)}
        </Text>
        {verdict.tone === "failed" && (
          <Text size="xs">
            {verdict.countedStatuses
              .map((status) => `${statusLabel(t, status)}: ${formatCount(counts[status], locale)}`)
              .join(" · ")}
          </Text>
        )}
        {note !== null && <Text size="xs">{note}</Text>}
        {notAuthentic && (
          <Text size="sm" fw={500}>
            {t.summaryNotAuthentic}
          </Text>
        )}
      </Group>
    </Alert>
  );
}
