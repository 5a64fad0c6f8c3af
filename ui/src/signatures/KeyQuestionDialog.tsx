import { Badge, Button, Group, Modal, Stack, Text } from "@mantine/core";
import { fillMessage } from "../i18n/placeholders";
import { useLocale } from "../settings";
import { groupsOfFour } from "./signatureView";
import type { SigningKey } from "./signatureCheck";
import type { KeyQuestion } from "./useKeyChoice";

export interface KeyQuestionDialogProps {
  question: KeyQuestion | null;
  onAgree: () => void;
  onDecline: () => void;
}

function dateText(seconds: number, locale: string): string {
  return new Intl.DateTimeFormat(locale, { dateStyle: "medium" }).format(new Date(seconds * 1000));
}

function KeyFacts({ signingKey, locale }: { signingKey: SigningKey; locale: string }) {
  const { t } = useLocale();
  const { fingerprint, userIds, created, expires, revoked, expired, inKeyring, comment } = signingKey;
  const dates = [
    created === null ? null : fillMessage(t.keyCreated, { date: dateText(created, locale) }),
    expires === null ? null : fillMessage(t.keyExpires, { date: dateText(expires, locale) }),
  ].filter((line): line is string => line !== null);
  return (
    <Stack gap={2} role="group" aria-label={groupsOfFour(fingerprint)}>
      {userIds.map((userId) => (
        <Text key={userId} size="sm" fw={500} style={{ overflowWrap: "anywhere" }}>
          {userId}
        </Text>
      ))}
      {comment !== null && (
        <Text size="sm" style={{ overflowWrap: "anywhere" }}>
          {fillMessage(t.keyComment, { comment })}
        </Text>
      )}
      <Text size="sm" ff="monospace">
        {groupsOfFour(fingerprint)}
      </Text>
      {dates.length > 0 && (
        <Text size="xs" c="dimmed">
          {dates.join(" · ")}
        </Text>
      )}
      {(revoked || expired || inKeyring) && (
        <Group gap="xs">
          {revoked && <Badge color="red">{t.keyRevoked}</Badge>}
          {expired && <Badge color="orange">{t.keyExpired}</Badge>}
          {inKeyring && <Badge color="gray">{t.keyInKeyring}</Badge>}
        </Group>
      )}
    </Stack>
  );
}

/**
 * The question before a key is brought in: the keys of the chosen file with their fingerprints and user ids, to be
 * compared with the ones the publisher gives. OpenPGP keys go into the keyring on Import; a minisign or signify key
 * checks the signature on Use key. Cancel, Escape and the close control bring in nothing.
 */
export function KeyQuestionDialog({ question, onAgree, onDecline }: KeyQuestionDialogProps) {
  const { locale, t } = useLocale();
  const importable = question?.importable ?? true;
  return (
    <Modal
      opened={question !== null}
      onClose={onDecline}
      title={importable ? t.importKeyTitle : t.useKeyTitle}
      centered
      closeButtonProps={{ "aria-label": t.close }}
    >
      <Stack gap="md">
        <Text size="sm">{importable ? t.importKeyQuestion : t.useKeyQuestion}</Text>
        {question?.keys.map((signingKey) => (
          <KeyFacts key={signingKey.fingerprint} signingKey={signingKey} locale={locale} />
        ))}
        <Group justify="flex-end">
          <Button variant="default" onClick={onDecline}>
            {t.cancel}
          </Button>
          <Button variant="filled" onClick={onAgree}>
            {importable ? t.importKey : t.useKey}
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}
