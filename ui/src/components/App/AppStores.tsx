import type { ReactNode } from "react";
import { ChecksumsProvider } from "../../checksums";
import { HashProvider } from "../../hash";
import { SettingsProvider } from "../../settings";

/** The program's stores, nested as the pages need them: the settings outermost, which the other two read. */
export function AppStores({ children }: { children: ReactNode }) {
  return (
    <SettingsProvider>
      <HashProvider>
        <ChecksumsProvider>{children}</ChecksumsProvider>
      </HashProvider>
    </SettingsProvider>
  );
}
