import { AppShell, MantineProvider } from "@mantine/core";
import { useMemo, useState } from "react";
import { BrowserRouter } from "react-router";
import { useChecksumActions } from "../../checksums";
import { useDesktopAppearance, WindowColorScheme, withDesktopFonts } from "../../desktop";
import { useHashActions } from "../../hash";
import { useSettings } from "../../settings";
import { ARRIVAL_TARGET, MAIN_REGION_ID, PageArrivalProvider, ROUTES } from "../../navigation";
import { cssVariablesResolver, theme } from "../../theme";
import { UpdateDialog, useStartupUpdateCheck } from "../../update";
import { AppHeader } from "../AppHeader";
import { DropZone, type PageDrop } from "../DropZone";
import { ErrorGuard } from "../ErrorGuard";
import { MessageDialog } from "../MessageDialog";
import { NavigationMenu } from "../NavigationMenu";
import { AppRoutes } from "./AppRoutes";
import { OpenRequests } from "./OpenRequests";

/**
 * The root screen: theme (in the desktop's fonts, its "auto" colour scheme the desktop's, which the window around the
 * page takes too), error guard, router, drop zone and the header / navigation / main layout, and the dialog
 * of the start-up update check. A dropped file goes to the File page, except on the Checksums page, which opens it
 * as a list; what the program was started to show is shown (`OpenRequests`).
 */
export function App() {
  const { t, canDragDrop } = useSettings();
  const { setFilePath } = useHashActions();
  const { openList } = useChecksumActions();
  const pageDrops = useMemo<Record<string, PageDrop>>(
    () => ({ [ROUTES.checksums]: { onDrop: openList, prompt: t.dropListPrompt } }),
    [openList, t],
  );
  // Below the `sm` breakpoint the navigation is shown only while this is set.
  const [navOpened, setNavOpened] = useState(false);
  const [message, setMessage] = useState<string | null>(null);
  const { update, clearUpdate } = useStartupUpdateCheck();
  const appearance = useDesktopAppearance();
  const desktopTheme = useMemo(() => withDesktopFonts(theme, appearance), [appearance]);

  return (
    <MantineProvider theme={desktopTheme} cssVariablesResolver={cssVariablesResolver} defaultColorScheme="auto">
      <WindowColorScheme />
      <ErrorGuard title={t.errorTitle} buttonLabel={t.reload}>
        <BrowserRouter>
          <OpenRequests />
          <DropZone onDrop={setFilePath} enabled={canDragDrop} reRoute={ROUTES.file} pageDrops={pageDrops}>
            <AppShell
              header={{ height: 56 }}
              navbar={{ width: 240, breakpoint: "sm", collapsed: { mobile: !navOpened } }}
            >
              <AppShell.Header>
                <AppHeader navOpened={navOpened} onToggleNav={() => setNavOpened((opened) => !opened)} />
              </AppShell.Header>
              <AppShell.Navbar p="sm">
                <NavigationMenu onNavigate={() => setNavOpened(false)} onError={setMessage} />
              </AppShell.Navbar>
              <AppShell.Main id={MAIN_REGION_ID} tabIndex={-1} {...ARRIVAL_TARGET}>
                <MessageDialog
                  opened={message !== null}
                  title={t.errorTitle}
                  message={message ?? ""}
                  onClose={() => setMessage(null)}
                />
                <UpdateDialog update={update} onClose={clearUpdate} onError={setMessage} />
                <PageArrivalProvider>
                  <AppRoutes />
                </PageArrivalProvider>
              </AppShell.Main>
            </AppShell>
          </DropZone>
        </BrowserRouter>
      </ErrorGuard>
    </MantineProvider>
  );
}
