import { act, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi, type MockInstance } from "vitest";
import {
  answerStartupQueries,
  deferred,
  type FakeBridge,
  installFakeBridge,
  removeBridge,
  renderApp,
} from "../../test-utils";

const DOWNLOAD = "https://releases.example.com/tarnwick-3.1.0.tar.gz";
const INFO = "https://releases.example.com/tarnwick/3.1.0";

let bridge: FakeBridge;
let fetchSpy: MockInstance<typeof fetch>;

function serving(document: unknown) {
  return async () => new Response(JSON.stringify(document), { status: 200 });
}

function offering(build: object) {
  return serving({ semver: "3.1.0", platforms: [{ name: "linux", arch: "x64", ...build }] });
}

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
  bridge.respond("shell:app_version", () => "3.0.0");
  fetchSpy = vi.spyOn(window, "fetch").mockImplementation(offering({ downloadUrl: DOWNLOAD, infoUrl: INFO }));
});

afterEach(() => {
  removeBridge();
  window.history.replaceState(null, "", "/");
});

function updateDialog() {
  return screen.findByRole("dialog", { name: "Update available" });
}

/** The names of a dialog's buttons in order: the close control at the top, named by its label, then the row. */
function buttonNames(dialog: HTMLElement) {
  return within(dialog)
    .getAllByRole("button")
    .map((button) => button.getAttribute("aria-label") ?? button.textContent);
}

describe("no request", () => {
  it("when automatic checks are off", async () => {
    localStorage.setItem("autoUpdate", "false");
    await renderApp();
    expect(bridge.invoke).toHaveBeenCalledWith("is_flatpak", undefined);
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  it("in a Flatpak installation", async () => {
    bridge.respond("is_flatpak", () => true);
    await renderApp();
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  it("in a build whose updates are a package manager's", async () => {
    bridge.respond("updates_by_package_manager", () => true);
    await renderApp();
    expect(fetchSpy).not.toHaveBeenCalled();
  });

  it("while the Flatpak question has no answer", async () => {
    bridge.respond("is_flatpak", () => deferred().promise);
    await renderApp();
    expect(fetchSpy).not.toHaveBeenCalled();
  });
});

it("does not check when automatic checks are switched on later in the run", async () => {
  localStorage.setItem("autoUpdate", "false");
  await renderApp("/settings");
  await userEvent.click(await screen.findByRole("checkbox", { name: "Automatically check for updates" }));
  expect(localStorage.getItem("autoUpdate")).toBe("true");
  await act(async () => {});
  expect(fetchSpy).not.toHaveBeenCalled();
});

it("offers an update found at start-up, once, and Cancel dismisses it", async () => {
  await renderApp();
  const dialog = await updateDialog();
  expect(fetchSpy).toHaveBeenCalledTimes(1);
  expect(dialog).toHaveTextContent("Version 3.1.0 is now available.");
  expect(buttonNames(dialog)).toEqual(["Close", "Cancel", "Information", "Download"]);
  await userEvent.click(within(dialog).getByRole("button", { name: "Cancel" }));
  // The shell's dialogs fade out before they leave the page.
  await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());
  expect(fetchSpy).toHaveBeenCalledTimes(1);
});

it("shows Cancel and Download only when the build has no information link", async () => {
  fetchSpy.mockImplementation(offering({ downloadUrl: DOWNLOAD }));
  await renderApp();
  const dialog = await updateDialog();
  expect(buttonNames(dialog)).toEqual(["Close", "Cancel", "Download"]);
});

it.each([
  ["the version is current", serving({ semver: "3.0.0" })],
  ["there is no build for this platform", serving({ semver: "3.1.0", platforms: [] })],
  ["the server fails", async () => new Response("", { status: 503 })],
  ["the network fails", () => Promise.reject(new TypeError("Load failed"))],
])("shows nothing when %s", async (_case, answer) => {
  fetchSpy.mockImplementation(answer);
  await renderApp();
  await act(async () => {});
  expect(fetchSpy).toHaveBeenCalledTimes(1);
  expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
});

it("aborts the check when the window's content goes away", async () => {
  fetchSpy.mockImplementation(() => deferred<Response>().promise);
  const { unmount } = await renderApp();
  expect(fetchSpy).toHaveBeenCalledTimes(1);
  unmount();
  expect(fetchSpy.mock.calls[0][1]?.signal?.aborted).toBe(true);
});

describe("a link that cannot be opened", () => {
  beforeEach(() => {
    bridge.respond("shell:open_url", () => Promise.reject("Operation not supported"));
  });

  it.each(["Download", "Information"])("from %s closes the offer and shows the failure", async (button) => {
    await renderApp();
    await userEvent.click(within(await updateDialog()).getByRole("button", { name: button }));
    const error = await screen.findByRole("dialog", { name: "An error occurred" });
    expect(error).toHaveTextContent("Operation not supported");
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Update available" })).not.toBeInTheDocument());
  });
});
