import { Group, ScrollArea, Stack, Text } from "@mantine/core";
import type { ReactNode } from "react";
import type { ChecksumList } from "../../checksums";
import { fillMessage } from "../../i18n/placeholders";
import { formatCount, formatList } from "../../results/format";
import { useLocale } from "../../settings";

export interface ListDetailsProps {
  list: ChecksumList;
  /** The list is not signed, which is said quietly beside what the list is. */
  unsigned: boolean;
  /** The verdict on the list's signature, shown under what the list is and above its unreadable lines. */
  signature?: ReactNode;
}

function Fact({ label, value }: { label: string; value: string }) {
  return (
    <Text size="sm">
      <Text span c="dimmed" inherit>
        {`${label}: `}
      </Text>
      {value}
    </Text>
  );
}

/**
 * What the list is, on one line where it fits: its name, its form, its algorithms, how many entries and that it is not
 * signed; then the verdict on its signature and the lines that could not be read.
 */
export function ListDetails({ list, unsigned, signature }: ListDetailsProps) {
  const { locale, t } = useLocale();
  const notShown = list.badLineCount - list.badLines.length;
  return (
    <Stack gap="xs">
      <Group gap="lg" wrap="wrap" style={{ rowGap: 0 }}>
        <Text size="sm" fw={600} truncate title={list.listName} maw="100%">
          {list.listName}
        </Text>
        <Fact label={t.listFormat} value={list.format} />
        <Fact label={t.listAlgorithms} value={formatList(list.algorithms, locale)} />
        <Fact label={t.listEntries} value={formatCount(list.entryCount, locale)} />
        {unsigned && (
          <Text size="sm" c="dimmed" role="status">
            {t.signatureNone}
          </Text>
        )}
      </Group>
      {signature}
      {list.badLineCount > 0 && (
        <Stack gap={4} aria-label={fillMessage(t.unreadableLines, { n: formatCount(list.badLineCount, locale) })} role="group">
          <Text size="sm" c="orange" fw={500}>
            {fillMessage(t.unreadableLines, { n: formatCount(list.badLineCount, locale) })}
          </Text>
          <ScrollArea.Autosize mah={80} type="auto">
            {list.badLines.map((bad) => (
              <Text key={bad.line} size="xs">
                <Text span fw={500} inherit>
                  {fillMessage(t.lineNumber, { n: bad.line })}
                </Text>{" "}
                {/* The core sends at most a few hundred bytes of a line: its blanks kept, broken anywhere to fit. */}
                <Text span ff="monospace" inherit style={{ whiteSpace: "pre-wrap", overflowWrap: "anywhere" }}>
                  {bad.text}
                </Text>{" "}
                <Text span c="dimmed" inherit>
                  {`(${bad.reason})`}
                </Text>
              </Text>
            ))}
          </ScrollArea.Autosize>
          {notShown > 0 && (
            <Text size="xs" c="dimmed">
              {fillMessage(t.moreNotShown, { n: formatCount(notShown, locale) })}
            </Text>
          )}
        </Stack>
      )}
    </Stack>
  );
}
