import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, installFakeBridge, removeBridge, renderInApp, type FakeBridge } from "../../test-utils";
import { NavigationMenu } from "./NavigationMenu";

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge();
});
afterEach(removeBridge);

function renderMenu(route: string) {
  const onNavigate = vi.fn();
  const onError = vi.fn();
  renderInApp(<NavigationMenu onNavigate={onNavigate} onError={onError} />, { route });
  const location = screen.getByTestId("location");
  return { onNavigate, onError, location, keyBefore: location.dataset.key };
}

describe("page entries", () => {
  it.each([
    ["File", "/", "/"],
    ["File", "/file", "/file"],
    ["Settings", "/settings", "/settings"],
    ["Checksums", "/checksums", "/checksums"],
  ])("choosing %s on %s stays put", async (label, route, expected) => {
    const { onNavigate, location, keyBefore } = renderMenu(route);
    await userEvent.click(screen.getByRole("button", { name: label }));
    expect(onNavigate).toHaveBeenCalledTimes(1);
    expect(location).toHaveTextContent(expected);
    expect(location.dataset.key).toBe(keyBefore);
  });

  it.each([
    ["Text", "/", "/text"],
    ["Checksums", "/text", "/checksums"],
    ["Settings", "/checksums", "/settings"],
    ["About", "/settings", "/about"],
    ["File", "/about", "/file"],
  ])("choosing %s on %s moves to %s", async (label, route, target) => {
    const { onNavigate, location } = renderMenu(route);
    await userEvent.click(screen.getByRole("button", { name: label }));
    expect(onNavigate).toHaveBeenCalledTimes(1);
    expect(location).toHaveTextContent(target);
  });

  it("marks File active on / and hides the group's children when it is closed", async () => {
    renderMenu("/");
    expect(screen.getByRole("button", { name: "File" })).toHaveAttribute("data-active");
    expect(screen.getByRole("button", { name: "Text" })).not.toHaveAttribute("data-active");
    await userEvent.click(screen.getByRole("button", { name: "Cryptography" }));
    await waitFor(() => expect(screen.queryByRole("button", { name: "File" })).not.toBeInTheDocument());
  });
});

describe("help", () => {
  const helpRequests = () => bridge.invoke.mock.calls.filter(([name]) => name === "open_help_documentation").length;

  it("sends one request for two fast clicks, and again once it has ended", async () => {
    const answer = deferred();
    bridge.respond("open_help_documentation", () => answer.promise);
    const { onNavigate } = renderMenu("/");
    const help = screen.getByRole("button", { name: "Help" });
    await userEvent.click(help);
    await userEvent.click(help);
    expect(helpRequests()).toBe(1);
    expect(onNavigate).toHaveBeenCalledTimes(2);

    await act(async () => answer.resolve(null));
    await userEvent.click(help);
    expect(helpRequests()).toBe(2);
  });

  it("passes a failure to onError as text", async () => {
    bridge.respond("open_help_documentation", () =>
      Promise.reject("Help documentation file (docs/help.pdf) could not be found"),
    );
    const { onError } = renderMenu("/");
    await userEvent.click(screen.getByRole("button", { name: "Help" }));
    await waitFor(() =>
      expect(onError).toHaveBeenCalledWith("Help documentation file (docs/help.pdf) could not be found"),
    );
  });
});

it.each([
  ["/", "File"],
  ["/text", "Text"],
  ["/checksums", "Checksums"],
  ["/settings", "Settings"],
  ["/about", "About"],
])("on %s marks %s, and only it, as the current page", (route, current) => {
  renderMenu(route);
  const marked = screen.getAllByRole("button").filter((entry) => entry.getAttribute("aria-current") === "page");
  expect(marked.map((entry) => entry.textContent)).toEqual([current]);
});
