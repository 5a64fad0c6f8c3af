import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { FEEDBACK_MS, useFeedback } from "./useFeedback";

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

function renderFeedback(subject: object) {
  return renderHook(({ shown }) => useFeedback(shown), { initialProps: { shown: subject } });
}

it("lasts FEEDBACK_MS, and a new success starts the time again", () => {
  const list = {};
  const { result } = renderFeedback(list);
  expect(result.current.active).toBe(false);
  act(() => result.current.start(list));
  expect(result.current.active).toBe(true);
  act(() => vi.advanceTimersByTime(FEEDBACK_MS - 100));
  act(() => result.current.start(list));
  act(() => vi.advanceTimersByTime(FEEDBACK_MS - 100));
  expect(result.current.active).toBe(true);
  act(() => vi.advanceTimersByTime(100));
  expect(result.current.active).toBe(false);
});

it("shows only while the control shows the subject it was earned for", () => {
  const first = {};
  const { result, rerender } = renderFeedback(first);
  act(() => result.current.start(first));
  rerender({ shown: {} });
  expect(result.current.active).toBe(false);
  // Earned for a subject that is no longer shown: nothing to show.
  act(() => result.current.start(first));
  expect(result.current.active).toBe(false);
});

it("stop ends it at once and leaves no timer", () => {
  const list = {};
  const { result } = renderFeedback(list);
  act(() => result.current.start(list));
  act(() => result.current.stop());
  expect(result.current.active).toBe(false);
  expect(vi.getTimerCount()).toBe(0);
});

it("drops its timer with the control", () => {
  const list = {};
  const { result, unmount } = renderFeedback(list);
  act(() => result.current.start(list));
  expect(vi.getTimerCount()).toBe(1);
  unmount();
  expect(vi.getTimerCount()).toBe(0);
});
