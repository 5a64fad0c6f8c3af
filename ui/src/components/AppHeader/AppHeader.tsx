import {
  ActionIcon,
  Burger,
  Group,
  Menu,
  Title,
  Tooltip,
  useComputedColorScheme,
  useMantineColorScheme,
} from "@mantine/core";
import { IconCheck, IconLanguage, IconMoon, IconSun } from "@tabler/icons-react";
import { useState } from "react";
import { LOCALES } from "../../i18n";
import { useSettings } from "../../settings";

export interface AppHeaderProps {
  /** Whether the collapsed navigation is open; draws the menu toggle open. */
  navOpened: boolean;
  onToggleNav: () => void;
}

function ThemeButton({ label }: { label: string }) {
  const { setColorScheme } = useMantineColorScheme();
  // "auto" resolves through the system's preference; until that is known the scheme counts as light.
  const dark = useComputedColorScheme("light", { getInitialValueInEffect: true }) === "dark";
  return (
    <Tooltip label={label} withArrow>
      <ActionIcon variant="default" size="lg" aria-label={label} onClick={() => setColorScheme(dark ? "light" : "dark")}>
        {dark ? <IconSun size={18} /> : <IconMoon size={18} />}
      </ActionIcon>
    </Tooltip>
  );
}

function LanguageButton({ label }: { label: string }) {
  const { locale, setLocale } = useSettings();
  // The tooltip would otherwise stay up, half hidden, under the open menu.
  const [menuOpened, setMenuOpened] = useState(false);
  return (
    <Menu width={160} position="bottom-end" shadow="md" opened={menuOpened} onChange={setMenuOpened}>
      <Tooltip label={label} withArrow disabled={menuOpened}>
        <Menu.Target>
          <ActionIcon variant="default" size="lg" aria-label={label}>
            <IconLanguage size={18} />
          </ActionIcon>
        </Menu.Target>
      </Tooltip>
      <Menu.Dropdown>
        {LOCALES.map(({ code, label: name }) => (
          <Menu.Item
            key={code}
            lang={code}
            onClick={() => setLocale(code)}
            rightSection={code === locale ? <IconCheck size={14} /> : null}
          >
            {name}
          </Menu.Item>
        ))}
      </Menu.Dropdown>
    </Menu>
  );
}

/** The header row: menu toggle and title at the left, theme and language buttons at the right. */
export function AppHeader({ navOpened, onToggleNav }: AppHeaderProps) {
  const { showHeaderThemeButton, showHeaderLanguageButton, t } = useSettings();
  return (
    <Group h="100%" px="md" justify="space-between" wrap="nowrap">
      <Group gap="sm" wrap="nowrap">
        <Burger
          opened={navOpened}
          onClick={onToggleNav}
          hiddenFrom="sm"
          size="sm"
          aria-label={t.toggleNavigation}
          aria-expanded={navOpened}
        />
        <Title order={4}>{t.appName}</Title>
      </Group>
      {(showHeaderThemeButton || showHeaderLanguageButton) && (
        <Group gap="xs" wrap="nowrap">
          {showHeaderThemeButton && <ThemeButton label={t.themeStyle} />}
          {showHeaderLanguageButton && <LanguageButton label={t.language} />}
        </Group>
      )}
    </Group>
  );
}
