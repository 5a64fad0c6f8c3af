import type { ChecksumError } from "../../checksums";
import { displayFileName } from "../../commands/paths";
import { MessageDialog } from "../../components/MessageDialog";
import type { Messages } from "../../i18n";
import { useLocale } from "../../settings";

function errorMessage(t: Messages, error: ChecksumError): string {
  return "core" in error ? error.core : t[error.ours];
}

export interface ChecksumErrorDialogProps {
  /** The error shown; null closes the dialog. */
  error: ChecksumError | null;
  onClose: () => void;
}

/** A Checksums tab's error dialog: the error in the user's language, over the name of the list it is about, if any. */
export function ChecksumErrorDialog({ error, onClose }: ChecksumErrorDialogProps) {
  const { t } = useLocale();
  return (
    <MessageDialog
      opened={error !== null}
      title={t.errorTitle}
      message={error === null ? "" : errorMessage(t, error)}
      detail={error?.path === undefined ? undefined : displayFileName(error.path)}
      onClose={onClose}
    />
  );
}
