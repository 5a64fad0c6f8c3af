import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { errorText } from "../commands/errorText";
import { installFakeBridge, removeBridge, type FakeBridge } from "../test-utils";
import { UPDATE_TIMEOUT_MS } from "./constants";
import { fetchUpdateInfo, UnreachableServerError } from "./fetchUpdateInfo";

// The stand-in release server and product identifier that vite.config.ts gives the tests.
const ENDPOINT = "https://releases.example.test/api/v1/version/00000000-0000-4000-8000-000000000000";
const DOWNLOAD = "https://releases.example.com/tarnwick-3.1.0.tar.gz";
const INFO = "https://releases.example.com/tarnwick/3.1.0";
const LINUX_BUILD = { name: "linux", arch: "x64", downloadUrl: DOWNLOAD, infoUrl: INFO };

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge();
  bridge.respond("shell:app_version", () => "3.0.0");
});
afterEach(() => {
  removeBridge();
  vi.useRealTimers();
});

function answering(body: string, init?: ResponseInit) {
  return vi.fn<typeof fetch>(async () => new Response(body, init));
}

function serving(document: unknown) {
  return answering(JSON.stringify(document), { status: 200 });
}

const never = () => new Promise<never>(() => {});

describe("the outcome", () => {
  it.each<[string, unknown, object]>([
    [
      "a newer version with a build for linux on x86_64",
      { semver: "3.1.0", platforms: [LINUX_BUILD] },
      { updateAvailable: true, platformSupported: true, downloadUrl: DOWNLOAD, infoUrl: INFO, version: "3.1.0" },
    ],
    [
      "the version trimmed and taken as text, the links in standard form",
      { semver: 4, platforms: [{ ...LINUX_BUILD, downloadUrl: " https://releases.example.com ", infoUrl: null }] },
      {
        updateAvailable: true,
        platformSupported: true,
        downloadUrl: "https://releases.example.com/",
        infoUrl: null,
        version: "4",
      },
    ],
    [
      "the running version",
      { semver: " 3.0.0 ", platforms: [LINUX_BUILD] },
      { updateAvailable: false, platformSupported: true, downloadUrl: null, infoUrl: null, version: "3.0.0" },
    ],
    [
      "an older version",
      { semver: "2.9.9", platforms: [LINUX_BUILD] },
      { updateAvailable: false, platformSupported: true, downloadUrl: null, infoUrl: null, version: "2.9.9" },
    ],
    [
      "no semver: the running version stands",
      { platforms: [LINUX_BUILD] },
      { updateAvailable: false, platformSupported: true, downloadUrl: null, infoUrl: null, version: "3.0.0" },
    ],
    [
      "a semver of null",
      { semver: null },
      { updateAvailable: false, platformSupported: true, downloadUrl: null, infoUrl: null, version: "3.0.0" },
    ],
    [
      "a document that is not an object",
      null,
      { updateAvailable: false, platformSupported: true, downloadUrl: null, infoUrl: null, version: "3.0.0" },
    ],
    [
      "a newer version built only for Windows",
      { semver: "3.1.0", platforms: [{ ...LINUX_BUILD, name: "windows" }] },
      { updateAvailable: false, platformSupported: false, downloadUrl: null, infoUrl: null, version: "3.1.0" },
    ],
    [
      "a newer version whose linux build has only ftp and relative links",
      { semver: "3.1.0", platforms: [{ ...LINUX_BUILD, downloadUrl: "ftp://example.com/t.tgz", infoUrl: "/notes" }] },
      { updateAvailable: false, platformSupported: false, downloadUrl: null, infoUrl: null, version: "3.1.0" },
    ],
    [
      "a newer version without a platform list",
      { semver: "3.1.0" },
      { updateAvailable: false, platformSupported: false, downloadUrl: null, infoUrl: null, version: "3.1.0" },
    ],
  ])("%s", async (_case, document, expected) => {
    const fetchImpl = serving(document);
    await expect(fetchUpdateInfo({ fetchImpl })).resolves.toEqual(expected);
    expect(fetchImpl).toHaveBeenCalledTimes(1);
    expect(fetchImpl.mock.calls[0][0]).toBe(ENDPOINT);
    expect(fetchImpl.mock.calls[0][1]?.method).toBe("GET");
  });

  it("uses the web view's fetch by default", async () => {
    const webViewFetch = vi.spyOn(window, "fetch").mockImplementation(serving({ semver: "3.0.0" }));
    await expect(fetchUpdateInfo()).resolves.toMatchObject({ updateAvailable: false });
    expect(webViewFetch).toHaveBeenCalledWith(ENDPOINT, expect.objectContaining({ method: "GET" }));
  });
});

