import { createContext } from "react";
import { useRequiredContext } from "../hooks";
import type { LocaleCode, Messages } from "../i18n";
import type { Settings } from "./settings";

/** The fourteen operations on the settings; the record never changes while the page lives. */
export interface SettingsActions {
  /** Stores and publishes `code` when it is one of the locale codes; ignores anything else. */
  setLocale(code: string): void;
  setAutoUpdate(value: boolean): void;
  setCanDragDrop(value: boolean): void;
  setShowHeaderThemeButton(value: boolean): void;
  setShowHeaderLanguageButton(value: boolean): void;
  setShowPageHeaders(value: boolean): void;
  setUppercaseHashes(value: boolean): void;
  setQuickVerify(value: boolean): void;
  setCrlfLineEnds(value: boolean): void;
  setIgnoreMissingFiles(value: boolean): void;
  /** Stores and publishes `format` when it is one of the export formats; ignores anything else. */
  setExportFormat(format: string): void;
  /**
   * Adds a signing key to the pinned ones, given as the user wrote its fingerprint or key id; false, and nothing
   * stored, when the text is neither.
   */
  pinSigningKey(text: string): boolean;
  unpinSigningKey(pin: string): void;
  /** Stores and publishes every default and forgets the legacy language index; the pinned keys stay. */
  resetSettings(): void;
}

export interface SettingsView extends Settings, SettingsActions {
  /** The pinned signing keys, upper-case hexadecimal without blanks, in the order they were pinned. */
  pinnedSigningKeys: readonly string[];
  /** The answer of the `is_flatpak` query; false until it is known. */
  isFlatpak: boolean;
  /**
   * Whether a package manager updates the program (`updates_by_package_manager`: a Flatpak, or a build for a
   * distribution's package); false until known. The update features are then absent, as in a Flatpak.
   */
  updatesByPackageManager: boolean;
  /** Turns true once the `is_flatpak` and `updates_by_package_manager` queries have answered. */
  isFlatpakResolved: boolean;
  /** The message table of the current language. */
  t: Messages;
}

export interface LocaleView {
  locale: LocaleCode;
  t: Messages;
}

export interface HashDisplayView {
  uppercaseHashes: boolean;
}

export const SettingsContext = createContext<SettingsView | null>(null);
export const LocaleContext = createContext<LocaleView | null>(null);
export const HashDisplayContext = createContext<HashDisplayView | null>(null);
export const SettingsActionsContext = createContext<SettingsActions | null>(null);

export function useSettings(): SettingsView {
  return useRequiredContext(SettingsContext, "useSettings", "SettingsProvider");
}

export function useLocale(): LocaleView {
  return useRequiredContext(LocaleContext, "useLocale", "SettingsProvider");
}

export function useHashDisplay(): HashDisplayView {
  return useRequiredContext(HashDisplayContext, "useHashDisplay", "SettingsProvider");
}

export function useSettingsActions(): SettingsActions {
  return useRequiredContext(SettingsActionsContext, "useSettingsActions", "SettingsProvider");
}
