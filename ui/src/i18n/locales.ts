import { ENGLISH_MESSAGES, type Messages } from "./messages";

export type LocaleCode = "de" | "en" | "es" | "fr" | "it" | "ja" | "nl" | "pt" | "ru" | "tr" | "uk";

export interface LocaleEntry {
  readonly code: LocaleCode;
  /** The language's own name, shown in the pickers. */
  readonly label: string;
  /** Yields the language's table; every language but English is a separate asset fetched on first use. */
  readonly load: () => Promise<Messages>;
}

async function tableOf(asset: Promise<{ default: Messages }>): Promise<Messages> {
  return (await asset).default;
}

/** The order is fixed: it is the order of the language menus and of the legacy `languageIndex`. */
export const LOCALES: readonly LocaleEntry[] = [
  { code: "de", label: "Deutsch", load: () => tableOf(import("../locales/de.json")) },
  { code: "en", label: "English", load: async () => ENGLISH_MESSAGES },
  { code: "es", label: "Español", load: () => tableOf(import("../locales/es.json")) },
  { code: "fr", label: "Français", load: () => tableOf(import("../locales/fr.json")) },
  { code: "it", label: "Italiano", load: () => tableOf(import("../locales/it.json")) },
  { code: "ja", label: "日本語", load: () => tableOf(import("../locales/ja.json")) },
  { code: "nl", label: "Nederlands", load: () => tableOf(import("../locales/nl.json")) },
  { code: "pt", label: "Português", load: () => tableOf(import("../locales/pt.json")) },
  { code: "ru", label: "Русский", load: () => tableOf(import("../locales/ru.json")) },
  { code: "tr", label: "Türkçe", load: () => tableOf(import("../locales/tr.json")) },
  { code: "uk", label: "Українська", load: () => tableOf(import("../locales/uk.json")) },
];

export function isLocaleCode(value: unknown): value is LocaleCode {
  return LOCALES.some((entry) => entry.code === value);
}
