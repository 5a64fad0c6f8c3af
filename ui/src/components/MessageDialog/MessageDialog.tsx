import { Button, Group, Modal, Stack, Text } from "@mantine/core";
import type { ReactNode } from "react";
import { useLocale } from "../../settings";

export interface MessageDialogProps {
  /** Shown while true; callers open it while they hold a message. */
  opened: boolean;
  title: string;
  message: string;
  /** A line under the message naming what it is about, such as the file that could not be opened. */
  detail?: string;
  /** Called by the OK button, the close control, Escape and a click outside. */
  onClose: () => void;
  /**
   * How the message is announced when the dialog opens: at once as an "alert" (a failure), or politely as a "status"
   * (a notice).
   * @default "alert"
   */
  messageRole?: "alert" | "status";
}

export interface TextDialogProps extends Omit<MessageDialogProps, "messageRole"> {
  /** Whether and how the message is announced; a question has no live region: the focus in the dialog reads it. */
  messageRole?: "alert" | "status";
  /** The buttons at the bottom right. */
  children: ReactNode;
}

/**
 * A modal with a title, a message (with its detail line under it) and its buttons (`children`) at the bottom right.
 * The toolkit names it by its title and describes it by its message, keeps the focus inside while it is open and
 * gives it back to the control that had it before. The detail is announced with the message.
 */
export function TextDialog({ opened, title, message, detail, onClose, messageRole, children }: TextDialogProps) {
  const { t } = useLocale();
  return (
    <Modal opened={opened} onClose={onClose} title={title} centered closeButtonProps={{ "aria-label": t.close }}>
      <Stack gap={4} mb="lg" role={messageRole}>
        <Text size="sm">{message}</Text>
        {detail !== undefined && detail !== "" && (
          <Text size="sm" fw={500} style={{ overflowWrap: "anywhere" }}>
            {detail}
          </Text>
        )}
      </Stack>
      <Group justify="flex-end">{children}</Group>
    </Modal>
  );
}

/** The modal in which every screen shows errors and notices. */
export function MessageDialog({ messageRole = "alert", ...props }: MessageDialogProps) {
  const { t } = useLocale();
  return (
    <TextDialog {...props} messageRole={messageRole}>
      <Button onClick={props.onClose}>{t.ok}</Button>
    </TextDialog>
  );
}
