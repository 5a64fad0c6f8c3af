import { Button, Group, Modal, Text } from "@mantine/core";
import { useLocale } from "../../settings";

export interface MessageDialogProps {
  /** Shown while true; callers open it while they hold a message. */
  opened: boolean;
  title: string;
  message: string;
  /** Called by the OK button, the close control, Escape and a click outside. */
  onClose: () => void;
}

/** The modal in which every screen shows errors and notices. */
export function MessageDialog({ opened, title, message, onClose }: MessageDialogProps) {
  const { t } = useLocale();
  return (
    <Modal opened={opened} onClose={onClose} title={title} centered>
      <Text size="sm" mb="lg">
        {message}
      </Text>
      <Group justify="flex-end">
        <Button onClick={onClose}>{t.ok}</Button>
      </Group>
    </Modal>
  );
}
