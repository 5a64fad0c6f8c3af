/**
 * The command client: the only module that touches the shell's bridge object. Each operation wraps one core command
 * or shell facility; none keeps state beyond the counter that names progress channels.
 */
import {
  APPEARANCE_EVENT_TYPE,
  BRIDGE_GLOBAL,
  DRAG_DROP_EVENT_TYPES,
  OPEN_EVENT_TYPE,
  SHELL_COMMANDS,
  type BridgeChannel,
  type DesktopAppearance,
  type DesktopFont,
  type DragDropEventType,
  type DragDropListener,
  type OpenRequest,
  type TarnwickBridge,
} from "./bridge";
import type {
  AlgorithmKey,
  ChecksumListAnswer,
  ChecksumListStyle,
  CreateAnswer,
  CreateProgressMessage,
  ExpectedHashAnswer,
  FileHashAnswer,
  FileHashProgress,
  HashOptions,
  HashResult,
  HeldListReport,
  KeyImportAnswer,
  RowRequest,
  RowsAnswer,
  SignatureCheckAnswer,
  SigningKeyAnswer,
  TextHashAnswer,
  VerificationReport,
  VerifyAnswer,
  VerifyProgressMessage,
} from "./types";

export const EXPORT_FORMATS = ["csv", "json", "html", "txt"] as const;
export type ExportFormat = (typeof EXPORT_FORMATS)[number];

export function isExportFormat(value: unknown): value is ExportFormat {
  return (EXPORT_FORMATS as readonly unknown[]).includes(value);
}

function bridge(): TarnwickBridge {
  const found = window[BRIDGE_GLOBAL];
  if (!found) throw new Error("The Tarnwick shell bridge is not available");
  return found;
}

// Read on every call rather than once at load, so the bridge defined by the shell (or a test) is always the one used.
async function invoke<T>(command: string, args?: Record<string, unknown>): Promise<T> {
  return (await bridge().invoke(command, args)) as T;
}

let lastChannelId = 0;

function createChannel<T>(onmessage: (message: T) => void): BridgeChannel<T> {
  lastChannelId += 1;
  return { id: lastChannelId, onmessage };
}

/** Hashes a file; progress messages of this call alone reach `onProgress`. */
export function calculateFileHash(
  filePath: string,
  options: HashOptions,
  onProgress: ((progress: FileHashProgress) => void) | undefined,
  calcId: number,
): Promise<FileHashAnswer> {
  const channel = createChannel<FileHashProgress>((progress) => onProgress?.(progress));
  return invoke("calculate_file_hash", { filePath, options, calcId, onProgress: channel });
}

/** Asks the core to cancel a file calculation; without an id, `calcId` travels as null. */
export function cancelFileHash(calcId?: number): Promise<unknown> {
  return invoke("cancel_file_hash", { calcId: calcId ?? null });
}

export function calculateTextHash(text: string, options: HashOptions, calcId: number): Promise<TextHashAnswer> {
  return invoke("calculate_text_hash", { text, options, calcId });
}

export function cancelTextHash(calcId?: number): Promise<unknown> {
  return invoke("cancel_text_hash", { calcId: calcId ?? null });
}

/**
 * What a signature is checked with besides the user's keyring: the pinned keys (fingerprints and key ids, at least one
 * of which must have made a good signature), and a key file the user chose for this check.
 */
export interface SigningKeys {
  pinned: readonly string[];
  keyPath?: string | null;
}

const NO_SIGNING_KEYS: SigningKeys = { pinned: [] };

// Without pins or a key file the arguments stay as they were: the core then accepts any key of the keyring.
function signingArgs({ pinned, keyPath }: SigningKeys) {
  return { ...(pinned.length > 0 ? { pinned } : {}), ...(keyPath ? { keyPath } : {}) };
}

/**
 * Reads a checksum list for display: what it is, its unreadable lines and the check of its signature; the core holds
 * its entries. `keepResults`: the list is read again to check its signature anew, and keeps the results the core holds
 * for it while it names the same entries.
 */
export function readChecksumList(
  listPath: string,
  keys: SigningKeys = NO_SIGNING_KEYS,
  keepResults = false,
): Promise<ChecksumListAnswer> {
  return invoke("read_checksum_list", { listPath, ...signingArgs(keys), ...(keepResults ? { keepResults } : {}) });
}

/** Verifies every entry of a list; progress messages of this call alone reach `onProgress`. */
export function verifyChecksumList(
  listPath: string,
  calcId: number,
  onProgress: (message: VerifyProgressMessage) => void,
  keys: SigningKeys = NO_SIGNING_KEYS,
  listId?: number,
): Promise<VerifyAnswer> {
  return invoke("verify_checksum_list", {
    listPath,
    calcId,
    onProgress: createChannel(onProgress),
    ...signingArgs(keys),
    // The list the page shows: the core verifies it, or refuses when the file has changed since.
    ...(listId === undefined ? {} : { listId }),
  });
}

