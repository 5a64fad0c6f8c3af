import * as client from "../commands/client";
import { ENGLISH_MESSAGES } from "../i18n";
import { FALLBACK_VERSION, UPDATE_ENDPOINT, UPDATE_TIMEOUT_MS } from "./constants";
import { selectPlatformEntry, toHttpUrl } from "./platformEntry";
import { isNewerVersion } from "./version";

/** The outcome of one check. */
export interface UpdateInfo {
  updateAvailable: boolean;
  /** False when the newer version has no build for this platform. */
  platformSupported: boolean;
  downloadUrl: string | null;
  infoUrl: string | null;
  version: string;
}

export interface FetchUpdateInfoOptions {
  /** @default the command client's `getVersion` */
  getVersion?: () => Promise<string>;
  /** @default the command client's `getPlatform` */
  getPlatform?: () => Promise<string>;
  /** @default the command client's `getArch` */
  getArch?: () => Promise<string>;
  /** @default the web view's `fetch` */
  fetchImpl?: typeof fetch;
  /** Abandons the check when it fires. */
  signal?: AbortSignal;
  /** The message of the TimeoutError, in the language shown. @default "The operation timed out." */
  timeoutMessage?: string;
}

async function textOr(query: () => Promise<string>, fallback: string): Promise<string> {
  try {
    const answer = await query();
    // The shell answers an unanswered query with undefined: that tells no more than a failure.
    return typeof answer === "string" && answer.trim() !== "" ? answer : fallback;
  } catch {
    return fallback;
  }
}

/** Settles like `work`, or rejects with the signal's reason as soon as it fires, whatever `work` is waiting for. */
function untilAborted<T>(work: Promise<T>, signal: AbortSignal): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const onAbort = () => reject(signal.reason);
    signal.addEventListener("abort", onAbort, { once: true });
    work.then(resolve, reject).finally(() => signal.removeEventListener("abort", onAbort));
  });
}

function noUpdate(version: string, platformSupported: boolean): UpdateInfo {
  return { updateAvailable: false, platformSupported, downloadUrl: null, infoUrl: null, version };
}

/** The release server could not be reached at all: no network, no such host, a refused connection. */
export class UnreachableServerError extends Error {
  constructor(options?: ErrorOptions) {
    super("Could not reach the update server", options);
    this.name = "UnreachableServerError";
  }
}

/** The request, with the web view's failure to reach the server (a TypeError, "Load failed") said as such. */
async function request(fetchImpl: typeof fetch, signal: AbortSignal): Promise<Response> {
  try {
    return await fetchImpl(UPDATE_ENDPOINT, { method: "GET", signal });
  } catch (failure) {
    if (failure instanceof TypeError && !signal.aborted) throw new UnreachableServerError({ cause: failure });
    throw failure;
  }
}

async function check(
  { getVersion, getPlatform, getArch, fetchImpl }: Required<Omit<FetchUpdateInfoOptions, "signal" | "timeoutMessage">>,
  signal: AbortSignal,
): Promise<UpdateInfo> {
  const [running, response] = await Promise.all([
    textOr(getVersion, FALLBACK_VERSION),
    request(fetchImpl, signal),
  ]);
  if (!response.ok) throw new Error(response.statusText || `HTTP ${response.status}`);
  const body: unknown = await response.json();
  const document = typeof body === "object" && body !== null ? (body as Record<string, unknown>) : {};
  const latest = document.semver == null ? "" : String(document.semver).trim();
  if (latest === "" || !isNewerVersion(running, latest)) return noUpdate(latest || running, true);

  const [platform, arch] = await Promise.all([textOr(getPlatform, ""), textOr(getArch, "")]);
  const entry = selectPlatformEntry(document.platforms, platform, arch);
  const downloadUrl = entry ? toHttpUrl(entry.downloadUrl) : null;
  const infoUrl = entry ? toHttpUrl(entry.infoUrl) : null;
  if (downloadUrl === null && infoUrl === null) return noUpdate(latest, false);
  return { updateAvailable: true, platformSupported: true, downloadUrl, infoUrl, version: latest };
}

/**
 * Asks the release server for the newest version and picks this platform's build. Fails on a network failure
 * (`UnreachableServerError`), an
 * HTTP status outside 2xx (with the status text, or "HTTP <code>"), a body that is not JSON, the caller's abort, or a
 * TimeoutError after `UPDATE_TIMEOUT_MS`.
 */
export async function fetchUpdateInfo({
  getVersion = client.getVersion,
  getPlatform = client.getPlatform,
  getArch = client.getArch,
  fetchImpl = (input, init) => window.fetch(input, init),
  signal,
  timeoutMessage = ENGLISH_MESSAGES.updateTimedOut,
}: FetchUpdateInfoOptions = {}): Promise<UpdateInfo> {
  signal?.throwIfAborted();
  const controller = new AbortController();
  const timer = setTimeout(
    () => controller.abort(new DOMException(timeoutMessage, "TimeoutError")),
    UPDATE_TIMEOUT_MS,
  );
  const onCallerAbort = () => controller.abort(signal?.reason);
  signal?.addEventListener("abort", onCallerAbort, { once: true });
  try {
    return await untilAborted(check({ getVersion, getPlatform, getArch, fetchImpl }, controller.signal), controller.signal);
  } finally {
    clearTimeout(timer);
    signal?.removeEventListener("abort", onCallerAbort);
  }
}
