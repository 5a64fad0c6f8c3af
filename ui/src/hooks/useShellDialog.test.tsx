import { act, renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { deferred } from "../test-utils/fakeBridge";
import { useShellDialog } from "./useShellDialog";

/** The hook, with a dialog whose answers the test gives, and what it handed on. */
function setUp() {
  const answers: ReturnType<typeof deferred<string>>[] = [];
  const dialog = vi.fn(() => {
    const answer = deferred<string>();
    answers.push(answer);
    return answer.promise;
  });
  const onAnswer = vi.fn();
  const onFailure = vi.fn();
  const view = renderHook(() => useShellDialog());
  const open = () => view.result.current(dialog, onAnswer, onFailure);
  return { answers, dialog, onAnswer, onFailure, view, open };
}

describe("useShellDialog", () => {
  it("opens one dialog at a time, hands on its answer, and then opens the next", async () => {
    const { answers, dialog, onAnswer, onFailure, open } = setUp();
    const first = open();
    await open();
    expect(dialog).toHaveBeenCalledTimes(1);
    await act(async () => {
      answers[0].resolve("/data/a.iso");
      await first;
    });
    expect(onAnswer.mock.calls).toEqual([["/data/a.iso"]]);
    void open();
    expect(dialog).toHaveBeenCalledTimes(2);
    expect(onFailure).not.toHaveBeenCalled();
  });

  it("hands on a failure, and a dialog may be opened after it", async () => {
    const { answers, dialog, onAnswer, onFailure, open } = setUp();
    const first = open();
    await act(async () => {
      answers[0].reject("No display to show the dialog on");
      await first;
    });
    expect(onFailure.mock.calls).toEqual([["No display to show the dialog on"]]);
    expect(onAnswer).not.toHaveBeenCalled();
    void open();
    expect(dialog).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["an answer", (answer: ReturnType<typeof deferred<string>>) => answer.resolve("/data/late.iso")],
    ["a failure", (answer: ReturnType<typeof deferred<string>>) => answer.reject("Dialog failed")],
  ])("drops %s that arrives once the component has gone", async (_name, settle) => {
    const { answers, onAnswer, onFailure, view, open } = setUp();
    const first = open();
    view.unmount();
    settle(answers[0]);
    await first;
    expect(onAnswer).not.toHaveBeenCalled();
    expect(onFailure).not.toHaveBeenCalled();
  });

  it("stays the same operation across renders", () => {
    const { view } = setUp();
    const before = view.result.current;
    view.rerender();
    expect(view.result.current).toBe(before);
  });
});
