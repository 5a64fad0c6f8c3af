import { act, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, removeBridge, renderInApp, type FakeBridge } from "../../test-utils";
import { DropZone } from "./DropZone";

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge();
});
afterEach(removeBridge);

async function renderZone({ enabled = true, route = "/settings" } = {}) {
  const onDrop = vi.fn();
  const view = renderInApp(
    <DropZone onDrop={onDrop} enabled={enabled} reRoute="/file">
      <p>layout</p>
    </DropZone>,
    { route },
  );
  await act(async () => {}); // let the subscription complete
  const rerender = (nowEnabled: boolean) =>
    view.rerender(
      <DropZone onDrop={onDrop} enabled={nowEnabled} reRoute="/file">
        <p>layout</p>
      </DropZone>,
    );
  return { onDrop, rerender, unmount: view.unmount };
}

const overlay = () => screen.queryByText("Drop file to select");

describe("overlay", () => {
  it.each([
    ["enter", { type: "enter", paths: ["/a"], position: { x: 1, y: 1 } }],
    ["over", { type: "over", position: { x: 2, y: 2 } }],
  ] as const)("shows on %s and hides on leave", async (_name, event) => {
    await renderZone();
    expect(overlay()).not.toBeInTheDocument();
    act(() => bridge.emit(event));
    expect(overlay()).toBeInTheDocument();
    act(() => bridge.emit({ type: "leave" }));
    expect(overlay()).not.toBeInTheDocument();
  });
});

describe("drop", () => {
  it("takes the first of three paths and moves to /file", async () => {
    const { onDrop } = await renderZone({ route: "/settings" });
    act(() => bridge.emit({ type: "enter", paths: ["/a", "/b", "/c"] }));
    act(() => bridge.emit({ type: "drop", paths: ["/a", "/b", "/c"], position: { x: 0, y: 0 } }));
    expect(onDrop.mock.calls).toEqual([["/a"]]);
    expect(screen.getByTestId("location")).toHaveTextContent("/file");
    expect(overlay()).not.toBeInTheDocument();
  });

  it("moves to /file even when already there", async () => {
    await renderZone({ route: "/file" });
    const keyBefore = screen.getByTestId("location").dataset.key;
    act(() => bridge.emit({ type: "drop", paths: ["/a"] }));
    expect(screen.getByTestId("location").dataset.key).not.toBe(keyBefore);
  });

  it("without paths only hides the overlay", async () => {
    const { onDrop } = await renderZone();
    act(() => bridge.emit({ type: "enter" }));
    act(() => bridge.emit({ type: "drop", paths: [] }));
    expect(onDrop).not.toHaveBeenCalled();
    expect(screen.getByTestId("location")).toHaveTextContent("/settings");
    expect(overlay()).not.toBeInTheDocument();
  });
});

describe("subscription", () => {
  it("is not made while disabled, ends when disabled and is made anew when enabled again", async () => {
    const { rerender } = await renderZone({ enabled: false });
    expect(bridge.listenerCount()).toBe(0);
    rerender(true);
    await act(async () => {});
    expect(bridge.listenerCount()).toBe(4);
    act(() => bridge.emit({ type: "enter" }));
    rerender(false);
    expect(bridge.listenerCount()).toBe(0);
    expect(overlay()).not.toBeInTheDocument();
  });

  it("completing after the zone stopped listening is removed at once", async () => {
    const { unmount } = renderInApp(
      <DropZone onDrop={vi.fn()} enabled reRoute="/file">
        <p>layout</p>
      </DropZone>,
    );
    // The listeners are registered, but the subscription has not completed yet.
    expect(bridge.listenerCount()).toBe(4);
    unmount();
    await act(async () => {});
    expect(bridge.listenerCount()).toBe(0);
  });

  it("that fails leaves the window without an overlay and without a message", async () => {
    bridge.listen = () => {
      throw new Error("no drop target");
    };
    await renderZone();
    expect(screen.getByText("layout")).toBeInTheDocument();
    expect(bridge.listenerCount()).toBe(0);
  });
});

describe("a page that takes drops itself", () => {
  async function renderWithPage(route: string) {
    const onDrop = vi.fn();
    const onListDrop = vi.fn();
    renderInApp(
      <DropZone
        onDrop={onDrop}
        enabled
        reRoute="/file"
        pageDrops={{ "/checksums": { onDrop: onListDrop, prompt: "Drop a checksum list to open it" } }}
      >
        <p>layout</p>
      </DropZone>,
      { route },
    );
    await act(async () => {});
    return { onDrop, onListDrop, keyBefore: screen.getByTestId("location").dataset.key };
  }

  it("gets the first path while it is shown, and the view stays", async () => {
    const { onDrop, onListDrop, keyBefore } = await renderWithPage("/checksums");
    act(() => bridge.emit({ type: "enter", paths: ["/a"] }));
    expect(screen.getByText("Drop a checksum list to open it")).toBeInTheDocument();
    act(() => bridge.emit({ type: "drop", paths: ["/data/SHA256SUMS", "/b"] }));
    expect(onListDrop.mock.calls).toEqual([["/data/SHA256SUMS"]]);
    expect(onDrop).not.toHaveBeenCalled();
    expect(screen.getByTestId("location")).toHaveTextContent("/checksums");
    expect(screen.getByTestId("location").dataset.key).toBe(keyBefore);
  });

  it("leaves drops on other pages to the zone's own handler", async () => {
    const { onDrop, onListDrop } = await renderWithPage("/text");
    act(() => bridge.emit({ type: "enter", paths: ["/a"] }));
    expect(overlay()).toBeInTheDocument();
    act(() => bridge.emit({ type: "drop", paths: ["/data/a.iso"] }));
    expect(onDrop.mock.calls).toEqual([["/data/a.iso"]]);
    expect(onListDrop).not.toHaveBeenCalled();
    expect(screen.getByTestId("location")).toHaveTextContent("/file");
  });
});
