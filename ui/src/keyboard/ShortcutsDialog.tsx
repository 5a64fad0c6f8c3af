import { Kbd, Modal, Table } from "@mantine/core";
import { useLocale } from "../settings";
import { shortcutLabel, SHORTCUT_DESCRIPTIONS, SHORTCUTS } from "./shortcuts";

export interface ShortcutsDialogProps {
  opened: boolean;
  /** Called by the close control, Escape and a click outside. */
  onClose: () => void;
}

/**
 * The shortcuts window: every shortcut of the program with what it does, in the language shown, read from the one
 * table of shortcuts. Closing it gives the focus back to the control that had it before.
 */
export function ShortcutsDialog({ opened, onClose }: ShortcutsDialogProps) {
  const { t } = useLocale();
  const names = Object.keys(SHORTCUTS) as (keyof typeof SHORTCUTS)[];
  return (
    <Modal opened={opened} onClose={onClose} title={t.keyboardShortcuts} centered closeButtonProps={{ "aria-label": t.close }}>
      <Table>
        <Table.Tbody>
          {names.map((name) => (
            <Table.Tr key={name}>
              <Table.Td>{t[SHORTCUT_DESCRIPTIONS[name]]}</Table.Td>
              <Table.Td ta="right">
                <Kbd>{shortcutLabel(SHORTCUTS[name], t)}</Kbd>
              </Table.Td>
            </Table.Tr>
          ))}
        </Table.Tbody>
      </Table>
    </Modal>
  );
}
