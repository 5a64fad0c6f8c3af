import { Divider, NavLink, Stack, Tooltip } from "@mantine/core";
import {
  IconFile,
  IconFileText,
  IconHelpCircle,
  IconInfoCircle,
  IconKey,
  IconKeyboard,
  IconListCheck,
  IconSettings,
} from "@tabler/icons-react";
import { useRef, useState, type ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";
import { openHelpDocumentation } from "../../commands/client";
import { errorText } from "../../commands/errorText";
import { ariaKeyShortcuts, SHORTCUTS, ShortcutsDialog, useShortcut, withShortcut } from "../../keyboard";
import { ROUTES, showsRoute, type PagePath } from "../../navigation";
import { useLocale } from "../../settings";

export interface NavigationMenuProps {
  /** Called first on every choice; closes the collapsed navigation. */
  onNavigate: () => void;
  /** Receives the text of a failure to open the help document. */
  onError: (message: string) => void;
}

/**
 * The navigation's entries; Help opens the help document, from the entry or with F1 anywhere in the window, Keyboard
 * shortcuts the shortcuts window (also Ctrl+?), and Ctrl+comma goes to Settings.
 */
export function NavigationMenu({ onNavigate, onError }: NavigationMenuProps) {
  const { t } = useLocale();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  // One help request at a time: further clicks or F1 presses while the core is still answering send nothing.
  const helpInProgress = useRef(false);

  const go = (target: PagePath) => {
    onNavigate();
    if (!showsRoute(pathname, target)) void navigate(target);
  };

  const requestHelp = () => {
    if (helpInProgress.current) return;
    helpInProgress.current = true;
    openHelpDocumentation()
      .catch((failure: unknown) => onError(errorText(failure, t)))
      .finally(() => {
        helpInProgress.current = false;
      });
  };
  useShortcut(SHORTCUTS.help, requestHelp);
  useShortcut(SHORTCUTS.settings, () => go(ROUTES.settings));
  const [shortcutsShown, setShortcutsShown] = useState(false);
  useShortcut(SHORTCUTS.shortcuts, () => setShortcutsShown(true));

  const openHelp = () => {
    onNavigate();
    requestHelp();
  };

  // The current page's entry stays as it is under the pointer: choosing it does nothing, and the toolkit's darker
  // shade for it would bring its text under 4.5:1 in the light scheme.
  const page = (target: PagePath, label: string, icon: ReactNode) => (
    <NavLink
      component="button"
      label={label}
      leftSection={icon}
      active={showsRoute(pathname, target)}
      aria-current={showsRoute(pathname, target) ? "page" : undefined}
      styles={{ root: { "--nl-hover": "var(--nl-bg)" } }}
      onClick={() => go(target)}
    />
  );

  return (
    <Stack gap="xs">
      <NavLink component="button" label={t.cryptography} leftSection={<IconKey size={18} />} defaultOpened childrenOffset={24}>
        {page(ROUTES.file, t.file, <IconFile size={16} />)}
        {page(ROUTES.text, t.text, <IconFileText size={16} />)}
        {page(ROUTES.checksums, t.checksums, <IconListCheck size={16} />)}
      </NavLink>
      <Divider />
      {page(ROUTES.settings, t.settings, <IconSettings size={18} />)}
      <Divider />
      <Tooltip label={withShortcut(t.help, SHORTCUTS.help, t)} position="right">
        <NavLink
          component="button"
          label={t.help}
          leftSection={<IconHelpCircle size={18} />}
          aria-keyshortcuts={ariaKeyShortcuts(SHORTCUTS.help)}
          onClick={openHelp}
        />
      </Tooltip>
      <Tooltip label={withShortcut(t.keyboardShortcuts, SHORTCUTS.shortcuts, t)} position="right">
        <NavLink
          component="button"
          label={t.keyboardShortcuts}
          leftSection={<IconKeyboard size={18} />}
          aria-keyshortcuts={ariaKeyShortcuts(SHORTCUTS.shortcuts)}
          aria-haspopup="dialog"
          onClick={() => {
            onNavigate();
            setShortcutsShown(true);
          }}
        />
      </Tooltip>
      {page(ROUTES.about, t.about, <IconInfoCircle size={18} />)}
      <ShortcutsDialog opened={shortcutsShown} onClose={() => setShortcutsShown(false)} />
    </Stack>
  );
}
