import { Button, Group, Text } from "@mantine/core";
import { displayPath } from "../../commands/paths";
import { normaliseCompareHash } from "../../compare";
import type { ExpectedHash } from "../../hash";
import { fillMessage } from "../../i18n/placeholders";
import { useLocale } from "../../settings";

export interface ExpectedHashOfferProps {
  /** What the file's folder expects; nothing is drawn without it. */
  expected: ExpectedHash | null;
  /** The compare text: once it holds the expected hash, there is nothing left to offer. */
  compareHash: string;
  comparing: boolean;
  /** Puts the expected hash in the compare field and ticks Compare. */
  onUse: (hash: string) => void;
}

/** One line under the compare box offering the hash a sidecar or list beside the file expects. */
export function ExpectedHashOffer({ expected, compareHash, comparing, onUse }: ExpectedHashOfferProps) {
  const { t } = useLocale();
  if (expected === null) return null;
  if (comparing && normaliseCompareHash(compareHash).toLowerCase() === expected.hash.toLowerCase()) return null;
  return (
    <Group gap="xs" wrap="nowrap">
      <Text size="sm" c="dimmed" truncate title={expected.hash}>
        {fillMessage(t.expectedHashOffer, { x: expected.algorithm, source: displayPath(expected.source) })}
      </Text>
      <Button size="compact-sm" variant="light" onClick={() => onUse(expected.hash)}>
        {t.useExpectedHash}
      </Button>
    </Group>
  );
}
