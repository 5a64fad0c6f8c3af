import { MessageDialog } from "../components/MessageDialog";
import { useLocale } from "../settings";
import type { UpdateInfo } from "./fetchUpdateInfo";
import { UpdateDialog } from "./UpdateDialog";

export interface UpdateResultDialogsProps {
  result: UpdateInfo | null;
  error: string | null;
  onClearResult: () => void;
  onClearError: () => void;
  /** Receives the text of a failure to open one of the update's links. */
  onError: (message: string) => void;
}

/** The outcome of a manual check: the update offered, "no updates" or "no build", or the failure's text. */
export function UpdateResultDialogs({ result, error, onClearResult, onClearError, onError }: UpdateResultDialogsProps) {
  const { t } = useLocale();
  const noBuild = result?.platformSupported === false;
  return (
    <>
      <UpdateDialog update={result} onClose={onClearResult} onError={onError} />
      <MessageDialog
        opened={result !== null && !result.updateAvailable}
        title={noBuild ? t.noBuildAvailableTitle : t.noUpdatesTitle}
        message={noBuild ? t.noBuildAvailableMessage : t.noUpdatesMessage}
        onClose={onClearResult}
        messageRole="status"
      />
      <MessageDialog opened={error !== null} title={t.errorTitle} message={error ?? ""} onClose={onClearError} />
    </>
  );
}
