import { act, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RATE_SAMPLE_MS } from "../../components/ProgressRow/rateEstimate";
import { installFakeBridge, removeBridge, renderInApp } from "../../test-utils";
import { ChecksumProgress, type JobCounts } from "./ChecksumProgress";

const MIB = 1024 ** 2;

beforeEach(() => {
  installFakeBridge();
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "performance"] });
});
afterEach(() => {
  vi.useRealTimers();
  removeBridge();
});

function row(counts: JobCounts | null) {
  return (
    <ChecksumProgress
      label="Verification"
      countTemplate="Entries: {x} / {n}"
      counts={counts}
      cancelling={false}
      onCancel={() => {}}
    />
  );
}

describe("the progress of a list job", () => {
  it.each<[string, number, string | null]>([
    ["tells the rate and the time left by bytes once the core knows the total", 131 * MIB, "1m 05s left"],
    ["tells the rate alone while the total bytes are not known", 0, null],
  ])("%s", (_name, bytesTotal, left) => {
    const view = renderInApp(row(null));
    view.rerender(row({ done: 1, total: 8, bytesDone: MIB, bytesTotal }));
    act(() => vi.advanceTimersByTime(RATE_SAMPLE_MS));
    expect(screen.getByText("2.00 MB/s")).toBeInTheDocument();
    expect(screen.queryByText(/ left$/)?.textContent ?? null).toBe(left);
  });
});
