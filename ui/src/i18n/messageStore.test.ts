import { describe, expect, it, vi } from "vitest";
import { deferred } from "../test-utils";
import type { LocaleEntry } from "./locales";
import { ENGLISH_MESSAGES, type Messages } from "./messages";
import { createMessageStore } from "./messageStore";

const GERMAN = { ...ENGLISH_MESSAGES, ok: "OK", cancel: "Abbrechen" } as Messages;

function storeWithGerman(load: () => Promise<Messages>) {
  const locales: LocaleEntry[] = [
    { code: "de", label: "Deutsch", load },
    { code: "en", label: "English", load: async () => ENGLISH_MESSAGES },
  ];
  return createMessageStore(locales);
}

describe("loadMessages", () => {
  it("fetches a table once and answers later requests from the cache", async () => {
    const load = vi.fn(async () => GERMAN);
    const store = storeWithGerman(load);
    expect(store.messagesFor("de")).toBe(ENGLISH_MESSAGES);
    await expect(store.loadMessages("de")).resolves.toBe(GERMAN);
    await expect(store.loadMessages("de")).resolves.toBe(GERMAN);
    expect(store.messagesFor("de")).toBe(GERMAN);
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("shares one fetch between requests made while it is in progress", async () => {
    const pending = deferred<Messages>();
    const load = vi.fn(() => pending.promise);
    const store = storeWithGerman(load);
    const first = store.loadMessages("de");
    const second = store.loadMessages("de");
    pending.resolve(GERMAN);
    await expect(Promise.all([first, second])).resolves.toEqual([GERMAN, GERMAN]);
    expect(load).toHaveBeenCalledTimes(1);
  });

  it("forgets a failed fetch so that the next request tries again", async () => {
    const load = vi.fn<() => Promise<Messages>>().mockRejectedValueOnce(new TypeError("fetch failed"));
    load.mockResolvedValueOnce(GERMAN);
    const store = storeWithGerman(load);
    await expect(store.loadMessages("de")).rejects.toThrow("fetch failed");
    expect(store.messagesFor("de")).toBe(ENGLISH_MESSAGES);
    await expect(store.loadMessages("de")).resolves.toBe(GERMAN);
    expect(load).toHaveBeenCalledTimes(2);
  });

  it("treats an unknown code as English", async () => {
    const load = vi.fn(async () => GERMAN);
    const store = storeWithGerman(load);
    await expect(store.loadMessages("xx")).resolves.toBe(ENGLISH_MESSAGES);
    expect(store.messagesFor("xx")).toBe(ENGLISH_MESSAGES);
    expect(load).not.toHaveBeenCalled();
  });
});
