import { Button, Tooltip } from "@mantine/core";
import { IconExternalLink } from "@tabler/icons-react";
import { useRef } from "react";
import { openUrl } from "../commands/client";
import { errorText } from "../commands/errorText";
import type { HashResult } from "../commands/types";
import { useLocale } from "../settings";
import { useIsShown } from "../hooks";

/** The result labels whose hash can look up a file on VirusTotal, best first. */
export const VIRUSTOTAL_HASH_ORDER = ["SHA-256", "SHA-1", "MD5"] as const;

/** The hash to look up: the first non-empty result of the first label in the order that has one; null when none has. */
export function pickVirusTotalHash(hashes: readonly HashResult[]): string | null {
  for (const label of VIRUSTOTAL_HASH_ORDER) {
    const found = hashes.find((result) => result.type === label && typeof result.hash === "string" && result.hash !== "");
    if (found) return found.hash;
  }
  return null;
}

/** The file report's address on VirusTotal's web interface; the hash is a path segment. */
export function virusTotalUrl(hash: string): string {
  return `https://www.virustotal.com/gui/file/${encodeURIComponent(hash)}`;
}

export interface VirusTotalButtonProps {
  hashes: readonly HashResult[];
  /** Receives a failure to open the link as display text, only while the button is shown. */
  onError: (text: string) => void;
}

/** Opens the file's VirusTotal report in the system's browser; absent when no result can look the file up. */
export function VirusTotalButton({ hashes, onError }: VirusTotalButtonProps) {
  const { t } = useLocale();
  const opening = useRef(false);
  const isShown = useIsShown();
  // The link takes the hash as the core returned it, whatever case the results are shown in.
  const hash = pickVirusTotalHash(hashes);
  if (hash === null) return null;

  const open = async () => {
    if (opening.current) return;
    opening.current = true;
    try {
      await openUrl(virusTotalUrl(hash));
    } catch (failure) {
      if (isShown()) onError(errorText(failure));
    } finally {
      opening.current = false;
    }
  };

  return (
    <Tooltip label={t.openInVirusTotal}>
      <Button variant="default" rightSection={<IconExternalLink size={16} />} onClick={() => void open()}>
        {t.virusTotal}
      </Button>
    </Tooltip>
  );
}
