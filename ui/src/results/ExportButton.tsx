import { Button, Menu } from "@mantine/core";
import {
  IconBraces,
  IconCheck,
  IconChevronDown,
  IconFileCode,
  IconFileSpreadsheet,
  IconFileText,
  type Icon,
} from "@tabler/icons-react";
import { useRef, useState } from "react";
import { exportHashes, type ExportFormat } from "../commands/client";
import { errorText } from "../commands/errorText";
import type { HashResult } from "../commands/types";
import { fillMessage } from "../i18n/placeholders";
import { useHashDisplay, useLocale, useSettings } from "../settings";
import { formatHashCase, formatList } from "./format";
import { useFeedback } from "./useFeedback";
import { useIsShown } from "../hooks";

export interface ExportMenuItem {
  id: ExportFormat;
  label: string;
  icon: Icon;
}

/** The entries of the export menu, in the order they are listed. */
export const EXPORT_MENU_ITEMS: readonly ExportMenuItem[] = [
  { id: "csv", label: "CSV", icon: IconFileSpreadsheet },
  { id: "json", label: "JSON", icon: IconBraces },
  { id: "html", label: "HTML", icon: IconFileCode },
  { id: "txt", label: "TXT", icon: IconFileText },
];

const MENU_LABELS = EXPORT_MENU_ITEMS.map((item) => item.label);

interface ExportButtonCommonProps {
  /** Receives a failure as display text, only while the button is shown. */
  onError: (text: string) => void;
}

interface HashExportProps extends ExportButtonCommonProps {
  /** The results to export, as the core gave them; each `hash` is written in the display case of hashes. */
  hashes: readonly HashResult[];
}

interface OwnExportProps extends ExportButtonCommonProps {
  /** Writes the file in the chosen format through the core's save dialog, answering what the core answered. */
  exportAs: (format: ExportFormat) => Promise<unknown>;
  /** What is exported: the success feedback shows while the button still exports this same value. */
  subject: object;
}

/** Results of a calculation, which the button exports itself; or anything else, which `exportAs` writes. */
export type ExportButtonProps = HashExportProps | OwnExportProps;

/**
 * Exports to a file through the core's save dialog: the main button in the default format, the menu button in a
 * format chosen there, which also becomes the stored default. One export runs at a time.
 */
export function ExportButton(props: ExportButtonProps) {
  const { onError } = props;
  const { locale, t } = useLocale();
  const { exportFormat, setExportFormat } = useSettings();
  const { uppercaseHashes } = useHashDisplay();
  const [exporting, setExporting] = useState(false);
  // Read synchronously by a second press that comes before the busy state is drawn.
  const underWay = useRef(false);
  const isShown = useIsShown();
  const subject: object = "hashes" in props ? props.hashes : props.subject;
  const feedback = useFeedback(subject);

  const write = (format: ExportFormat): Promise<unknown> => {
    if (!("hashes" in props)) return props.exportAs(format);
    return exportHashes(
      format,
      props.hashes.map(({ type, hash }) => ({ type, hash: formatHashCase(hash, uppercaseHashes) })),
      t.saveResultsTitle,
    );
  };

  const runExport = async (format: ExportFormat) => {
    if (("hashes" in props && props.hashes.length === 0) || underWay.current) return;
    underWay.current = true;
    setExporting(true);
    feedback.stop();
    const exported = subject;
    try {
      const written = await write(format);
      // Only a true answer means the file was written; a dismissed save dialog answers otherwise and shows nothing.
      if (written === true && isShown()) feedback.start(exported);
    } catch (failure) {
      if (isShown()) onError(errorText(failure, t));
    } finally {
      underWay.current = false;
      if (isShown()) setExporting(false);
    }
  };

  const chooseFormat = (format: ExportFormat) => {
    setExportFormat(format);
    void runExport(format);
  };

  const color = feedback.active ? "green" : undefined;
  const menuLabel = fillMessage(t.exportAs, { x: formatList(MENU_LABELS, locale) });
  return (
    <Button.Group>
      <Button
        color={color}
        loading={exporting}
        leftSection={feedback.active ? <IconCheck size={16} /> : null}
        onClick={() => void runExport(exportFormat)}
      >
        {fillMessage(t.exportAs, { x: exportFormat.toUpperCase() })}
      </Button>
      <Menu position="bottom-end">
        <Menu.Target>
          <Button color={color} disabled={exporting} px="xs" aria-label={menuLabel}>
            <IconChevronDown size={16} />
          </Button>
        </Menu.Target>
        <Menu.Dropdown>
          {EXPORT_MENU_ITEMS.map(({ id, label, icon: ItemIcon }) => (
            <Menu.Item
              key={id}
              leftSection={<ItemIcon size={16} />}
              aria-current={id === exportFormat ? "true" : undefined}
              rightSection={id === exportFormat ? <IconCheck size={14} /> : null}
              onClick={() => chooseFormat(id)}
            >
              {label}
            </Menu.Item>
          ))}
        </Menu.Dropdown>
      </Menu>
    </Button.Group>
  );
}
