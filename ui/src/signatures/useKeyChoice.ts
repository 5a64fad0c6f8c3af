import { useRef, useState } from "react";
import { importSigningKey, readSigningKey, selectFile, type FileDialogFilter } from "../commands/client";
import { errorText } from "../commands/errorText";
import { useIsShown } from "../hooks";
import type { Messages } from "../i18n";
import { useLocale } from "../settings";
import { normaliseSigningKeys, type SigningKey } from "./signatureCheck";

/** The names key files are published with, as the open dialog's first filter; the second shows every file. */
export const KEY_FILE_PATTERNS = ["*.asc", "*.gpg", "*.pgp", "*.key", "*.pub"];

export function keyFileFilters(t: Messages): FileDialogFilter[] {
  return [
    { name: t.keyFilesFilter, patterns: KEY_FILE_PATTERNS },
    { name: t.allFilesFilter, patterns: ["*"] },
  ];
}

/** A key file read and waiting for the user's answer. */
export interface KeyQuestion {
  keyPath: string;
  keys: readonly SigningKey[];
  /** OpenPGP keys, which go into the keyring; otherwise a minisign or signify key, used for the check alone. */
  importable: boolean;
}

export interface KeyChoiceHandlers {
  /** The keys agreed to are in the user's keyring now. */
  onImported: () => void;
  /** The user agreed to check with the key of this file, which has no keyring to go to. */
  onKeyFile: (keyPath: string) => void;
  onError: (text: string) => void;
}

export interface KeyChoice {
  /** The question the dialog asks; null while none is asked. */
  question: KeyQuestion | null;
  /** A key file is being read, or its keys imported. */
  busy: boolean;
  /** Asks for a key file in the open dialog and reads it; the question follows. */
  choose(): Promise<void>;
  /** Imports the keys shown (or takes the key file for the check), only now that the user has agreed. */
  agree(): Promise<void>;
  decline(): void;
}

/**
 * Bringing in a signer's key with the user's consent: the key file chosen in the open dialog is read and its keys
 * shown with their fingerprints; nothing reaches the keyring until the user agrees, and then only those keys.
 */
export function useKeyChoice({ onImported, onKeyFile, onError }: KeyChoiceHandlers): KeyChoice {
  const { t } = useLocale();
  const [question, setQuestion] = useState<KeyQuestion | null>(null);
  const [busy, setBusy] = useState(false);
  // Read synchronously by a second press that comes before the busy state is drawn.
  const underWay = useRef(false);
  const isShown = useIsShown();

  const run = async (work: () => Promise<void>) => {
    if (underWay.current) return;
    underWay.current = true;
    setBusy(true);
    try {
      await work();
    } catch (failure) {
      if (isShown()) onError(errorText(failure, t));
    } finally {
      underWay.current = false;
      if (isShown()) setBusy(false);
    }
  };

  const choose = () =>
    run(async () => {
      const keyPath = await selectFile(t.chooseKeyTitle, keyFileFilters(t));
      if (keyPath === null || !isShown()) return;
      const keys = normaliseSigningKeys(await readSigningKey(keyPath));
      if (!isShown()) return;
      if (keys === null) {
        onError(t.keyFileUnreadable);
        return;
      }
      setQuestion({ keyPath, keys, importable: keys.every((key) => key.importable) });
    });

  const agree = () =>
    run(async () => {
      const asked = question;
      if (asked === null) return;
      setQuestion(null);
      if (!asked.importable) {
        onKeyFile(asked.keyPath);
        return;
      }
      await importSigningKey(
        asked.keyPath,
        asked.keys.map((key) => key.fingerprint),
      );
      if (isShown()) onImported();
    });

  return { question, busy, choose, agree, decline: () => setQuestion(null) };
}
