import { Alert, Button, Group, Stack, Text, type MantineColor } from "@mantine/core";
import { IconShieldCheck, IconShieldExclamation, IconShieldQuestion, IconShieldX } from "@tabler/icons-react";
import type { ReactNode } from "react";
import { useLocale } from "../settings";
import { PinField } from "./PinField";
import type { SignatureCheck } from "./signatureCheck";
import { describeSignature, type SignatureTone, type SignedSubject } from "./signatureView";

export interface SignatureNoticeProps {
  check: SignatureCheck;
  subject: SignedSubject;
  /** Brings in the signer's key (the import flow); without it nothing is offered. */
  onChooseKey?: () => void;
  /** Pins a fingerprint or key id the user pasted; false when the text is neither. Without it nothing is offered. */
  onPin?: (text: string) => boolean;
  /** A key is being read or imported, or the check runs again: the offers wait, the key's button spinning. */
  busy?: boolean;
  /** The offers wait for other work, such as a verification of the list. */
  disabled?: boolean;
}

// The pin field takes what the key's button leaves of the row, and a line of its own when that is too little.
const PIN_FIELD_SHARE = { flex: "1 1 22rem", maxWidth: "36rem" } as const;

const TONES: Readonly<Record<SignatureTone, { colour: MantineColor; icon: ReactNode }>> = {
  good: { colour: "green", icon: <IconShieldCheck /> },
  warning: { colour: "orange", icon: <IconShieldExclamation /> },
  bad: { colour: "red", icon: <IconShieldX /> },
  neutral: { colour: "gray", icon: <IconShieldQuestion /> },
};

/**
 * The verdict on a signature above what it signed: green when an acceptable key made it, with the fingerprint to
 * compare; amber when it cannot be trusted as it is, with what would help (the key, a pin); red when the data was
 * changed after it was signed; grey when it could not be checked.
 */
export function SignatureNotice({
  check,
  subject,
  onChooseKey,
  onPin,
  busy = false,
  disabled = false,
}: SignatureNoticeProps) {
  const { t } = useLocale();
  const description = describeSignature(t, check, subject);
  const { colour, icon } = TONES[description.tone];
  const { signer, key, notes, keyAction, offersPin } = description;
  const keyButton = keyAction !== null && onChooseKey !== undefined;
  const pinField = offersPin && onPin !== undefined;
  return (
    <Alert
      role={description.tone === "bad" ? "alert" : "status"}
      variant="light"
      color={colour}
      icon={icon}
      title={description.headline}
      py={6}
    >
      <Stack gap={4}>
        {/* On one line where they fit, as the window's height goes to the list's files below. */}
        <Group gap="md" wrap="wrap" align="baseline" style={{ rowGap: 2 }}>
          {signer !== null && (
            <Text size="sm" style={{ overflowWrap: "anywhere" }}>
              {signer}
            </Text>
          )}
          {key !== null && (
            <Text size="sm">
              {`${key.label}: `}
              <Text span ff="monospace" inherit>
                {key.value}
              </Text>
            </Text>
          )}
          {notes.map((note) => (
            <Text key={note} size="sm" style={{ overflowWrap: "anywhere" }}>
              {note}
            </Text>
          ))}
        </Group>
        {(keyButton || pinField) && (
          <Group gap="sm" align="flex-start" wrap="wrap">
            {keyButton && (
              <Button size="xs" variant="default" loading={busy} disabled={disabled} onClick={onChooseKey}>
                {keyAction === "import" ? t.importKeyButton : t.chooseKeyButton}
              </Button>
            )}
            {pinField && <PinField onPin={onPin} disabled={busy || disabled} style={PIN_FIELD_SHARE} />}
          </Group>
        )}
      </Stack>
    </Alert>
  );
}
