import { Group, Text } from "@mantine/core";
import { useMemo } from "react";
import { lineEndStyle, utf8ByteLength, type LineEndStyle } from "../../hash";
import type { MessageKey } from "../../i18n";
import { fillMessage } from "../../i18n/placeholders";
import { formatCount } from "../../results";
import { useLocale } from "../../settings";

const LINE_END_LABELS: Record<Exclude<LineEndStyle, "none">, MessageKey> = {
  lf: "lineEndLf",
  crlf: "lineEndCrlf",
  cr: "lineEndCr",
  mixed: "lineEndsMixed",
};

export interface TextBytesProps {
  /** The text exactly as it is hashed. */
  text: string;
}

/** How many bytes the hashed text has in UTF-8, and its line ends: the line under the Text page's text area. */
export function TextBytes({ text }: TextBytesProps) {
  const { locale, t } = useLocale();
  const byteCount = useMemo(() => utf8ByteLength(text), [text]);
  const lineEnds = useMemo(() => lineEndStyle(text), [text]);
  return (
    <Group gap="md">
      <Text span inherit>
        {fillMessage(t.textByteCount, { n: formatCount(byteCount, locale) })}
      </Text>
      <Text span inherit>
        {lineEnds === "none" ? t.lineEndsNone : fillMessage(t.lineEnds, { x: t[LINE_END_LABELS[lineEnds]] })}
      </Text>
    </Group>
  );
}
