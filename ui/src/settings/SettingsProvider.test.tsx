import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ENGLISH_MESSAGES, type LocaleEntry, type Messages } from "../i18n";
import { createMessageStore, type MessageStore } from "../i18n/messageStore";
import { answerStartupQueries, deferred, installFakeBridge, removeBridge, type FakeBridge } from "../test-utils";
import { useHashDisplay, useLocale, useSettings, useSettingsActions } from "./contexts";
import { SettingsProvider } from "./SettingsProvider";

let bridge: FakeBridge;

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
});

afterEach(() => {
  removeBridge();
  document.documentElement.lang = "en";
});

function renderSettings(messageStore?: MessageStore) {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <SettingsProvider messageStore={messageStore}>{children}</SettingsProvider>
  );
  return renderHook(() => ({ settings: useSettings(), locale: useLocale(), display: useHashDisplay() }), { wrapper });
}

describe("setters", () => {
  it("ignore a locale code or export format outside the accepted values", () => {
    const { result } = renderSettings();
    act(() => {
      result.current.settings.setLocale("xx");
      result.current.settings.setExportFormat("pdf");
    });
    expect(result.current.settings).toMatchObject({ locale: "en", exportFormat: "csv" });
    expect(localStorage.length).toBe(0);
  });

  it("store, then publish, and rebuild only the views that read the changed setting", () => {
    const { result } = renderSettings();
    const { locale: localeBefore, display: displayBefore } = result.current;
    act(() => result.current.settings.setShowPageHeaders(false));
    expect(localStorage.getItem("showPageHeaders")).toBe("false");
    expect(result.current.settings.showPageHeaders).toBe(false);
    expect(result.current.locale).toBe(localeBefore);
    expect(result.current.display).toBe(displayBefore);

    act(() => result.current.settings.setUppercaseHashes(true));
    expect(result.current.display).toEqual({ uppercaseHashes: true });
    expect(localStorage.getItem("uppercaseHashes")).toBe("true");
  });

  it("reset writes every default, drops the legacy index and leaves algorithm toggles alone", () => {
    localStorage.setItem("locale", "de");
    localStorage.setItem("languageIndex", "3");
    localStorage.setItem("exportFormat", "txt");
    localStorage.setItem("autoUpdate", "false");
    localStorage.setItem("sha256", "false");
    localStorage.setItem("quickVerify", "true");
    localStorage.setItem("crlfLineEnds", "true");
    localStorage.setItem("ignoreMissingFiles", "false");
    const { result } = renderSettings();
    expect(result.current.settings).toMatchObject({ quickVerify: true, crlfLineEnds: true, ignoreMissingFiles: false });
    act(() => result.current.settings.resetSettings());
    expect(Object.fromEntries(Object.keys(localStorage).map((key) => [key, localStorage.getItem(key)]))).toEqual({
      locale: "en",
      autoUpdate: "true",
      canDragDrop: "true",
      showHeaderThemeButton: "true",
      showHeaderLanguageButton: "true",
      showPageHeaders: "true",
      uppercaseHashes: "false",
      exportFormat: "csv",
      quickVerify: "false",
      crlfLineEnds: "false",
      ignoreMissingFiles: "true",
      sha256: "false",
    });
    expect(result.current.settings).toMatchObject({
      locale: "en",
      autoUpdate: true,
      exportFormat: "csv",
      quickVerify: false,
      crlfLineEnds: false,
      ignoreMissingFiles: true,
    });
  });

  it("keep working for the running page when storage refuses every access", () => {
    const refuse = () => {
      throw new DOMException("denied", "SecurityError");
    };
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(refuse);
    vi.spyOn(Storage.prototype, "setItem").mockImplementation(refuse);
    const { result } = renderSettings();
    expect(result.current.settings.canDragDrop).toBe(true);
    act(() => result.current.settings.setCanDragDrop(false));
    expect(result.current.settings.canDragDrop).toBe(false);
  });

  it("form a view that never changes", () => {
    const wrapper = ({ children }: { children: ReactNode }) => <SettingsProvider>{children}</SettingsProvider>;
    const { result } = renderHook(() => ({ actions: useSettingsActions(), settings: useSettings() }), { wrapper });
    const before = result.current.actions;
    act(() => result.current.settings.setLocale("fr"));
    act(() => result.current.settings.resetSettings());
    expect(result.current.actions).toBe(before);
  });
});

