import { useEffect, useMemo, useState } from "react";
import { checkSignature } from "../../commands/client";
import { errorText } from "../../commands/errorText";
import { useLatest } from "../../hooks";
import { useLocale, useSettings } from "../../settings";
import { normaliseSignatureCheck, type SignatureCheck } from "../../signatures";

interface CheckRequest {
  path: string;
  pinned: readonly string[];
  keyPath: string | null;
  /** Counts the checks asked for again after a key was imported, so that each is a new request. */
  round: number;
}

interface Answer {
  request: CheckRequest;
  /** The check of the signature beside the file (or inside it); null when none was found. */
  check: SignatureCheck | null;
  /** Why the check could not be made, in the core's words. */
  error: string | null;
}

export interface FileSignature {
  /** The chosen file, which the rest is about. */
  path: string | null;
  /** The latest check of the chosen file's signature; null while none is known to be there. */
  check: SignatureCheck | null;
  /** The latest check failed: the reason, to show once the user asked for the check. */
  error: string | null;
  /** The check is being made again (other pins, another key). */
  checking: boolean;
  /** Checks again: after a key was imported, or with the minisign or signify key file chosen. */
  recheck(keyPath?: string): void;
}

/**
 * The signature of the file chosen on the File page, checked as soon as the file is chosen, so that a check can be
 * offered only where a signature is there; checked again when the pins change.
 */
export function useFileSignature(path: string | null): FileSignature {
  // An error is said in the language of the moment it comes; a new language asks for no new check.
  const latestMessages = useLatest(useLocale().t);
  const { pinnedSigningKeys } = useSettings();
  // The key file the user chose for a file, and how many times the check was asked for again.
  const [keyFile, setKeyFile] = useState<{ path: string; keyPath: string } | null>(null);
  const [round, setRound] = useState(0);
  const keyPath = keyFile !== null && keyFile.path === path ? keyFile.keyPath : null;
  const request = useMemo<CheckRequest | null>(
    () => (path === null ? null : { path, pinned: pinnedSigningKeys, keyPath, round }),
    [path, pinnedSigningKeys, keyPath, round],
  );
  const [answer, setAnswer] = useState<Answer | null>(null);

  useEffect(() => {
    if (request === null) return;
    let current = true;
    checkSignature(request.path, request).then(
      (found) => {
        if (!current) return;
        const finding = normaliseSignatureCheck(found);
        setAnswer({ request, check: finding.kind === "checked" ? finding.check : null, error: null });
      },
      (failure: unknown) => {
        if (current) setAnswer({ request, check: null, error: errorText(failure, latestMessages.current) });
      },
    );
    return () => {
      current = false;
    };
  }, [request, latestMessages]);

  // While the same file is checked again, the last check stays in view.
  const shown = answer !== null && answer.request.path === path ? answer : null;
  return {
    path,
    check: shown?.check ?? null,
    error: shown?.error ?? null,
    checking: request !== null && answer?.request !== request,
    recheck: (chosenKeyPath) => {
      if (path === null) return;
      if (chosenKeyPath !== undefined) setKeyFile({ path, keyPath: chosenKeyPath });
      setRound((previous) => previous + 1);
    },
  };
}
