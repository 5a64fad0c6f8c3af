import { act, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  answerStartupQueries,
  deferred,
  installFakeBridge,
  removeBridge,
  renderInApp,
  type FakeBridge,
} from "../test-utils";
import type { UpdateInfo } from "./fetchUpdateInfo";
import { UpdateDialog } from "./UpdateDialog";

const DOWNLOAD = "https://releases.example.com/tarnwick-3.1.0.tar.gz";
const INFO = "https://releases.example.com/tarnwick/3.1.0";
const OFFER: UpdateInfo = {
  updateAvailable: true,
  platformSupported: true,
  downloadUrl: DOWNLOAD,
  infoUrl: INFO,
  version: "3.1.0",
};

let bridge: FakeBridge;
let opened: string[];

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
  opened = [];
  bridge.respond("shell:open_url", (args) => {
    opened.push(String(args?.url));
    return null;
  });
});
afterEach(removeBridge);

function renderDialog(update: UpdateInfo | null) {
  const events: string[] = [];
  const onClose = vi.fn(() => events.push("close"));
  const onError = vi.fn((message: string) => events.push(`error: ${message}`));
  renderInApp(<UpdateDialog update={update} onClose={onClose} onError={onError} />);
  return { onClose, onError, events };
}

function buttons() {
  return within(screen.getByRole("dialog", { name: "Update available" }))
    .getAllByRole("button")
    .filter((button) => button.textContent !== "")
    .map((button) => [button.textContent, button.getAttribute("data-variant")]);
}

it("offers the version in its text", () => {
  renderDialog(OFFER);
  expect(screen.getByRole("dialog", { name: "Update available" })).toHaveTextContent(
    "Version 3.1.0 is now available. Would you like to download this version?",
  );
});

it.each<[string, Partial<UpdateInfo>, string[][]]>([
  ["both links", {}, [["Cancel", "default"], ["Information", "light"], ["Download", "filled"]]],
  ["no information link", { infoUrl: null }, [["Cancel", "default"], ["Download", "filled"]]],
  ["no download link", { downloadUrl: null }, [["Cancel", "default"], ["Information", "light"]]],
  ["no link at all", { downloadUrl: null, infoUrl: null }, [["OK", "filled"]]],
])("with %s shows its buttons in order", (_case, change, expected) => {
  renderDialog({ ...OFFER, ...change });
  expect(buttons()).toEqual(expected);
});

it.each<[string, UpdateInfo | null]>([
  ["no update", null],
  ["an outcome without an update", { ...OFFER, updateAvailable: false }],
])("is closed with %s", (_case, update) => {
  renderDialog(update);
  expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
});

it.each([
  ["Cancel", async () => userEvent.click(screen.getByRole("button", { name: "Cancel" }))],
  ["Escape", async () => userEvent.keyboard("{Escape}")],
])("closes through %s without opening anything", async (_case, close) => {
  const { onClose } = renderDialog(OFFER);
  await close();
  expect(onClose).toHaveBeenCalledTimes(1);
  expect(opened).toEqual([]);
});

describe("Information", () => {
  it("opens the information page and leaves the dialog open", async () => {
    const { events } = renderDialog(OFFER);
    await userEvent.click(screen.getByRole("button", { name: "Information" }));
    expect(opened).toEqual([INFO]);
    expect(events).toEqual([]);
  });

  it("closes the dialog, then reports a failure to open the page", async () => {
    bridge.respond("shell:open_url", () => Promise.reject("Operation not supported"));
    const { events } = renderDialog(OFFER);
    await userEvent.click(screen.getByRole("button", { name: "Information" }));
    expect(events).toEqual(["close", "error: Operation not supported"]);
  });
});

describe("Download", () => {
  it("opens the download and closes the dialog", async () => {
    const { events } = renderDialog(OFFER);
    await userEvent.click(screen.getByRole("button", { name: "Download" }));
    expect(opened).toEqual([DOWNLOAD]);
    expect(events).toEqual(["close"]);
  });

  it("reports a failure to open the download, then closes the dialog", async () => {
    bridge.respond("shell:open_url", () => Promise.reject(new Error("no browser")));
    const { events } = renderDialog(OFFER);
    await userEvent.click(screen.getByRole("button", { name: "Download" }));
    expect(events).toEqual(["error: Error: no browser", "close"]);
  });
});

it("opens one link at a time: both buttons do nothing while a link is being opened", async () => {
  const answer = deferred();
  bridge.respond("shell:open_url", (args) => {
    opened.push(String(args?.url));
    return answer.promise;
  });
  renderDialog(OFFER);
  await userEvent.click(screen.getByRole("button", { name: "Information" }));
  await userEvent.click(screen.getByRole("button", { name: "Download" }));
  await userEvent.click(screen.getByRole("button", { name: "Information" }));
  expect(opened).toEqual([INFO]);
  await act(async () => answer.resolve(null));
  await userEvent.click(screen.getByRole("button", { name: "Download" }));
  expect(opened).toEqual([INFO, DOWNLOAD]);
});
