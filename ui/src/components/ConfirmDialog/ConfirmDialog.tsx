import { Button } from "@mantine/core";
import { useLocale } from "../../settings";
import { TextDialog } from "../MessageDialog";

export interface ConfirmDialogProps {
  /** Shown while true. */
  opened: boolean;
  title: string;
  message: string;
  /** Called by Yes, just before `onClose`. */
  onConfirm: () => void;
  /** Called by No, after Yes, and by the close control, Escape and a click outside. */
  onClose: () => void;
}

/** A Yes / No question in a modal dialog. */
export function ConfirmDialog({ opened, title, message, onConfirm, onClose }: ConfirmDialogProps) {
  const { t } = useLocale();
  const confirm = () => {
    onConfirm();
    onClose();
  };
  return (
    <TextDialog opened={opened} title={title} message={message} onClose={onClose}>
      <Button variant="default" onClick={onClose}>
        {t.no}
      </Button>
      <Button variant="filled" onClick={confirm}>
        {t.yes}
      </Button>
    </TextDialog>
  );
}
