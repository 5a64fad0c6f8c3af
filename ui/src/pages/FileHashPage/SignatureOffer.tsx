import { Button, Group, Text } from "@mantine/core";
import { useState } from "react";
import { plainCoreText } from "../../commands/coreText";
import { displayFileName } from "../../commands/paths";
import { fillMessage } from "../../i18n/placeholders";
import { useLocale, useSettings } from "../../settings";
import { KeyQuestionDialog, SignatureNotice, useKeyChoice, type SignatureCheck } from "../../signatures";
import type { FileSignature } from "./useFileSignature";

export interface SignatureOfferProps {
  /** The chosen file's signature; nothing is drawn while none is known to be there. */
  signature: FileSignature;
  /** Shows a failure to read or import a key. */
  onError: (text: string) => void;
}

/** A check whose answer was a failure, shown as the notice shows a check that failed. */
function failedCheck(problem: string): SignatureCheck {
  return { scheme: null, signaturePath: "", carried: false, verdict: "failed", problem: plainCoreText(problem), signatures: [] };
}

/**
 * One line under the compare box when a signature is beside the chosen file (or inside it), offering to check it;
 * once pressed, the verdict in the words of the Checksums page, with the same offers of a key or a pin.
 */
export function SignatureOffer({ signature, onError }: SignatureOfferProps) {
  const { t } = useLocale();
  const { pinSigningKey } = useSettings();
  // The file whose verdict the user asked to see; another file brings back the offer.
  const [shownFor, setShownFor] = useState<string | null>(null);
  const { path, check, error } = signature;
  const keyChoice = useKeyChoice({
    onImported: () => signature.recheck(),
    onKeyFile: (keyPath) => signature.recheck(keyPath),
    onError,
  });
  if (path === null) return null;
  if (shownFor !== path) {
    if (check === null) return null;
    const signatureFile = check.signaturePath;
    return (
      <Group gap="xs" wrap="nowrap">
        <Text size="sm" c="dimmed" truncate title={displayFileName(signatureFile)}>
          {check.carried
            ? t.signatureOfferCarried
            : fillMessage(t.signatureOffer, { name: displayFileName(signatureFile) })}
        </Text>
        <Button size="compact-sm" variant="light" onClick={() => setShownFor(path)}>
          {t.checkSignature}
        </Button>
      </Group>
    );
  }
  if (check === null && error === null) return null;
  return (
    <>
      <KeyQuestionDialog question={keyChoice.question} onAgree={() => void keyChoice.agree()} onDecline={keyChoice.decline} />
      <SignatureNotice
        check={check ?? failedCheck(error ?? "")}
        subject="file"
        busy={keyChoice.busy || signature.checking}
        onChooseKey={() => void keyChoice.choose()}
        onPin={pinSigningKey}
      />
    </>
  );
}
