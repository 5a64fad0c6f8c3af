import { Button, Group, Modal, Text } from "@mantine/core";
import { useRef, useState } from "react";
import { openUrl } from "../commands/client";
import { errorText } from "../commands/errorText";
import { fillMessage } from "../i18n/placeholders";
import { useLocale } from "../settings";
import type { UpdateInfo } from "./fetchUpdateInfo";

export interface UpdateDialogProps {
  /** The dialog is open while this offers an update. */
  update: UpdateInfo | null;
  /** Called by the dismiss button, the close control, Escape, a click outside, and after a download. */
  onClose: () => void;
  /** Receives the text of a failure to open a link. */
  onError: (message: string) => void;
}

/** Offers a newer version, with buttons that open its information page and its download with the system. */
export function UpdateDialog({ update, onClose, onError }: UpdateDialogProps) {
  const { t } = useLocale();
  // One mark for both links: while one is being opened, neither button does anything.
  const opening = useRef(false);
  const opened = update?.updateAvailable === true;
  // The last offer stays on screen while the dialog fades out after `update` has been cleared.
  const [offered, setOffered] = useState(update);
  if (opened && update !== offered) setOffered(update);
  const shown = opened ? update : offered;
  const infoUrl = shown?.infoUrl ?? null;
  const downloadUrl = shown?.downloadUrl ?? null;
  const hasLink = infoUrl !== null || downloadUrl !== null;

  // Information keeps the dialog open unless the link fails (then it closes before the error shows); Download
  // closes it in every case, after any error.
  const openLink = async (url: string, closeAfter: boolean) => {
    if (opening.current) return;
    opening.current = true;
    try {
      await openUrl(url);
    } catch (failure) {
      if (!closeAfter) onClose();
      onError(errorText(failure));
    } finally {
      opening.current = false;
    }
    if (closeAfter) onClose();
  };

  return (
    <Modal opened={opened} onClose={onClose} title={t.updateAvailable} centered closeButtonProps={{ "aria-label": t.close }}>
      <Text size="sm" mb="lg">
        {fillMessage(t.newVersion, { x: shown?.version ?? "" })}
      </Text>
      <Group justify="flex-end">
        <Button variant={hasLink ? "default" : "filled"} onClick={onClose}>
          {hasLink ? t.cancel : t.ok}
        </Button>
        {infoUrl !== null && (
          <Button variant="light" onClick={() => void openLink(infoUrl, false)}>
            {t.information}
          </Button>
        )}
        {downloadUrl !== null && (
          <Button variant="filled" onClick={() => void openLink(downloadUrl, true)}>
            {t.download}
          </Button>
        )}
      </Group>
    </Modal>
  );
}
