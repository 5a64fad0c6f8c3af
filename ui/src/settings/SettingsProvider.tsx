import { useCallback, useEffect, useMemo, useState, type ReactNode } from "react";
import { detectFlatpak, detectPackagedUpdates, isExportFormat } from "../commands/client";
import { isLocaleCode, shippedTables, type MessageStore } from "../i18n";
import {
  HashDisplayContext,
  LocaleContext,
  SettingsActionsContext,
  SettingsContext,
  type SettingsActions,
} from "./contexts";
import { loadPinnedKeys, normalisePin, storePinnedKeys } from "./pinnedKeys";
import { DEFAULT_SETTINGS, loadSettings, storeDefaultSettings, type Settings } from "./settings";
import { writeValue } from "./storage";

export interface SettingsProviderProps {
  children: ReactNode;
  /**
   * Where the message tables come from.
   * @default the shipped tables
   */
  messageStore?: MessageStore;
}

function sameSettings(a: Settings, b: Settings): boolean {
  return (Object.keys(a) as (keyof Settings)[]).every((key) => a[key] === b[key]);
}

/** The store of user preferences: loaded from local storage once, written through on every change. */
export function SettingsProvider({ children, messageStore = shippedTables }: SettingsProviderProps) {
  const [settings, setSettings] = useState(loadSettings);
  const [pinnedSigningKeys, setPinnedSigningKeys] = useState<readonly string[]>(loadPinnedKeys);
  const [flatpak, setFlatpak] = useState({ isFlatpak: false, updatesByPackageManager: false, isFlatpakResolved: false });
  const { locale } = settings;
  // The table last loaded and the locale it belongs to; shown only while that locale is still the chosen one.
  const [loaded, setLoaded] = useState(() => ({ code: locale, table: messageStore.messagesFor(locale) }));

  useEffect(() => {
    let live = true;
    void Promise.all([detectFlatpak(), detectPackagedUpdates()]).then(([isFlatpak, updatesByPackageManager]) => {
      if (live) setFlatpak({ isFlatpak, updatesByPackageManager, isFlatpakResolved: true });
    });
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    document.documentElement.lang = locale;
    let current = true;
    messageStore.loadMessages(locale).then(
      (table) => {
        if (current) setLoaded({ code: locale, table });
      },
      () => {
        if (current) setLoaded({ code: locale, table: messageStore.messagesFor(locale) });
      },
    );
    return () => {
      current = false;
    };
  }, [locale, messageStore]);

  const t = loaded.code === locale ? loaded.table : messageStore.messagesFor(locale);

  const store = useCallback(<K extends keyof Settings>(key: K, value: Settings[K]) => {
    writeValue(key, value);
    setSettings((previous) => (previous[key] === value ? previous : { ...previous, [key]: value }));
  }, []);

  const actions = useMemo<SettingsActions>(
    () => ({
      setLocale: (code) => {
        if (isLocaleCode(code)) store("locale", code);
      },
      setAutoUpdate: (value) => store("autoUpdate", value),
      setCanDragDrop: (value) => store("canDragDrop", value),
      setShowHeaderThemeButton: (value) => store("showHeaderThemeButton", value),
      setShowHeaderLanguageButton: (value) => store("showHeaderLanguageButton", value),
      setShowPageHeaders: (value) => store("showPageHeaders", value),
      setUppercaseHashes: (value) => store("uppercaseHashes", value),
      setQuickVerify: (value) => store("quickVerify", value),
      setCrlfLineEnds: (value) => store("crlfLineEnds", value),
      setIgnoreMissingFiles: (value) => store("ignoreMissingFiles", value),
      setExportFormat: (format) => {
        if (isExportFormat(format)) store("exportFormat", format);
      },
      pinSigningKey: (text) => {
        const pin = normalisePin(text);
        if (pin === null) return false;
        setPinnedSigningKeys((previous) => {
          if (previous.includes(pin)) return previous;
          const pins = [...previous, pin];
          storePinnedKeys(pins);
          return pins;
        });
        return true;
      },
      unpinSigningKey: (pin) =>
        setPinnedSigningKeys((previous) => {
          if (!previous.includes(pin)) return previous;
          const pins = previous.filter((kept) => kept !== pin);
          storePinnedKeys(pins);
          return pins;
        }),
      resetSettings: () => {
        storeDefaultSettings();
        setSettings((previous) => (sameSettings(previous, DEFAULT_SETTINGS) ? previous : { ...DEFAULT_SETTINGS }));
      },
    }),
    [store],
  );

  const settingsView = useMemo(
    () => ({ ...settings, pinnedSigningKeys, ...flatpak, t, ...actions }),
    [settings, pinnedSigningKeys, flatpak, t, actions],
  );
  const localeView = useMemo(() => ({ locale, t }), [locale, t]);
  const { uppercaseHashes } = settings;
  const hashDisplayView = useMemo(() => ({ uppercaseHashes }), [uppercaseHashes]);

  return (
    <SettingsActionsContext.Provider value={actions}>
      <SettingsContext.Provider value={settingsView}>
        <LocaleContext.Provider value={localeView}>
          <HashDisplayContext.Provider value={hashDisplayView}>{children}</HashDisplayContext.Provider>
        </LocaleContext.Provider>
      </SettingsContext.Provider>
    </SettingsActionsContext.Provider>
  );
}
