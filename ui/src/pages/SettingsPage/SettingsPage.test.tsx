import { act, fireEvent, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import { AppHeader } from "../../components/AppHeader";
import {
  answerStartupQueries,
  deferred,
  installFakeBridge,
  removeBridge,
  renderInApp,
  type FakeBridge,
} from "../../test-utils";
import { UPDATE_TIMEOUT_MS } from "../../update";
import { SettingsPage } from "./SettingsPage";

// The toolkit's colour-scheme store keeps the chosen scheme under this key.
const SCHEME_KEY = "mantine-color-scheme-value";

let bridge: FakeBridge;
let fetchSpy: MockInstance<typeof fetch>;

function serving(document: unknown) {
  return async () => new Response(JSON.stringify(document), { status: 200 });
}

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
  bridge.respond("shell:app_version", () => "3.0.0");
  fetchSpy = vi.spyOn(window, "fetch").mockImplementation(serving({ semver: "3.0.0" }));
});
afterEach(() => {
  removeBridge();
  vi.useRealTimers();
  document.documentElement.lang = "en";
});

async function renderPage() {
  const view = renderInApp(<SettingsPage />, { route: "/settings" });
  await act(async () => {});
  return view;
}

/** The label of a check box, without the description some boxes have under it. */
function checkboxLabel(box: HTMLElement): string {
  return box.closest(".mantine-Checkbox-root")?.querySelector(".mantine-Checkbox-label")?.textContent ?? "";
}

function lastRowButtons() {
  const reset = screen.getByRole("button", { name: "Reset" });
  return within(reset.parentElement as HTMLElement)
    .getAllByRole("button")
    .map((button) => button.textContent);
}

it("shows its blocks in order, with the algorithm groups and one check box per algorithm", async () => {
  await renderPage();
  expect(screen.getAllByRole("heading", { level: 4 }).map((heading) => heading.textContent)).toEqual([
    "General",
    "Cryptography",
    "Cyclic redundancy check",
    "Non-cryptographic",
    "Pinned signing keys",
    "Theme",
  ]);
  for (const caption of ["SHA-2", "SHA-3", "BLAKE", "Legacy"]) expect(screen.getByText(caption)).toBeInTheDocument();
  const labels = screen.getAllByRole("checkbox").map((box) => checkboxLabel(box));
  expect(labels.slice(0, 7)).toEqual([
    "Automatically check for updates",
    "Enable drag-and-drop",
    "Show theme button in header",
    "Show language button in header",
    "Show page headers",
    "Uppercase hashes",
    "Hash line ends as CRLF",
  ]);
  expect(labels.slice(7)).toEqual([
    "SHA-224",
    "SHA-256",
    "SHA-384",
    "SHA-512",
    "SHA3-256",
    "SHA3-512",
    "BLAKE2b-512",
    "BLAKE2s-256",
    "BLAKE3",
    "MD4",
    "MD5",
    "SHA-1",
    "RIPEMD-160",
    "Quick verify",
    "CRC1",
    "CRC8",
    "CRC16",
    "CRC24",
    "CRC32",
    "XXH3-64",
  ]);
  expect(screen.queryByText(/export/i)).not.toBeInTheDocument();
});

describe("the update features", () => {
  it.each<[string, () => unknown]>([
    ["in a Flatpak installation", () => true],
    ["while the Flatpak question has no answer", () => deferred().promise],
  ])("are absent %s: the Reset button stands alone", async (_case, answer) => {
    bridge.respond("is_flatpak", answer);
    await renderPage();
    expect(screen.queryByRole("checkbox", { name: "Automatically check for updates" })).not.toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Check for updates" })).not.toBeInTheDocument();
    expect(lastRowButtons()).toEqual(["Reset"]);
  });

  it("are absent in a build whose updates are a package manager's", async () => {
    bridge.respond("updates_by_package_manager", () => true);
    await renderPage();
    expect(screen.queryByRole("checkbox", { name: "Automatically check for updates" })).not.toBeInTheDocument();
    expect(lastRowButtons()).toEqual(["Reset"]);
  });

  it("are present otherwise, Check for updates at the left of Reset", async () => {
    await renderPage();
    expect(screen.getByRole("checkbox", { name: "Automatically check for updates" })).toBeChecked();
    expect(lastRowButtons()).toEqual(["Check for updates", "Reset"]);
  });
});

