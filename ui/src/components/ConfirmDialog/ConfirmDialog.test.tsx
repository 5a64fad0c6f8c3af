import { screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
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
