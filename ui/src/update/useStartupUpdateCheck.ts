import { useCallback, useEffect, useRef, useState } from "react";
import { useSettings } from "../settings";
import { fetchUpdateInfo, type UpdateInfo } from "./fetchUpdateInfo";

/** Whether the start-up check may run: allowed by the user, and not a Flatpak installation (once that is known). */
export function shouldAutoCheck(autoUpdate: boolean, isFlatpak: boolean, isFlatpakResolved: boolean): boolean {
  return autoUpdate && isFlatpakResolved && !isFlatpak;
}

export interface StartupUpdateCheck {
  /** The update found at start-up, until cleared; null when none was found. */
  update: UpdateInfo | null;
  clearUpdate(): void;
}

/**
 * The check that runs once per page load, as soon as the `is_flatpak` answer is in. The `autoUpdate` setting counts
 * as it was at the first draw; changing it later takes effect at the next start. Failures are dropped silently.
 */
export function useStartupUpdateCheck(): StartupUpdateCheck {
  const { autoUpdate, isFlatpak, updatesByPackageManager, isFlatpakResolved } = useSettings();
  // A package manager's updates are as a Flatpak's: the program checks for none.
  const packaged = isFlatpak || updatesByPackageManager;
  const [autoUpdateAtStart] = useState(autoUpdate);
  const [update, setUpdate] = useState<UpdateInfo | null>(null);
  // Set once the check has answered or was ruled out; an aborted check leaves it unset.
  const done = useRef(false);

  useEffect(() => {
    if (done.current || !isFlatpakResolved) return;
    if (!shouldAutoCheck(autoUpdateAtStart, packaged, isFlatpakResolved)) {
      done.current = true;
      return;
    }
    const controller = new AbortController();
    fetchUpdateInfo({ signal: controller.signal }).then(
      (info) => {
        if (controller.signal.aborted) return;
        done.current = true;
        if (info.updateAvailable) setUpdate(info);
      },
      () => {
        if (!controller.signal.aborted) done.current = true;
      },
    );
    return () => controller.abort();
  }, [autoUpdateAtStart, packaged, isFlatpakResolved]);

  const clearUpdate = useCallback(() => setUpdate(null), []);
  return { update, clearUpdate };
}