/** Rows of the list the core holds, in the order the table shows them. */
export function checksumListRows(listId: number, request: RowRequest): Promise<RowsAnswer> {
  return invoke("checksum_list_rows", { listId, ...request });
}

/** Lets the core forget the list it holds for the page. */
export function closeChecksumList(): Promise<unknown> {
  return invoke("close_checksum_list");
}

/** Checks the signature the file carries or the one beside it; null when there is none. */
export function checkSignature(path: string, keys: SigningKeys): Promise<SignatureCheckAnswer> {
  return invoke("check_signature", { path, ...signingArgs(keys) });
}

/** Describes the keys of a key file; nothing is imported. */
export function readSigningKey(keyPath: string): Promise<SigningKeyAnswer> {
  return invoke("read_signing_key", { keyPath });
}

/** Imports the keys of a key file into the user's keyring, when they are exactly `fingerprints`: those agreed to. */
export function importSigningKey(keyPath: string, fingerprints: readonly string[]): Promise<KeyImportAnswer> {
  return invoke("import_signing_key", { keyPath, fingerprints });
}

/**
 * Hashes the files and folders with one algorithm, then lets the user save the list in the core's save dialog, titled
 * `dialogTitle`.
 */
export function createChecksumList(
  paths: readonly string[],
  algorithm: AlgorithmKey,
  style: ChecksumListStyle,
  calcId: number,
  onProgress: (message: CreateProgressMessage) => void,
  dialogTitle: string,
): Promise<CreateAnswer> {
  return invoke("create_checksum_list", {
    paths,
    algorithm,
    style,
    calcId,
    onProgress: createChannel(onProgress),
    dialogTitle,
  });
}

/** Stops the verification or creation `calcId`; its own answer still ends it. */
export function cancelChecksumList(calcId?: number): Promise<unknown> {
  return invoke("cancel_checksum_list", { calcId: calcId ?? null });
}

/** The hash a sidecar or list in the file's own folder expects for it, or null. */
export function findExpectedHash(filePath: string): Promise<ExpectedHashAnswer> {
  return invoke("find_expected_hash", { filePath });
}

/** "Tarnwick-Export-YYYY-MM-DD.<format>" from the local calendar date. */
export function defaultExportFileName(format: ExportFormat, now: Date): string {
  const month = String(now.getMonth() + 1).padStart(2, "0");
  const day = String(now.getDate()).padStart(2, "0");
  return `Tarnwick-Export-${now.getFullYear()}-${month}-${day}.${format}`;
}

/** Shows the save dialog, titled `dialogTitle`, and writes the file; a true answer means the file was written. */
export async function exportHashes(format: string, hashes: readonly HashResult[], dialogTitle: string): Promise<unknown> {
  if (!isExportFormat(format)) throw new Error(`Unsupported export format: ${format}`);
  const defaultFileName = defaultExportFileName(format, new Date());
  return invoke("export_hashes", { format, defaultFileName, hashes, dialogTitle });
}

/**
 * Shows the save dialog, titled `dialogTitle` and offering `defaultFileName`, and writes the verification report in
 * `format`; a true answer means the file was written.
 */
export async function exportVerificationReport(
  format: string,
  defaultFileName: string,
  report: VerificationReport | HeldListReport,
  dialogTitle: string,
): Promise<unknown> {
  if (!isExportFormat(format)) throw new Error(`Unsupported export format: ${format}`);
  return invoke("export_verification_report", { format, defaultFileName, report, dialogTitle });
}

export async function openHelpDocumentation(): Promise<void> {
  await invoke("open_help_documentation");
}

/** Whether the program runs as a Flatpak; false also when the command fails. */
export async function detectFlatpak(): Promise<boolean> {
  try {
    return Boolean(await invoke("is_flatpak"));
  } catch {
    return false;
  }
}

/**
 * Whether a package manager updates the program (Flatpak's, or a distribution's for a build made for its package),
 * which then offers no update check of its own; false also when the command fails.
 */
export async function detectPackagedUpdates(): Promise<boolean> {
  try {
    return Boolean(await invoke("updates_by_package_manager"));
  } catch {
    return false;
  }
}

/** One entry of the open dialog's type menu: its name and the glob patterns of the files it shows. */
export interface FileDialogFilter {
  name: string;
  patterns: readonly string[];
}

function dialogArgs(
  multiple: boolean,
  directory: boolean,
  title: string,
  filters: readonly FileDialogFilter[] | undefined,
) {
  // Without filters the arguments stay exactly {multiple, directory, title}: the dialog then shows every file.
  const args = { multiple, directory, title };
  return filters === undefined || filters.length === 0 ? args : { ...args, filters };
}

function isPath(value: unknown): value is string {
  return typeof value === "string" && value !== "";
}

/**
 * The file chosen in the open dialog titled `title`, or null when it was dismissed; `filters` fill the dialog's type
 * menu.
 */
