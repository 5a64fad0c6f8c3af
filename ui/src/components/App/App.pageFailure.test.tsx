import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { answerStartupQueries, installFakeBridge, removeBridge } from "../../test-utils";
import { App } from "./App";
import { AppStores } from "./AppStores";

// The About page's script cannot be fetched, as when the asset is missing.
vi.mock("../../pages/AboutPage", () => {
  throw new TypeError("Failed to fetch dynamically imported module");
});

beforeEach(() => {
  answerStartupQueries(installFakeBridge());
});

afterEach(() => {
  removeBridge();
  window.history.replaceState(null, "", "/");
});

it("shows the error screen in the current language when a page script cannot be fetched", async () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  localStorage.setItem("locale", "de");
  window.history.replaceState(null, "", "/about");
  render(
    <AppStores>
      <App />
    </AppStores>,
  );
  await act(async () => {});
  expect(await screen.findByRole("heading", { level: 4, name: "Ein Fehler ist aufgetreten" })).toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Neu laden" })).toBeInTheDocument();
});