describe("the is_flatpak answer", () => {
  it.each([
    ["true", () => true, true],
    ["a failure", () => Promise.reject("Command is_flatpak not found"), false],
  ])("is unresolved while pending, then takes %s", async (_name, answer, expected) => {
    const pending = deferred();
    bridge.respond("is_flatpak", () => pending.promise);
    const { result } = renderSettings();
    expect(result.current.settings).toMatchObject({ isFlatpak: false, isFlatpakResolved: false });
    await act(async () => pending.resolve(answer()));
    await waitFor(() => expect(result.current.settings.isFlatpakResolved).toBe(true));
    expect(result.current.settings.isFlatpak).toBe(expected);
  });
});

describe("the published message table", () => {
  const table = (name: string) => ({ ...ENGLISH_MESSAGES, ok: name }) as Messages;

  function controlledStore() {
    const loads = new Map<string, ReturnType<typeof deferred<Messages>>[]>();
    const entry = (code: "de" | "fr" | "ja"): LocaleEntry => ({
      code,
      label: code,
      load: () => {
        const load = deferred<Messages>();
        loads.set(code, [...(loads.get(code) ?? []), load]);
        return load.promise;
      },
    });
    const store = createMessageStore([
      entry("de"),
      { code: "en", label: "English", load: async () => ENGLISH_MESSAGES },
      entry("fr"),
      entry("ja"),
    ]);
    return { store, loads: (code: string) => loads.get(code) ?? [] };
  }

  it("starts in English with the page language set at once, then shows the stored language", async () => {
    localStorage.setItem("locale", "ja");
    const { store, loads } = controlledStore();
    const { result } = renderSettings(store);
    expect(result.current.locale.t).toBe(ENGLISH_MESSAGES);
    expect(document.documentElement.lang).toBe("ja");
    await act(async () => loads("ja")[0].resolve(table("ja")));
    expect(result.current.locale.t.ok).toBe("ja");
  });

  it("shows English, never the previous language, while a new one loads; German, French, German ends in German", async () => {
    localStorage.setItem("locale", "de");
    const { store, loads } = controlledStore();
    const { result } = renderSettings(store);
    await act(async () => loads("de")[0].resolve(table("de")));
    expect(result.current.locale.t.ok).toBe("de");

    act(() => result.current.settings.setLocale("fr"));
    expect(result.current.locale.t).toBe(ENGLISH_MESSAGES);
    expect(document.documentElement.lang).toBe("fr");
    act(() => result.current.settings.setLocale("de"));
    expect(result.current.locale.t.ok).toBe("de");
    await act(async () => loads("fr")[0].resolve(table("fr")));
    expect(result.current.locale).toMatchObject({ locale: "de", t: { ok: "de" } });
    expect(loads("de")).toHaveLength(1);
  });

  it("starts a first start in the session's language, storing nothing until the user chooses", async () => {
    bridge.setSessionLocale("de");
    const { store, loads } = controlledStore();
    const { result } = renderSettings(store);
    expect(result.current.locale.locale).toBe("de");
    expect(document.documentElement.lang).toBe("de");
    await act(async () => loads("de")[0].resolve(table("de")));
    expect(result.current.locale.t.ok).toBe("de");
    act(() => result.current.settings.setAutoUpdate(false));
    expect(localStorage.getItem("locale")).toBeNull();

    // Choosing the language the session has already is a choice too: it is kept from then on.
    act(() => result.current.settings.setLocale("de"));
    expect(localStorage.getItem("locale")).toBe("de");
    act(() => result.current.settings.setLocale("fr"));
    expect(localStorage.getItem("locale")).toBe("fr");
  });

  it("falls back to English when a table fails to load, and fetches it again when chosen again", async () => {
    const { store, loads } = controlledStore();
    const { result } = renderSettings(store);
    act(() => result.current.settings.setLocale("fr"));
    await act(async () => loads("fr")[0].reject(new TypeError("fetch failed")));
    expect(result.current.locale).toMatchObject({ locale: "fr", t: ENGLISH_MESSAGES });
    expect(localStorage.getItem("locale")).toBe("fr");

    act(() => result.current.settings.setLocale("en"));
    act(() => result.current.settings.setLocale("fr"));
    expect(loads("fr")).toHaveLength(2);
    await act(async () => loads("fr")[1].resolve(table("fr")));
    expect(result.current.locale.t.ok).toBe("fr");
  });
});

describe("views read outside their provider", () => {
  it.each([
    ["useSettings", useSettings],
    ["useLocale", useLocale],
    ["useHashDisplay", useHashDisplay],
    ["useSettingsActions", useSettingsActions],
  ])("%s fails with its message", (name, hook) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => hook())).toThrow(`${name} must be used within SettingsProvider`);
  });
});
