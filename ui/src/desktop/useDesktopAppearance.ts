import { useEffect, useState } from "react";
import type { DesktopAppearance } from "../commands/bridge";
import { getDesktopAppearance, subscribeDesktopAppearance } from "../commands/client";
import { followDesktopColorScheme, setDesktopColorScheme } from "./colorScheme";

function ignoreFailure(): void {
  // Without the shell's answer the page keeps the toolkit's fonts and the web view's scheme.
}

/**
 * How the desktop looks, as the shell reports it when the page starts and each time it changes; null until known.
 * While it is known, the page's "auto" colour scheme follows the desktop's preference.
 */
export function useDesktopAppearance(): DesktopAppearance | null {
  // Before the toolkit first asks for the system's scheme, which it does while it is first drawn.
  useState(followDesktopColorScheme);
  const [appearance, setAppearance] = useState<DesktopAppearance | null>(null);

  useEffect(() => {
    let live = true;
    // A change heard before the first answer arrives is newer than that answer.
    let changed = false;
    let stop: (() => void) | null = null;
    const take = (next: DesktopAppearance) => {
      setDesktopColorScheme(next.colorScheme);
      setAppearance(next);
    };
    subscribeDesktopAppearance((next) => {
      if (!live) return;
      changed = true;
      take(next);
    }).then((remove) => {
      if (live) stop = remove;
      else remove();
    }, ignoreFailure);
    getDesktopAppearance().then((first) => {
      if (live && !changed && first !== null) take(first);
    }, ignoreFailure);
    return () => {
      live = false;
      stop?.();
      setDesktopColorScheme(null);
    };
  }, []);

  return appearance;
}