it.each([
  ["Automatically check for updates", "autoUpdate", "false"],
  ["Enable drag-and-drop", "canDragDrop", "false"],
  ["Show theme button in header", "showHeaderThemeButton", "false"],
  ["Show language button in header", "showHeaderLanguageButton", "false"],
  ["Show page headers", "showPageHeaders", "false"],
  ["Uppercase hashes", "uppercaseHashes", "true"],
  ["Quick verify", "quickVerify", "true"],
  ["Hash line ends as CRLF", "crlfLineEnds", "true"],
  ["SHA-256", "sha256", "false"],
  ["SHA3-512", "sha3512", "true"],
  ["CRC24", "crc24", "true"],
  ["XXH3-64", "xxh364", "true"],
])("%s stores %s as %s at once", async (label, key, stored) => {
  await renderPage();
  const box = screen.getByRole("checkbox", { name: label });
  await userEvent.click(box);
  expect(localStorage.getItem(key)).toBe(stored);
  expect((box as HTMLInputElement).checked).toBe(stored === "true");
});

it("switches the language to Nederlands and stores nl", async () => {
  await renderPage();
  await userEvent.click(screen.getByRole("combobox", { name: "Language" }));
  await userEvent.click(screen.getByRole("option", { name: "Nederlands" }));
  expect(localStorage.getItem("locale")).toBe("nl");
  expect(await screen.findByRole("heading", { level: 2, name: "Instellingen" })).toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Herstellen" })).toBeInTheDocument();
  expect(document.documentElement.lang).toBe("nl");
});

it("sets the colour scheme, and follows the header's theme button", async () => {
  renderInApp(
    <>
      <AppHeader navOpened={false} onToggleNav={() => {}} />
      <SettingsPage />
    </>,
  );
  await act(async () => {});
  await userEvent.click(screen.getByRole("radio", { name: "Dark" }));
  expect(localStorage.getItem(SCHEME_KEY)).toBe("dark");
  await userEvent.click(screen.getByRole("button", { name: "Theme style" }));
  expect(localStorage.getItem(SCHEME_KEY)).toBe("light");
  expect(screen.getByRole("radio", { name: "Light" })).toBeChecked();
});

describe("Reset", () => {
  // Every preference away from its default, in German.
  const CHANGED: Record<string, string> = {
    locale: "de",
    languageIndex: "3",
    autoUpdate: "false",
    canDragDrop: "false",
    showHeaderThemeButton: "false",
    showHeaderLanguageButton: "false",
    showPageHeaders: "false",
    uppercaseHashes: "true",
    exportFormat: "json",
    quickVerify: "true",
    crlfLineEnds: "true",
    sha256: "false",
    md5: "false",
    sha3256: "true",
    crc1: "true",
    crc32: "false",
    xxh364: "true",
    [SCHEME_KEY]: "dark",
  };

  beforeEach(() => {
    for (const [key, value] of Object.entries(CHANGED)) localStorage.setItem(key, value);
  });

  async function askToReset() {
    await renderPage();
    await userEvent.click(await screen.findByRole("button", { name: "Zurücksetzen" }));
    return screen.getByRole("dialog", { name: "Bestätigung" });
  }

  it("followed by No changes nothing", async () => {
    const dialog = await askToReset();
    const before = { ...localStorage };
    await userEvent.click(within(dialog).getByRole("button", { name: "Nein" }));
    expect({ ...localStorage }).toEqual(before);
    expect(screen.getByRole("checkbox", { name: "Hashes in Großbuchstaben" })).toBeChecked();
    expect(screen.getByRole("checkbox", { name: "Zeilenenden als CRLF hashen" })).toBeChecked();
    expect(screen.getByRole("radio", { name: "Dunkel" })).toBeChecked();
  });

  it("followed by Yes restores English, every default, the default algorithms and the automatic scheme", async () => {
    const dialog = await askToReset();
    await userEvent.click(within(dialog).getByRole("button", { name: "Ja" }));

    expect(Object.fromEntries(Object.keys(CHANGED).map((key) => [key, localStorage.getItem(key)]))).toEqual({
      locale: "en",
      languageIndex: null,
      autoUpdate: "true",
      canDragDrop: "true",
      showHeaderThemeButton: "true",
      showHeaderLanguageButton: "true",
      showPageHeaders: "true",
      uppercaseHashes: "false",
      exportFormat: "csv",
      quickVerify: "false",
      crlfLineEnds: "false",
      sha256: "true",
      md5: "true",
      sha3256: "false",
      crc1: "false",
      crc32: "true",
      xxh364: "false",
      [SCHEME_KEY]: "auto",
    });
    const off = [
      "Uppercase hashes",
      "Hash line ends as CRLF",
      "Quick verify",
      "SHA3-256",
      "SHA3-512",
      "CRC1",
      "CRC8",
      "CRC16",
      "CRC24",
      "XXH3-64",
    ];
    for (const box of screen.getAllByRole("checkbox")) {
      const label = checkboxLabel(box);
      expect({ label, checked: (box as HTMLInputElement).checked }).toEqual({ label, checked: !off.includes(label) });
    }
    expect(await screen.findByRole("heading", { level: 2, name: "Settings" })).toBeInTheDocument();
    expect(screen.getByRole("radio", { name: "System" })).toBeChecked();
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });
});

