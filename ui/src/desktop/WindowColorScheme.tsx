import { useComputedColorScheme } from "@mantine/core";
import { useEffect } from "react";
import { setWindowColorScheme } from "../commands/client";

function ignoreFailure(): void {
  // The window keeps the scheme it has; the page is drawn in its own all the same.
}

/** Gives the window around the page (title bar, menus, file dialogs) the page's colour scheme, as it changes. */
export function WindowColorScheme(): null {
  const scheme = useComputedColorScheme("light", { getInitialValueInEffect: false });
  useEffect(() => {
    setWindowColorScheme(scheme).catch(ignoreFailure);
  }, [scheme]);
  return null;
}
