import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { installFakeBridge, removeBridge, renderInApp } from "../../test-utils";
import { MessageDialog } from "./MessageDialog";

beforeEach(() => {
  installFakeBridge();
});
afterEach(removeBridge);

it.each([
  ["the OK button", async () => userEvent.click(screen.getByRole("button", { name: "OK" }))],
  ["Escape", async () => userEvent.keyboard("{Escape}")],
])("shows the title and message and closes through %s", async (_name, close) => {
  const onClose = vi.fn();
  renderInApp(<MessageDialog opened title="An error occurred" message="Failed to open file: gone" onClose={onClose} />);
  const dialog = screen.getByRole("dialog", { name: "An error occurred" });
  expect(dialog).toHaveTextContent("Failed to open file: gone");
  await close();
  expect(onClose).toHaveBeenCalledTimes(1);
});

it("shows nothing while closed", () => {
  renderInApp(<MessageDialog opened={false} title="Notice" message="hidden" onClose={() => {}} />);
  expect(screen.queryByRole("dialog")).not.toBeInTheDocument();
});

it.each([
  ["a failure as an alert, by default", undefined, "alert"],
  ["a notice politely", "status" as const, "status"],
])("announces %s, and names its close control", (_name, messageRole, role) => {
  renderInApp(
    <MessageDialog opened title="Notice" message="Failed to open file: gone" messageRole={messageRole} onClose={() => {}} />,
  );
  const dialog = screen.getByRole("dialog", { name: "Notice" });
  expect(within(dialog).getByRole(role)).toHaveTextContent("Failed to open file: gone");
  expect(within(dialog).getByRole("button", { name: "Close" })).toBeInTheDocument();
});

it.each([
  ["with its detail line under the message", "distro.iso", ["Failed to open file: gone", "distro.iso"]],
  ["without a detail line when there is none", undefined, ["Failed to open file: gone"]],
  ["without a detail line when it is empty", "", ["Failed to open file: gone"]],
])("announces the message %s", (_name, detail, lines) => {
  renderInApp(
    <MessageDialog opened title="An error occurred" message="Failed to open file: gone" detail={detail} onClose={() => {}} />,
  );
  const said = within(screen.getByRole("dialog", { name: "An error occurred" })).getByRole("alert");
  expect([...said.children].map((line) => line.textContent)).toEqual(lines);
});
