import { LOCALES, type LocaleEntry } from "./locales";
import { ENGLISH_MESSAGES, type Messages } from "./messages";

export interface MessageStore {
  /** Yields the table of `code` (English for an unknown code), fetching it at most once per run. */
  loadMessages(code: string): Promise<Messages>;
  /** The cached table of `code`, or English when it is not cached. */
  messagesFor(code: string): Messages;
}

/**
 * A cache of loaded tables that holds English from the start. Concurrent requests for one language share a single
 * load; a failed load leaves no trace, so the next request tries again.
 */
export function createMessageStore(locales: readonly LocaleEntry[]): MessageStore {
  const cache = new Map<string, Messages>([["en", ENGLISH_MESSAGES]]);
  const inProgress = new Map<string, Promise<Messages>>();

  function loadMessages(code: string): Promise<Messages> {
    const entry = locales.find((candidate) => candidate.code === code);
    if (!entry) return Promise.resolve(ENGLISH_MESSAGES);
    const cached = cache.get(code);
    if (cached) return Promise.resolve(cached);
    const pending = inProgress.get(code);
    if (pending) return pending;
    const load = entry.load().then(
      (table) => {
        cache.set(code, table);
        inProgress.delete(code);
        return table;
      },
      (failure: unknown) => {
        inProgress.delete(code);
        throw failure;
      },
    );
    inProgress.set(code, load);
    return load;
  }

  function messagesFor(code: string): Messages {
    return cache.get(code) ?? ENGLISH_MESSAGES;
  }

  return { loadMessages, messagesFor };
}

/** The store of the shipped tables, shared by the whole page. */
export const shippedTables = createMessageStore(LOCALES);

export const loadMessages = shippedTables.loadMessages;
export const messagesFor = shippedTables.messagesFor;
