export { LOCALES, isLocaleCode, type LocaleCode, type LocaleEntry } from "./locales";
export { ENGLISH_MESSAGES, type MessageKey, type Messages } from "./messages";
export { createMessageStore, loadMessages, messagesFor, shippedTables, type MessageStore } from "./messageStore";
