import { vi } from "vitest";

export interface ClipboardStubOptions {
  /** Offer `readText`. @default true */
  readable?: boolean;
  /** Offer `writeText`. @default true */
  writable?: boolean;
  /** What `readText` answers until something is written. @default "" */
  text?: string;
}

/**
 * Gives `navigator.clipboard` a stand-in holding one text: jsdom has no clipboard, and the real one is exercised by
 * the end-to-end tests in the desktop program. Remove it after the test with `removeClipboard`.
 */
export function stubClipboard({ readable = true, writable = true, text = "" }: ClipboardStubOptions = {}) {
  const stub = {
    text,
    writeText: vi.fn(async (value: string) => {
      stub.text = value;
    }),
    readText: vi.fn(async () => stub.text),
  };
  const clipboard = {
    ...(writable ? { writeText: stub.writeText } : {}),
    ...(readable ? { readText: stub.readText } : {}),
  };
  Object.defineProperty(navigator, "clipboard", { value: clipboard, configurable: true });
  return stub;
}

export function removeClipboard(): void {
  Reflect.deleteProperty(navigator, "clipboard");
}
