import { Button, Group, Modal, Text } from "@mantine/core";
import type { ReactNode } from "react";
import { useLocale } from "../../settings";

export interface MessageDialogProps {
  /** Shown while true; callers open it while they hold a message. */
  opened: boolean;
  title: string;
  message: string;
  /** Called by the OK button, the close control, Escape and a click outside. */
  onClose: () => void;
}

/** A modal with a title, a message and its buttons (`children`) at the bottom right. */
export function TextDialog({ opened, title, message, onClose, children }: MessageDialogProps & { children: ReactNode }) {
  return (
    <Modal opened={opened} onClose={onClose} title={title} centered>
      <Text size="sm" mb="lg">
        {message}
      </Text>
      <Group justify="flex-end">{children}</Group>
    </Modal>
  );
}

/** The modal in which every screen shows errors and notices. */
export function MessageDialog(props: MessageDialogProps) {
  const { t } = useLocale();
  return (
    <TextDialog {...props}>
      <Button onClick={props.onClose}>{t.ok}</Button>
    </TextDialog>
  );
}
