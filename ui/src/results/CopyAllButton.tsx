import { Button, Tooltip } from "@mantine/core";
import { IconCheck, IconCopy } from "@tabler/icons-react";
import { ariaKeyShortcuts, SHORTCUTS, withShortcut } from "../keyboard";
import { useLocale } from "../settings";

export interface CopyAllButtonProps {
  /** The list shown was just copied: the button reads Copied. */
  copied: boolean;
  onCopyAll: () => void;
}

/** The Copy all button of a result list; Ctrl+Shift+C does the same, as its tooltip says. */
export function CopyAllButton({ copied, onCopyAll }: CopyAllButtonProps) {
  const { t } = useLocale();
  return (
    <Tooltip label={withShortcut(t.copyAll, SHORTCUTS.copyAll, t)}>
      <Button
        variant={copied ? "filled" : "default"}
        color={copied ? "green" : undefined}
        leftSection={copied ? <IconCheck size={16} /> : <IconCopy size={16} />}
        aria-keyshortcuts={ariaKeyShortcuts(SHORTCUTS.copyAll)}
        onClick={onCopyAll}
      >
        {copied ? t.copied : t.copyAll}
      </Button>
    </Tooltip>
  );
}
