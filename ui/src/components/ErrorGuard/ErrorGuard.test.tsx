import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { expect, it, vi } from "vitest";
import { render } from "../../test-utils";
import { ErrorGuard } from "./ErrorGuard";

let failing = true;

function Fragile() {
  const [label] = useState("drawn");
  if (failing) throw new TypeError("Failed to fetch dynamically imported module");
  return <p>{label}</p>;
}

it("replaces what failed to draw with the error screen, and Reload clears the failure", async () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  failing = true;
  render(
    <ErrorGuard title="Ein Fehler ist aufgetreten" buttonLabel="Neu laden">
      <Fragile />
    </ErrorGuard>,
  );
  expect(screen.getByRole("heading", { level: 4, name: "Ein Fehler ist aufgetreten" })).toBeInTheDocument();
  // Announced as it appears, in place of everything the screen reader was reading.
  expect(screen.getByRole("alert")).toHaveTextContent("TypeError: Failed to fetch dynamically imported module");

  failing = false;
  await userEvent.click(screen.getByRole("button", { name: "Neu laden" }));
  expect(screen.getByText("drawn")).toBeInTheDocument();
});

it("falls back to the English title and button label", () => {
  vi.spyOn(console, "error").mockImplementation(() => {});
  failing = true;
  render(
    <ErrorGuard>
      <Fragile />
    </ErrorGuard>,
  );
  expect(screen.getByRole("heading", { name: "An error occurred" })).toBeInTheDocument();
  expect(screen.getByRole("button", { name: "Reload" })).toBeInTheDocument();
});
