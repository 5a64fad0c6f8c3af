import { act, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, expect, it } from "vitest";
import {
  answerStartupQueries,
  deferred,
  installFakeBridge,
  removeBridge,
  renderInApp,
  type FakeBridge,
} from "../../test-utils";
import { AboutPage } from "./AboutPage";

let bridge: FakeBridge;
let opened: string[];

beforeEach(() => {
  bridge = answerStartupQueries(installFakeBridge());
  bridge.respond("shell:app_version", () => "3.1.4");
  opened = [];
  bridge.respond("shell:open_url", (args) => {
    opened.push(String(args?.url));
    return null;
  });
});
afterEach(removeBridge);

async function renderPage() {
  const view = renderInApp(<AboutPage />, { route: "/about" });
  await act(async () => {});
  return view;
}

function aboutText() {
  return screen.getByText(/A fast calculator of file and text hashes/);
}

it("shows the running version in the about text, with its line breaks", async () => {
  await renderPage();
  expect(screen.getByRole("heading", { level: 2, name: "About" })).toBeInTheDocument();
  expect(aboutText().textContent).toMatch(/^Tarnwick 3\.1\.4\nA fast calculator/);
  expect(aboutText().textContent).toMatch(/\n\n© 2026 Quorlane$/);
});

it.each<[string, () => unknown]>([
  ["fails", () => Promise.reject("no version")],
  ["answers an empty text", () => ""],
  ["answers nothing", () => undefined],
  ["never answers", () => deferred().promise],
])("shows 3.0.0 when the version query %s", async (_case, answer) => {
  bridge.respond("shell:app_version", answer);
  await renderPage();
  expect(aboutText().textContent).toMatch(/^Tarnwick 3\.0\.0\n/);
  expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
});

it.each([
  ["License", "https://www.quorlane.com/Software/Tarnwick/gpl.pdf"],
  ["Quorlane", "https://www.quorlane.com/"],
])("%s opens %s", async (button, url) => {
  await renderPage();
  await userEvent.click(screen.getByRole("button", { name: button }));
  expect(opened).toEqual([url]);
});

it("opens one link at a time: two fast clicks open the licence once", async () => {
  const answer = deferred();
  bridge.respond("shell:open_url", (args) => {
    opened.push(String(args?.url));
    return answer.promise;
  });
  await renderPage();
  await userEvent.click(screen.getByRole("button", { name: "License" }));
  await userEvent.click(screen.getByRole("button", { name: "License" }));
  await userEvent.click(screen.getByRole("button", { name: "Quorlane" }));
  expect(opened).toEqual(["https://www.quorlane.com/Software/Tarnwick/gpl.pdf"]);
  await act(async () => answer.resolve(null));
  await userEvent.click(screen.getByRole("button", { name: "Quorlane" }));
  expect(opened).toHaveLength(2);
});

it("shows a link that cannot be opened in its error dialog, and OK closes it", async () => {
  bridge.respond("shell:open_url", () => Promise.reject("Operation not supported"));
  await renderPage();
  await userEvent.click(screen.getByRole("button", { name: "Quorlane" }));
  const dialog = await screen.findByRole("dialog", { name: "An error occurred" });
  expect(dialog).toHaveTextContent("Operation not supported");
  await userEvent.click(within(dialog).getByRole("button", { name: "OK" }));
  expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  // The mark was cleared: the next click tries again.
  await userEvent.click(screen.getByRole("button", { name: "License" }));
  expect(await screen.findByRole("dialog", { name: "An error occurred" })).toBeInTheDocument();
});
