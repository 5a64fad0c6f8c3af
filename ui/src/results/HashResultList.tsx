import { ActionIcon, Badge, Group, Stack, Title, Tooltip } from "@mantine/core";
import {
  IconBolt,
  IconClock,
  IconFile,
  IconLetterCaseLower,
  IconLetterCaseUpper,
} from "@tabler/icons-react";
import { useMemo } from "react";
import type { HashResult } from "../commands/types";
import { CompareNotice, matchCompareHash } from "../compare";
import { joinLabels } from "../compare/hintText";
import { fillMessage } from "../i18n/placeholders";
import { useHashAlgorithms, type HashStats } from "../hash";
import { SHORTCUTS, useShortcut } from "../keyboard";
import { useHashDisplay, useLocale, useSettingsActions } from "../settings";
import { CopyAllButton } from "./CopyAllButton";
import { formatBytes, formatDuration, formatThroughput } from "./format";
import { HashResultCard } from "./HashResultCard";
import { useCopyAll } from "./useCopyAll";

export interface HashResultListProps {
  /** The results to show; nothing is shown when absent or empty. */
  hashes: readonly HashResult[] | null;
  /** The compare text while the Compare box is ticked, else null. */
  compareHash: string | null;
  /** Byte count and time of the calculation; the Text page has none. */
  stats: HashStats | null;
  /**
   * The labels a quick verify limited the calculation to, named in the header; null for a full calculation.
   * @default null
   */
  quickVerify?: readonly string[] | null;
  /** Receives a failure of a copy as display text, only while the control that caught it is shown. */
  onError: (text: string) => void;
}

function StatsBadges({ stats }: { stats: HashStats }) {
  const language = useLocale();
  const { totalBytes, elapsedMs } = stats;
  const rate = useMemo(() => formatThroughput(totalBytes, elapsedMs, language), [totalBytes, elapsedMs, language]);
  return (
    <>
      <Badge color="gray" variant="light" size="sm" tt="none" leftSection={<IconFile size={12} />}>
        {formatBytes(totalBytes, language)}
      </Badge>
      <Badge color="gray" variant="light" size="sm" tt="none" leftSection={<IconClock size={12} />}>
        {formatDuration(elapsedMs, language)}
      </Badge>
      {rate !== null && (
        <Badge color="gray" variant="light" size="sm" tt="none" leftSection={<IconBolt size={12} />}>
          {rate}
        </Badge>
      )}
    </>
  );
}

const NO_RESULTS: readonly HashResult[] = [];

/**
 * The results of a calculation: a header with the stats, the case toggle and Copy all (also Ctrl+Shift+C), the
 * outcome of the comparison, and one card per result in list order. Without results only the comparison's live region
 * is there, empty and invisible, so that the outcome is announced when results arrive.
 */
export function HashResultList({ hashes, compareHash, stats, quickVerify = null, onError }: HashResultListProps) {
  const { locale, t } = useLocale();
  const { uppercaseHashes } = useHashDisplay();
  const { setUppercaseHashes } = useSettingsActions();
  const { algorithms } = useHashAlgorithms();
  const match = useMemo(() => matchCompareHash(hashes, compareHash, algorithms), [hashes, compareHash, algorithms]);
  const shown = hashes !== null && hashes.length > 0 ? hashes : null;
  const { copyAll, copied } = useCopyAll(shown ?? NO_RESULTS, onError);
  useShortcut(SHORTCUTS.copyAll, copyAll, shown !== null);

  const matchedTypes = match?.matched ? match.matchedTypes : [];
  // The notice keeps its place among the children whether results are shown or not: its live region stays the same.
  return (
    <Stack gap="sm">
      {shown !== null && (
        <Group justify="space-between" wrap="nowrap">
          <Group gap="xs">
            <Title order={4}>{t.output}</Title>
            {stats !== null && <StatsBadges stats={stats} />}
            {quickVerify !== null && (
              <Badge color="blue" variant="light" size="sm" tt="none">
                {fillMessage(t.quickVerifyOnly, { x: joinLabels(quickVerify, locale) })}
              </Badge>
            )}
          </Group>
          <Group gap="xs" wrap="nowrap">
            <Tooltip label={t.uppercaseHashes}>
              <ActionIcon
                variant={uppercaseHashes ? "filled" : "default"}
                size="lg"
                aria-label={t.uppercaseHashes}
                aria-pressed={uppercaseHashes}
                onClick={() => setUppercaseHashes(!uppercaseHashes)}
              >
                {uppercaseHashes ? <IconLetterCaseUpper size={18} /> : <IconLetterCaseLower size={18} />}
              </ActionIcon>
            </Tooltip>
            <CopyAllButton copied={copied} onCopyAll={copyAll} />
          </Group>
        </Group>
      )}
      <CompareNotice match={shown === null ? null : match} />
      {shown?.map((result) => (
        <HashResultCard
          key={`${result.type}\u0000${result.hash}`}
          label={result.type}
          hash={result.hash}
          matched={matchedTypes.includes(result.type)}
          onCopyAll={copyAll}
          onError={onError}
        />
      ))}
    </Stack>
  );
}
