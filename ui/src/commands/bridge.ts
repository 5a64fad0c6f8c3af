/**
 * The contract between the shell's injected page script and this web content.
 *
 * The native shell defines one global object, `window.__TARNWICK__`, before any page script runs. Only the command
 * client (`client.ts`) reads it, so tests can replace it with a fake of this shape.
 */

/** Name of the global object defined by the shell. */
export const BRIDGE_GLOBAL = "__TARNWICK__";

/**
 * Reserved command names of the shell facilities. They travel through `invoke` like the core's commands; the
 * `shell:` prefix keeps them apart from the core's snake-case command names.
 */
export const SHELL_COMMANDS = {
  /**
   * Args `{multiple: boolean, directory: boolean, title?: string, filters?: {name, patterns}[]}`; answers the chosen
   * path (a list of paths with `multiple`), or null when dismissed.
   */
  openFileDialog: "shell:open_file_dialog",
  /** Args `{url: string}`; opens the URL with the system's default handler, answers null. */
  openUrl: "shell:open_url",
  /** No args; answers the running application's version text. */
  appVersion: "shell:app_version",
  /** No args; answers the application's name. */
  appName: "shell:app_name",
  /**
   * No args; answers what the program was started to show (`OpenRequest`) once, or null. The window's "open" event
   * says when a later start has left one.
   */
  takeOpenRequest: "shell:take_open_request",
  /**
   * No args; answers the desktop's look (`DesktopAppearance`). The window's "appearance" event says when it has
   * changed, with the new answer.
   */
  desktopAppearance: "shell:desktop_appearance",
  /** Args `{scheme: "light" | "dark"}`; the window's title bar, menus and file dialogs take that scheme. */
  setColorScheme: "shell:set_color_scheme",
} as const;

/**
 * A channel created by the page and passed as an argument value of `invoke`. The shell serialises it as
 * `{"__channel": id}` and calls `onmessage` with each message, in order, one at a time, until the call ends.
 */
export interface BridgeChannel<T = unknown> {
  readonly id: number;
  onmessage: (message: T) => void;
}

/** Operating-system facts placed in the page by the shell before any page script runs. */
export interface OsFacts {
  /** "linux" on this build. */
  readonly platform: string;
  /** "x86_64" on 64-bit x86. */
  readonly arch: string;
  /** "unix" on this build. */
  readonly family: string;
  /** The line ending, "\n" on this build. */
  readonly eol: string;
  /**
   * The desktop session's language when it is one of the page's locales, as the shell reads the session's language
   * names (LANGUAGE, LC_ALL, LC_MESSAGES, LANG); null otherwise. A first start takes it until the user chooses.
   */
  readonly locale: string | null;
}

/** The four drag-and-drop events of the window. */
export type DragDropEventType = "enter" | "over" | "drop" | "leave";

export const DRAG_DROP_EVENT_TYPES: readonly DragDropEventType[] = ["enter", "over", "drop", "leave"];

/** One drag-and-drop event as the shell reports it to a listener. */
export interface DragDropEvent {
  /** One of the four event types; anything else is treated like "leave". */
  readonly type: string;
  /** Absolute file-system paths; present with "enter" and "drop". */
  readonly paths?: readonly string[];
  /** Pointer position in physical pixels; present with "enter", "over" and "drop". */
  readonly position?: { readonly x: number; readonly y: number };
}

export type DragDropListener = (event: DragDropEvent) => void;

/** The window event that says an open request is waiting (`SHELL_COMMANDS.takeOpenRequest`). */
export const OPEN_EVENT_TYPE = "open";

/** The window event that says the desktop's look has changed; its payload is the new `DesktopAppearance`. */
export const APPEARANCE_EVENT_TYPE = "appearance";

/** Every window event a listener can be registered for. */
export type WindowEventType = DragDropEventType | typeof OPEN_EVENT_TYPE | typeof APPEARANCE_EVENT_TYPE;

/** A font of the desktop: its families, the first one wanted, and for the interface font its size. */
export interface DesktopFont {
  readonly families: readonly string[];
  /** The size in points (1/72 inch). */
  readonly points?: number;
}

/** How the desktop looks: the colour scheme it prefers, its interface font (null when unknown) and its monospace one. */
export interface DesktopAppearance {
  readonly colorScheme: "light" | "dark";
  readonly interfaceFont: DesktopFont | null;
  readonly monospaceFont: DesktopFont;
}

/** What the program was started to show: `tarnwick FILE`, `tarnwick --text`, or a later start of either. */
export interface OpenRequest {
  /** "file", "text" or "checksums"; a FILE that is a checksum list, or a folder, comes with "checksums". */
  readonly page: string;
  /** "create" for a folder: the Checksums page's Create tab, with the folder chosen. */
  readonly tab?: "create";
  /** The file, list or folder, in the form paths travel in; absent when only a page was asked for. */
  readonly path?: string;
  /**
   * Why the file cannot be opened, in the core's words ("Failed to open file: ..."), for the File page to say; with
   * the error's code and values beside it (`CoreText`), for the page to say it in the user's language.
   */
  readonly error?: string;
  readonly errorCode?: string;
  readonly errorParams?: Readonly<Record<string, string>>;
}

/** The name of the errors a failed `invoke` rejects with. */
export const CALL_FAILURE_NAME = "CallFailure";

/**
 * How `invoke` fails: an Error whose message is the error text of the core or the shell, unchanged, and whose
 * `String()` is that text alone. An engine error (docs/commands.md, Errors) carries its code and the values of its
 * text, every one a string; other failures carry neither.
 */
export interface CallFailure extends Error {
  readonly name: typeof CALL_FAILURE_NAME;
  readonly code?: string;
  readonly params?: Readonly<Record<string, string>>;
}

export interface TarnwickBridge {
  /**
   * Calls a core command or a reserved shell facility. Resolves with the JSON result; rejects with a `CallFailure`
   * carrying the error text unchanged. Any other name is refused with an error.
   */
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  readonly os: OsFacts;
  /**
   * Registers a listener for one drag-and-drop event type, for the open event (whose listeners take no event) or for
   * the appearance event (whose listeners take the new `DesktopAppearance`).
   */
  listen(type: WindowEventType, listener: DragDropListener): void;
  /** Removes a listener registered with `listen`. */
  unlisten(type: WindowEventType, listener: DragDropListener): void;
}

declare global {
  interface Window {
    [BRIDGE_GLOBAL]?: TarnwickBridge;
  }
}
