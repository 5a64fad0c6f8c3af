import { useChecksumActions, useChecksums } from "../../checksums";
import { useSettings } from "../../settings";
import { KeyQuestionDialog, SignatureNotice, useKeyChoice } from "../../signatures";

/**
 * The verdict on the list's signature, above its files, with what would make an amber one green: the signer's key,
 * imported once the user agreed to its fingerprint, or the publisher's fingerprint pinned. Either way the list is
 * read again, its signature checked anew. That a list is not signed the list's details say, quietly.
 */
export function ListSignature() {
  const { pinSigningKey } = useSettings();
  const { verify } = useChecksums();
  const { recheckSignature, setVerifyError } = useChecksumActions();
  const keyChoice = useKeyChoice({
    onImported: () => recheckSignature(),
    onKeyFile: (keyPath) => recheckSignature(keyPath),
    onError: (text) => setVerifyError({ core: text }),
  });
  const { signature, list, running, reading } = verify;
  if (signature?.kind !== "checked" || list === null) return null;
  return (
    <>
      <KeyQuestionDialog
        question={keyChoice.question}
        onAgree={() => void keyChoice.agree()}
        onDecline={keyChoice.decline}
      />
      <SignatureNotice
        check={signature.check}
        subject="list"
        busy={keyChoice.busy || reading}
        disabled={running}
        onChooseKey={() => void keyChoice.choose()}
        onPin={pinSigningKey}
      />
    </>
  );
}