describe("the running version", () => {
  it.each([
    ["the version query fails", () => Promise.reject("no version")],
    ["the version query answers nothing", () => Promise.resolve(undefined)],
    ["the version query answers an empty text", () => Promise.resolve("")],
  ])("is 3.0.0 when %s", async (_case, answer) => {
    bridge.respond("shell:app_version", answer);
    await expect(fetchUpdateInfo({ fetchImpl: serving({ semver: "3.0.0" }) })).resolves.toMatchObject({
      updateAvailable: false,
      version: "3.0.0",
    });
    await expect(
      fetchUpdateInfo({ fetchImpl: serving({ semver: "3.0.0.1", platforms: [LINUX_BUILD] }) }),
    ).resolves.toMatchObject({ updateAvailable: true, version: "3.0.0.1" });
  });

  it("comes from the options when given", async () => {
    const getVersion = vi.fn(async () => "3.2.0");
    await expect(fetchUpdateInfo({ getVersion, fetchImpl: serving({ semver: "3.1.0" }) })).resolves.toMatchObject({
      updateAvailable: false,
    });
    expect(getVersion).toHaveBeenCalledTimes(1);
  });
});

it("reports no build when the platform or architecture cannot be read", async () => {
  const fetchImpl = serving({ semver: "3.1.0", platforms: [LINUX_BUILD] });
  const failing = () => Promise.reject(new Error("no facts"));
  await expect(fetchUpdateInfo({ fetchImpl, getPlatform: failing })).resolves.toMatchObject({ platformSupported: false });
  await expect(fetchUpdateInfo({ fetchImpl, getArch: failing })).resolves.toMatchObject({ platformSupported: false });
  await expect(fetchUpdateInfo({ fetchImpl, getArch: async () => "arm64" })).resolves.toMatchObject({
    platformSupported: false,
  });
});

describe("failures", () => {
  it.each<[string, typeof fetch, string]>([
    ["a status without status text", answering("", { status: 503 }), "Error: HTTP 503"],
    ["a status with status text", answering("", { status: 404, statusText: "Not Found" }), "Error: Not Found"],
    ["a redirect status that was not followed", answering("", { status: 302 }), "Error: HTTP 302"],
  ])("%s", async (_case, fetchImpl, shown) => {
    const failure = await fetchUpdateInfo({ fetchImpl }).catch((caught: unknown) => caught);
    expect(errorText(failure)).toBe(shown);
  });

  it("says a server it could not reach is unreachable, keeping the web view's failure as the cause", async () => {
    const network = new TypeError("Load failed");
    const failure = await fetchUpdateInfo({ fetchImpl: () => Promise.reject(network) }).catch((caught: unknown) => caught);
    expect(failure).toBeInstanceOf(UnreachableServerError);
    expect((failure as Error).cause).toBe(network);
  });

  it("fails on a body that is not JSON", async () => {
    await expect(fetchUpdateInfo({ fetchImpl: answering("<html>maintenance</html>") })).rejects.toThrow(SyntaxError);
  });
});

describe("the time limit and the caller's abort", () => {
  beforeEach(() => {
    // Only the timer functions: the Response body is read through other scheduling the test must not stop.
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  });

  it("fails with a TimeoutError after 10 000 ms when the server never answers, and aborts the request", async () => {
    const fetchImpl = vi.fn<typeof fetch>(never);
    let failure: unknown = null;
    fetchUpdateInfo({ fetchImpl }).catch((caught: unknown) => {
      failure = caught;
    });
    await vi.advanceTimersByTimeAsync(UPDATE_TIMEOUT_MS - 1);
    expect(failure).toBeNull();
    await vi.advanceTimersByTimeAsync(1);
    expect(failure).toMatchObject({ name: "TimeoutError", message: "The operation timed out." });
    expect(errorText(failure)).toBe("TimeoutError: The operation timed out.");
    expect(fetchImpl.mock.calls[0][1]?.signal?.aborted).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("times out also while the version query hangs", async () => {
    bridge.respond("shell:app_version", never);
    const check = fetchUpdateInfo({ fetchImpl: serving({ semver: "3.1.0" }) });
    const outcome = expect(check).rejects.toMatchObject({ name: "TimeoutError" });
    await vi.advanceTimersByTimeAsync(UPDATE_TIMEOUT_MS);
    await outcome;
  });

  it("fails with the caller's reason when the caller aborts, and aborts the request", async () => {
    const fetchImpl = vi.fn<typeof fetch>(never);
    const controller = new AbortController();
    const check = fetchUpdateInfo({ fetchImpl, signal: controller.signal });
    await vi.advanceTimersByTimeAsync(0);
    controller.abort();
    await expect(check).rejects.toMatchObject({ name: "AbortError" });
    expect(fetchImpl.mock.calls[0][1]?.signal?.aborted).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });

  it("sends nothing when the caller's signal has already fired", async () => {
    const fetchImpl = vi.fn<typeof fetch>(never);
    await expect(fetchUpdateInfo({ fetchImpl, signal: AbortSignal.abort() })).rejects.toMatchObject({
      name: "AbortError",
    });
    expect(fetchImpl).not.toHaveBeenCalled();
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each<[string, typeof fetch]>([
    ["an answer", serving({ semver: "3.1.0", platforms: [LINUX_BUILD] })],
    ["a status failure", answering("", { status: 500 })],
    ["a body that is not JSON", answering("{")],
    ["a network failure", () => Promise.reject(new TypeError("Load failed"))],
  ])("releases the timer after %s", async (_case, fetchImpl) => {
    await fetchUpdateInfo({ fetchImpl }).catch(() => {});
    expect(vi.getTimerCount()).toBe(0);
  });
});
