import en from "../locales/en.json";

/** A message table: every visible text of the UI, by message key. */
export type Messages = typeof en;
export type MessageKey = keyof Messages;

export const ENGLISH_MESSAGES: Messages = en;