describe("Check for updates", () => {
  async function check() {
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Check for updates" }));
  }

  it("starts one check for two quick clicks", async () => {
    const answer = deferred<Response>();
    fetchSpy.mockImplementation(() => answer.promise);
    await renderPage();
    const button = screen.getByRole("button", { name: "Check for updates" });
    await userEvent.click(button);
    await userEvent.click(button);
    expect(fetchSpy).toHaveBeenCalledTimes(1);
    await act(async () => answer.resolve(new Response(JSON.stringify({ semver: "3.0.0" }))));
    expect(await screen.findByRole("dialog", { name: "No updates available" })).toBeInTheDocument();
  });

  it.each<[string, () => Promise<Response>, string, string]>([
    ["the version is current", serving({ semver: "3.0.0" }), "No updates available", "You are using the latest version of Tarnwick."],
    ["no build fits", serving({ semver: "3.1.0", platforms: [] }), "No build available", "No build is available for this platform."],
    ["the server fails", async () => new Response("", { status: 503 }), "An error occurred", "Error: HTTP 503"],
    ["the body is not JSON", async () => new Response("<html>"), "An error occurred", "SyntaxError"],
    [
      "an update is found",
      serving({ semver: "3.1.0", platforms: [{ name: "linux", arch: "amd64", downloadUrl: "https://example.com/t" }] }),
      "Update available",
      "Version 3.1.0 is now available.",
    ],
  ])("shows its outcome when %s, and closing clears it", async (_case, answer, title, text) => {
    fetchSpy.mockImplementation(answer);
    await check();
    const dialog = await screen.findByRole("dialog", { name: title });
    expect(dialog).toHaveTextContent(text);
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  });

  it("ignores the automatic-check setting", async () => {
    localStorage.setItem("autoUpdate", "false");
    await check();
    expect(fetchSpy).toHaveBeenCalledTimes(1);
  });

  it("shows a download that cannot be opened as an error", async () => {
    fetchSpy.mockImplementation(
      serving({ semver: "3.1.0", platforms: [{ name: "linux", arch: "x64", downloadUrl: "https://example.com/t" }] }),
    );
    bridge.respond("shell:open_url", () => Promise.reject("Operation not supported"));
    await check();
    await userEvent.click(within(await screen.findByRole("dialog")).getByRole("button", { name: "Download" }));
    // The offer may still be closing when the error dialog opens: wait for the error by its name.
    const dialog = await screen.findByRole("dialog", { name: "An error occurred" });
    expect(dialog).toHaveTextContent("Operation not supported");
  });

  it.each([
    { locale: "en", button: "Check for updates", title: "An error occurred", text: "TimeoutError: The operation timed out." },
    {
      locale: "de",
      button: "Nach Updates suchen",
      title: "Ein Fehler ist aufgetreten",
      text: "TimeoutError: Der Vorgang hat zu lange gedauert.",
    },
  ])("shows a time-out after 10 000 ms without an answer, in the language shown ($locale)", async (language) => {
    localStorage.setItem("locale", language.locale);
    fetchSpy.mockImplementation(() => deferred<Response>().promise);
    await renderPage();
    const checkButton = await screen.findByRole("button", { name: language.button });
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    fireEvent.click(checkButton);
    await act(async () => vi.advanceTimersByTimeAsync(UPDATE_TIMEOUT_MS - 1));
    expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(screen.getByRole("dialog", { name: language.title })).toHaveTextContent(language.text);
  });

  it.each([
    { locale: "en", button: "Check for updates", title: "An error occurred", text: "Could not reach the update server" },
    { locale: "de", button: "Nach Updates suchen", title: "Ein Fehler ist aufgetreten", text: "Der Update-Server ist nicht erreichbar" },
  ])("says an unreachable server in the language shown ($locale), not the web view's failure", async (language) => {
    localStorage.setItem("locale", language.locale);
    fetchSpy.mockImplementation(() => Promise.reject(new TypeError("Load failed")));
    await renderPage();
    await userEvent.click(await screen.findByRole("button", { name: language.button }));
    const dialog = await screen.findByRole("dialog", { name: language.title });
    expect(dialog).toHaveTextContent(language.text);
    expect(dialog).not.toHaveTextContent("Load failed");
  });

  it("is abandoned when the page is left", async () => {
    fetchSpy.mockImplementation(() => deferred<Response>().promise);
    const { unmount } = await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Check for updates" }));
    unmount();
    expect(fetchSpy.mock.calls[0][1]?.signal?.aborted).toBe(true);
  });
});

