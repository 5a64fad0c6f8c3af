import { ActionIcon, Badge, Card, Group, Text, Tooltip } from "@mantine/core";
import { IconCheck, IconCopy } from "@tabler/icons-react";
import { memo, useRef } from "react";
import { clipboardFailureText, copyElementSelection, CopyPasteMenu, writeClipboardText } from "../clipboard";
import { fillMessage } from "../i18n/placeholders";
import { useHashDisplay, useLocale } from "../settings";
import { formatHashCase } from "./format";
import { useFeedback } from "./useFeedback";
import { useIsShown } from "../hooks";

export interface HashResultCardProps {
  /** The result's algorithm label, such as "SHA-256"; shown as it is. */
  label: string;
  /** The hash as the core returned it; shown and copied in the display case. */
  hash: string;
  /** The hash equals the compare text: drawn green with a check mark. */
  matched: boolean;
  /** Copies the whole list: offered in the card's context menu. Its identity should not change with each render. */
  onCopyAll: () => void;
  /** Receives a clipboard failure as display text, only while the card is shown. */
  onError: (text: string) => void;
}

/**
 * One result: its label, a copy button named after it ("Copy SHA-256") and the hash in the display case. Its context
 * menu, from a right-click anywhere on the card or from the Menu key on its copy button, offers the hash and the whole
 * list. Redrawn only when its own inputs or the display case change (it reads the display-case view, not the whole
 * settings), so a long list stays cheap to update.
 */
export const HashResultCard = memo(function HashResultCard({
  label,
  hash,
  matched,
  onCopyAll,
  onError,
}: HashResultCardProps) {
  const { t } = useLocale();
  const { uppercaseHashes } = useHashDisplay();
  const hashText = useRef<HTMLParagraphElement>(null);
  const isShown = useIsShown();
  // The card's feedback belongs to the card, not to a list: it survives a change of the display case.
  const feedback = useFeedback(null);
  const shownHash = formatHashCase(hash, uppercaseHashes);

  const copy = async (write: () => Promise<unknown>) => {
    try {
      await write();
      if (isShown()) feedback.start(null);
    } catch (failure) {
      if (isShown()) onError(clipboardFailureText(failure, t));
    }
  };

  const copyLabel = fillMessage(t.copyHash, { x: label });
  return (
    <CopyPasteMenu
      onCopy={() => void copy(() => copyElementSelection(hashText.current, shownHash))}
      copyLabel={copyLabel}
      onCopyAll={onCopyAll}
    >
      <Card withBorder padding="sm">
        <Group justify="space-between" wrap="nowrap" mb="xs">
          <Badge variant="light" tt="none">
            {label}
          </Badge>
          <Group gap="xs" wrap="nowrap">
            {matched && <IconCheck size={16} color="var(--mantine-color-green-filled)" aria-hidden />}
            <Tooltip label={feedback.active ? t.copied : copyLabel}>
              <ActionIcon
                variant={feedback.active ? "filled" : "subtle"}
                color={feedback.active ? "green" : "gray"}
                aria-label={copyLabel}
                onClick={() => void copy(() => writeClipboardText(shownHash))}
              >
                {feedback.active ? <IconCheck size={16} /> : <IconCopy size={16} />}
              </ActionIcon>
            </Tooltip>
          </Group>
        </Group>
        <Text ref={hashText} ff="monospace" size="sm" c={matched ? "green" : undefined} style={{ wordBreak: "break-all" }}>
          {shownHash}
        </Text>
      </Card>
    </CopyPasteMenu>
  );
});
