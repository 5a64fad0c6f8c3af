import { Button, Group, TextInput } from "@mantine/core";
import { useState, type CSSProperties } from "react";
import { useLocale } from "../settings";

export interface PinFieldProps {
  /** Pins the key the text names; false when it names none (nothing is pinned then). */
  onPin: (text: string) => boolean;
  disabled?: boolean;
  /** How the field takes its place among its neighbours (a share of a row, a width). */
  style?: CSSProperties;
}

/**
 * Where the user pastes the fingerprint or key id the publisher gives, to pin it: from then on a signature counts as
 * good only when a pinned key made it.
 */
export function PinField({ onPin, disabled = false, style }: PinFieldProps) {
  const { t } = useLocale();
  const [text, setText] = useState("");
  const [refused, setRefused] = useState(false);
  const pin = () => {
    if (text.trim() === "") return;
    if (onPin(text)) setText("");
    else setRefused(true);
  };
  return (
    <Group gap="xs" align="flex-start" wrap="nowrap" style={style}>
      <TextInput
        size="xs"
        aria-label={t.pinFieldLabel}
        placeholder={t.pinFieldLabel}
        value={text}
        disabled={disabled}
        error={refused ? t.pinInvalid : undefined}
        onChange={(event) => {
          setText(event.currentTarget.value);
          setRefused(false);
        }}
        onKeyDown={(event) => {
          if (event.key === "Enter") pin();
        }}
        styles={{ input: { fontFamily: "var(--mantine-font-family-monospace)" } }}
        style={{ flex: 1, minWidth: 0 }}
      />
      <Button
        size="xs"
        variant="default"
        disabled={disabled || text.trim() === ""}
        onClick={pin}
        style={{ flexShrink: 0 }}
      >
        {t.pinKey}
      </Button>
    </Group>
  );
}