describe("pinned signing keys", () => {
  const UBUNTU = "843938DF228D22F7B3742BC0D94AA3F0EFE21092";
  const MINISIGN = "E7620F1842B4E81F";
  const pinList = () => screen.queryByRole("list", { name: "Pinned signing keys" });
  const shownPins = () => within(pinList() as HTMLElement).getAllByRole("listitem").map((item) => item.textContent);
  const stored = () => JSON.parse(localStorage.getItem("pinnedSigningKeys") ?? "null") as unknown;
  const pinField = () => screen.getByRole("textbox", { name: "Publisher’s fingerprint or key ID" });

  it("lists the stored pins in groups of four, and removes one with its button", async () => {
    localStorage.setItem("pinnedSigningKeys", JSON.stringify([UBUNTU, MINISIGN]));
    await renderPage();
    expect(shownPins()).toEqual(["8439 38DF 228D 22F7 B374 2BC0 D94A A3F0 EFE2 1092", "E762 0F18 42B4 E81F"]);
    await userEvent.click(screen.getByRole("button", { name: "Remove 8439 38DF 228D 22F7 B374 2BC0 D94A A3F0 EFE2 1092" }));
    expect(shownPins()).toEqual(["E762 0F18 42B4 E81F"]);
    expect(stored()).toEqual([MINISIGN]);
    await userEvent.click(screen.getByRole("button", { name: "Remove E762 0F18 42B4 E81F" }));
    expect(pinList()).not.toBeInTheDocument();
    expect(screen.getByText("No key is pinned.")).toBeInTheDocument();
    expect(stored()).toEqual([]);
  });

  it("pins a key pasted as the publisher prints it, once, and refuses what names none", async () => {
    await renderPage();
    await userEvent.type(pinField(), "8439 38df 228d 22f7 b374  2bc0 d94a a3f0 efe2 1092{Enter}");
    expect(stored()).toEqual([UBUNTU]);
    await userEvent.type(pinField(), `${UBUNTU}{Enter}`);
    expect(shownPins()).toHaveLength(1);
    await userEvent.type(pinField(), "EFE21092{Enter}");
    expect(pinField()).toBeInvalid();
    expect(stored()).toEqual([UBUNTU]);
  });

  it("stay when the settings are reset", async () => {
    localStorage.setItem("pinnedSigningKeys", JSON.stringify([UBUNTU]));
    await renderPage();
    await userEvent.click(screen.getByRole("button", { name: "Reset" }));
    await userEvent.click(within(screen.getByRole("dialog", { name: "Confirmation" })).getByRole("button", { name: "Yes" }));
    expect(stored()).toEqual([UBUNTU]);
    expect(shownPins()).toHaveLength(1);
  });
});
