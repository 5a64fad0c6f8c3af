import { getSessionLocale, isExportFormat, type ExportFormat } from "../commands/client";
import { LOCALES, isLocaleCode, type LocaleCode } from "../i18n/locales";
import { readBoolean, readString, removeValue, writeValue } from "./storage";

/** The user's preferences; each is stored as text under the key of the same name. */
export interface Settings {
  locale: LocaleCode;
  autoUpdate: boolean;
  canDragDrop: boolean;
  showHeaderThemeButton: boolean;
  showHeaderLanguageButton: boolean;
  showPageHeaders: boolean;
  uppercaseHashes: boolean;
  exportFormat: ExportFormat;
  /** With a hash in the compare field, Calculate runs only the switched-on algorithms that can have produced it. */
  quickVerify: boolean;
  /** The Text page hashes its text with every line end written as CR LF. */
  crlfLineEnds: boolean;
  /**
   * A verified list's files that are not in its folder are left out of the verdict, as `sha256sum -c --ignore-missing`
   * leaves them out; otherwise they count as failures.
   */
  ignoreMissingFiles: boolean;
}

export type BooleanSettingKey = {
  [K in keyof Settings]: Settings[K] extends boolean ? K : never;
}[keyof Settings];

export const DEFAULT_SETTINGS: Readonly<Settings> = {
  locale: "en",
  autoUpdate: true,
  canDragDrop: true,
  showHeaderThemeButton: true,
  showHeaderLanguageButton: true,
  showPageHeaders: true,
  uppercaseHashes: false,
  exportFormat: "csv",
  quickVerify: false,
  crlfLineEnds: false,
  ignoreMissingFiles: true,
};

export const BOOLEAN_SETTING_KEYS: readonly BooleanSettingKey[] = [
  "autoUpdate",
  "canDragDrop",
  "showHeaderThemeButton",
  "showHeaderLanguageButton",
  "showPageHeaders",
  "uppercaseHashes",
  "quickVerify",
  "crlfLineEnds",
  "ignoreMissingFiles",
];

/** Earlier versions stored the language as an index into `LOCALES` under this key. */
export const LEGACY_LANGUAGE_INDEX_KEY = "languageIndex";

/**
 * The locale at `index` of `LOCALES`, or "en". Parses like `parseInt(text, 10)`: leading blanks, an optional sign,
 * then digits up to the first non-digit.
 */
export function localeFromIndex(text: string): LocaleCode {
  const index = Number.parseInt(text, 10);
  return index >= 0 && index < LOCALES.length ? LOCALES[index].code : "en";
}

/**
 * The language of a start before the user has chosen one: the desktop session's when the page has it, else English.
 * Nothing is stored for it, so the session's language counts until the user picks one.
 */
function firstStartLocale(): LocaleCode {
  const session = getSessionLocale();
  return isLocaleCode(session) ? session : DEFAULT_SETTINGS.locale;
}

/**
 * The stored locale, migrating a legacy `languageIndex` to a `locale` key the first time it is found; without either,
 * the first start's.
 */
function loadLocale(): LocaleCode {
  const stored = readString("locale", "");
  if (isLocaleCode(stored)) return stored;
  const legacyIndex = readString(LEGACY_LANGUAGE_INDEX_KEY, "");
  if (legacyIndex === "") return firstStartLocale();
  const migrated = localeFromIndex(legacyIndex);
  writeValue("locale", migrated);
  removeValue(LEGACY_LANGUAGE_INDEX_KEY);
  return migrated;
}

/** Reads every setting from storage; values outside the accepted ones give the defaults in memory only. */
export function loadSettings(): Settings {
  const settings: Settings = { ...DEFAULT_SETTINGS, locale: loadLocale() };
  for (const key of BOOLEAN_SETTING_KEYS) settings[key] = readBoolean(key, DEFAULT_SETTINGS[key]);
  const exportFormat = readString("exportFormat", DEFAULT_SETTINGS.exportFormat);
  settings.exportFormat = isExportFormat(exportFormat) ? exportFormat : DEFAULT_SETTINGS.exportFormat;
  return settings;
}

/** Writes every default to storage and drops the legacy language key; algorithm toggles are left alone. */
export function storeDefaultSettings(): void {
  for (const [key, value] of Object.entries(DEFAULT_SETTINGS)) writeValue(key, value as string | boolean);
  removeValue(LEGACY_LANGUAGE_INDEX_KEY);
}