export async function selectFile(title: string, filters?: readonly FileDialogFilter[]): Promise<string | null> {
  const chosen = await invoke(SHELL_COMMANDS.openFileDialog, dialogArgs(false, false, title, filters));
  return isPath(chosen) ? chosen : null;
}

/** The files, or with `directory` the folders, chosen in the open dialog titled `title`; empty when it was dismissed. */
export async function selectPaths(directory: boolean, title: string): Promise<string[]> {
  const chosen = await invoke(SHELL_COMMANDS.openFileDialog, dialogArgs(true, directory, title, undefined));
  if (isPath(chosen)) return [chosen];
  return Array.isArray(chosen) ? chosen.filter(isPath) : [];
}

export async function openUrl(url: string): Promise<void> {
  await invoke(SHELL_COMMANDS.openUrl, { url });
}

export function getVersion(): Promise<string> {
  return invoke(SHELL_COMMANDS.appVersion);
}

export async function getPlatform(): Promise<string> {
  return bridge().os.platform;
}

export async function getArch(): Promise<string> {
  return bridge().os.arch;
}

/**
 * The desktop session's language when it is one of the page's locales, as the shell tells it among the OS facts;
 * null when it is none of them or there is no shell.
 */
export function getSessionLocale(): string | null {
  return window[BRIDGE_GLOBAL]?.os.locale ?? null;
}

/**
 * Subscribes `handler` to the window's four drag-and-drop events. Yields the operation that removes all four
 * subscriptions; a failure to subscribe leaves none behind.
 */
export async function subscribeDragDrop(handler: DragDropListener): Promise<() => void> {
  const target = bridge();
  const subscribed: DragDropEventType[] = [];
  const unsubscribe = () => {
    for (const type of subscribed.splice(0)) target.unlisten(type, handler);
  };
  try {
    for (const type of DRAG_DROP_EVENT_TYPES) {
      target.listen(type, handler);
      subscribed.push(type);
    }
  } catch (failure) {
    unsubscribe();
    throw failure;
  }
  return unsubscribe;
}

const OPEN_REQUEST_PAGES: readonly string[] = ["file", "text", "checksums"];

function isOpenRequest(value: unknown): value is OpenRequest {
  if (value === null || typeof value !== "object") return false;
  const { page, tab, path, error } = value as Record<string, unknown>;
  return (
    typeof page === "string" &&
    OPEN_REQUEST_PAGES.includes(page) &&
    (tab === undefined || tab === "create") &&
    (path === undefined || typeof path === "string") &&
    (error === undefined || typeof error === "string")
  );
}

/** What the program was started to show, taken once; null when nothing is waiting (or the answer is unreadable). */
export async function takeOpenRequest(): Promise<OpenRequest | null> {
  const answer = await invoke<unknown>(SHELL_COMMANDS.takeOpenRequest);
  return isOpenRequest(answer) ? answer : null;
}

/** Calls `handler` whenever a later start of the program leaves an open request; yields the operation that stops it. */
export async function subscribeOpenRequests(handler: () => void): Promise<() => void> {
  const target = bridge();
  target.listen(OPEN_EVENT_TYPE, handler);
  return () => target.unlisten(OPEN_EVENT_TYPE, handler);
}

function isFont(value: unknown): value is DesktopFont {
  if (value === null || typeof value !== "object") return false;
  const { families, points } = value as Record<string, unknown>;
  return (
    Array.isArray(families) &&
    families.every((family) => typeof family === "string") &&
    (points === undefined || (typeof points === "number" && Number.isFinite(points) && points > 0))
  );
}

function isAppearance(value: unknown): value is DesktopAppearance {
  if (value === null || typeof value !== "object") return false;
  const { colorScheme, interfaceFont, monospaceFont } = value as Record<string, unknown>;
  return (
    (colorScheme === "light" || colorScheme === "dark") &&
    (interfaceFont === null || isFont(interfaceFont)) &&
    isFont(monospaceFont)
  );
}

/** How the desktop looks; null when the shell cannot tell (or its answer is unreadable). */
export async function getDesktopAppearance(): Promise<DesktopAppearance | null> {
  const answer = await invoke<unknown>(SHELL_COMMANDS.desktopAppearance);
  return isAppearance(answer) ? answer : null;
}

/** Calls `handler` with the desktop's new look each time it changes; yields the operation that stops it. */
export async function subscribeDesktopAppearance(handler: (appearance: DesktopAppearance) => void): Promise<() => void> {
  const target = bridge();
  const listener = (payload: unknown) => {
    if (isAppearance(payload)) handler(payload);
  };
  target.listen(APPEARANCE_EVENT_TYPE, listener);
  return () => target.unlisten(APPEARANCE_EVENT_TYPE, listener);
}

/** Gives the window's title bar, menus and file dialogs the page's colour scheme. */
export async function setWindowColorScheme(scheme: "light" | "dark"): Promise<void> {
  await invoke(SHELL_COMMANDS.setColorScheme, { scheme });
}
