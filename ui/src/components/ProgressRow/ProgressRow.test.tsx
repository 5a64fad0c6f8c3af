import { act, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, removeBridge, renderInApp } from "../../test-utils";
import { ProgressRow } from "./ProgressRow";

beforeEach(() => {
  installFakeBridge();
});
afterEach(removeBridge);

function renderRow({ value = 0, cancelling = false } = {}) {
  const onCancel = vi.fn();
  const row = (props: { value: number; cancelling: boolean }) => (
    <ProgressRow
      label="Hash calculation"
      value={props.value}
      startText="1.50 KB / 3.00 KB"
      endText="50%"
      cancelling={props.cancelling}
      onCancel={onCancel}
      cancelLabel="Cancel"
    />
  );
  const view = renderInApp(row({ value, cancelling }));
  return { onCancel, rerender: (props: { value: number; cancelling: boolean }) => view.rerender(row(props)) };
}

describe("the bar", () => {
  it.each([
    [0, "0", "0%"],
    [50, "50", "50%"],
    [33.333, "33", "33%"],
    [99.7, "99", "99%"],
    [100, "100", "100%"],
    [250, "100", "100%"],
    [-3, "0", "0%"],
    [Number.NaN, "0", "0%"],
  ])("at %s reports %s of 0 to 100 and reads %s", (value, now, text) => {
    renderRow({ value });
    const bar = screen.getByRole("progressbar", { name: "Hash calculation" });
    expect(bar).toHaveAttribute("aria-valuemin", "0");
    expect(bar).toHaveAttribute("aria-valuemax", "100");
    expect(bar).toHaveAttribute("aria-valuenow", now);
    expect(bar).toHaveAttribute("aria-valuetext", text);
  });

  it("reads its percentage as the chosen language writes it", async () => {
    localStorage.setItem("locale", "tr");
    renderRow({ value: 50 });
    await vi.waitFor(() => expect(screen.getByRole("progressbar")).toHaveAttribute("aria-valuetext", "%50"));
  });
});

describe("Cancel", () => {
  it("is pressed by Escape, once per press, and not while the request is pending", async () => {
    const { onCancel, rerender } = renderRow();
    await userEvent.keyboard("{Escape}");
    expect(onCancel).toHaveBeenCalledTimes(1);
    rerender({ value: 0, cancelling: true });
    await userEvent.keyboard("{Escape}");
    expect(onCancel).toHaveBeenCalledTimes(1);
  });

  it("takes the focus when the row comes in place of the focused button", () => {
    const start = document.createElement("button");
    document.body.append(start);
    start.focus();
    start.remove();
    renderRow();
    expect(screen.getByRole("button", { name: "Cancel" })).toHaveFocus();
  });

  it("leaves the focus where it is otherwise", () => {
    const field = document.createElement("input");
    document.body.append(field);
    field.focus();
    renderRow();
    expect(field).toHaveFocus();
    act(() => field.remove());
  });
});
