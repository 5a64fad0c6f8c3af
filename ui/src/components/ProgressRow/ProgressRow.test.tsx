import { act, fireEvent, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, removeBridge, renderInApp } from "../../test-utils";
import { ProgressRow } from "./ProgressRow";
import { RATE_SAMPLE_MS } from "./rateEstimate";
import { PRESS_GUARD_MS } from "./usePressGuard";

beforeEach(() => {
  installFakeBridge();
});
afterEach(removeBridge);

interface RowProps {
  value: number;
  cancelling: boolean;
  bytes?: { done: number; total: number };
}

function renderRow({ value = 0, cancelling = false, bytes }: Partial<RowProps> = {}) {
  const onCancel = vi.fn();
  const row = (props: RowProps) => (
    <ProgressRow
      label="Hash calculation"
      value={props.value}
      startText="1.50 KB / 3.00 KB"
      endText="50%"
      bytes={props.bytes}
      cancelling={props.cancelling}
      onCancel={onCancel}
      cancelLabel="Cancel"
    />
  );
  const view = renderInApp(row({ value, cancelling, bytes }));
  return { onCancel, rerender: (props: RowProps) => view.rerender(row(props)) };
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

describe("Cancel in its first half second", () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  // The second click of a double click on the start button lands on Cancel a few milliseconds after it appeared.
  it.each([
    [0, 0],
    [PRESS_GUARD_MS - 1, 0],
    [PRESS_GUARD_MS, 1],
    [2 * PRESS_GUARD_MS, 1],
  ])("after %d ms a click counts %d times, and the button stays enabled and focusable", (shownFor, counted) => {
    const { onCancel } = renderRow();
    act(() => vi.advanceTimersByTime(shownFor));
    const cancel = screen.getByRole("button", { name: "Cancel" });
    fireEvent.click(cancel);
    expect(onCancel).toHaveBeenCalledTimes(counted);
    expect(cancel).toBeEnabled();
    cancel.focus();
    expect(cancel).toHaveFocus();
  });

  it("lets Escape cancel at once: no press of the start button sends it", () => {
    const { onCancel } = renderRow();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(onCancel).toHaveBeenCalledTimes(1);
  });
});

describe("the rate and the time left", () => {
  const MIB = 1024 ** 2;
  const rateText = () => screen.queryByText(/\/s$/)?.textContent ?? null;
  const timeLeftText = () => screen.queryByText(/ left$/)?.textContent ?? null;

  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "performance"] });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each<[string, number, number, string | null, string | null]>([
    ["show both once bytes have been read and the total is known", MIB, 131 * MIB, "2.00 MB/s", "1m 05s left"],
    ["show the rate alone while the total is not known", MIB, 0, "2.00 MB/s", null],
    ["show nothing while no bytes have been read", 0, 131 * MIB, null, null],
  ])("%s", (_name, done, total, rate, left) => {
    const { rerender } = renderRow({ bytes: { done: 0, total } });
    expect([rateText(), timeLeftText()]).toEqual([null, null]);
    rerender({ value: 0, cancelling: false, bytes: { done, total } });
    // Measured on the page's clock: nothing is known until the first measurement, half a second in.
    expect([rateText(), timeLeftText()]).toEqual([null, null]);
    act(() => vi.advanceTimersByTime(RATE_SAMPLE_MS));
    expect([rateText(), timeLeftText()]).toEqual([rate, left]);
  });

  it("counts the time left down from the bytes read now", () => {
    const { rerender } = renderRow({ bytes: { done: 0, total: 131 * MIB } });
    rerender({ value: 0, cancelling: false, bytes: { done: MIB, total: 131 * MIB } });
    act(() => vi.advanceTimersByTime(RATE_SAMPLE_MS));
    rerender({ value: 0, cancelling: false, bytes: { done: 11 * MIB, total: 131 * MIB } });
    expect(timeLeftText()).toBe("1m 00s left");
  });

  it("is left out of a row whose job tells no bytes", () => {
    renderRow();
    act(() => vi.advanceTimersByTime(10 * RATE_SAMPLE_MS));
    expect([rateText(), timeLeftText()]).toEqual([null, null]);
  });
});
