import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../commands/errorText";
import { useLocale } from "../settings";
import { fetchUpdateInfo, UnreachableServerError, type UpdateInfo } from "./fetchUpdateInfo";

/** The Settings page's "Check for updates": one check at a time, abandoned when the page is left. */
export interface ManualUpdateCheck {
  loading: boolean;
  /** The last check's outcome, until cleared. */
  result: UpdateInfo | null;
  /** The text of the last failure, until cleared. */
  error: string | null;
  /** Starts a check unless one is running. */
  checkUpdates(): void;
  clearResult(): void;
  clearError(): void;
  setError(error: string | null): void;
}

export function useManualUpdateCheck(): ManualUpdateCheck {
  const [loading, setLoading] = useState(false);
  const [result, setResult] = useState<UpdateInfo | null>(null);
  const [error, setError] = useState<string | null>(null);
  // A ref, not state: a second click in the same frame must already see the first check running.
  const running = useRef<AbortController | null>(null);
  const shown = useRef(false);
  const { t } = useLocale();

  useEffect(() => {
    shown.current = true;
    return () => {
      shown.current = false;
      running.current?.abort();
    };
  }, []);

  const checkUpdates = useCallback(() => {
    if (running.current) return;
    const controller = new AbortController();
    running.current = controller;
    setLoading(true);
    setResult(null);
    setError(null);
    const current = () => shown.current && !controller.signal.aborted;
    fetchUpdateInfo({ signal: controller.signal, timeoutMessage: t.updateTimedOut })
      .then(
        (info) => {
          if (current()) setResult(info);
        },
        (failure: unknown) => {
          if (!current()) return;
          setError(failure instanceof UnreachableServerError ? t.updateServerUnreachable : errorText(failure));
        },
      )
      .finally(() => {
        running.current = null;
        if (shown.current) setLoading(false);
      });
  }, [t]);

  const clearResult = useCallback(() => setResult(null), []);
  const clearError = useCallback(() => setError(null), []);

  return { loading, result, error, checkUpdates, clearResult, clearError, setError };
}
