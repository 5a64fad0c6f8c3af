import { screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { installFakeBridge, removeBridge, renderInApp } from "../../test-utils";
import { ConfirmDialog } from "./ConfirmDialog";

beforeEach(() => {
  installFakeBridge();
});
afterEach(removeBridge);

it.each([
  ["Yes", async () => userEvent.click(screen.getByRole("button", { name: "Yes" })), ["confirm", "close"]],
  ["No", async () => userEvent.click(screen.getByRole("button", { name: "No" })), ["close"]],
  ["Escape", async () => userEvent.keyboard("{Escape}"), ["close"]],
])("answering %s", async (_case, answer, expected) => {
  const events: string[] = [];
  renderInApp(
    <ConfirmDialog
      opened
      title="Confirmation"
      message="Are you sure?"
      onConfirm={vi.fn(() => events.push("confirm"))}
      onClose={vi.fn(() => events.push("close"))}
    />,
  );
  expect(screen.getByRole("dialog", { name: "Confirmation" })).toHaveTextContent("Are you sure?");
  await answer();
  expect(events).toEqual(expected);
});

/** A button that opens the question, as the Reset button does. */
function Opener() {
  const [opened, setOpened] = useState(false);
  return (
    <>
      <button type="button" onClick={() => setOpened(true)}>
        Reset
      </button>
      <ConfirmDialog opened={opened} title="Confirmation" message="Are you sure?" onConfirm={() => {}} onClose={() => setOpened(false)} />
    </>
  );
}

it.each([
  ["Escape", "{Escape}"],
  ["No", "{Enter}"],
  ["its close control", "{Shift>}{Tab}{/Shift}{Enter}"],
])("is named by its title, keeps the focus inside while open, and gives it back to its opener after %s", async (_case, close) => {
  renderInApp(<Opener />);
  const opener = screen.getByRole("button", { name: "Reset" });
  opener.focus();
  await userEvent.keyboard("{Enter}");
  const dialog = screen.getByRole("dialog", { name: "Confirmation" });
  expect(document.getElementById(dialog.getAttribute("aria-labelledby") ?? "")).toHaveTextContent("Confirmation");
  expect(dialog).toHaveAttribute("aria-modal", "true");
  await waitFor(() => expect(dialog).toContainElement(document.activeElement as HTMLElement));
  // Tab goes round the dialog's controls (its close control, No and Yes) and never out of it.
  const visited = [];
  for (let step = 0; step < 4; step += 1) {
    await userEvent.tab();
    visited.push(document.activeElement?.getAttribute("aria-label") ?? document.activeElement?.textContent);
  }
  expect(visited).toEqual(["No", "Yes", "Close", "No"]);
  await userEvent.keyboard(close);
  expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
  await waitFor(() => expect(opener).toHaveFocus());
});
