import { fireEvent, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, removeBridge, renderInApp } from "../test-utils";
import { removeClipboard, stubClipboard } from "../test-utils/clipboardStub";
import { CopyPasteMenu } from "./CopyPasteMenu";

beforeEach(() => {
  installFakeBridge();
});
afterEach(() => {
  removeClipboard();
  removeBridge();
});

type Target = "text" | "textarea" | "editable";

function renderMenu({ copy = true, paste = true }: { copy?: boolean; paste?: boolean } = {}) {
  const onCopy = vi.fn();
  const onPaste = vi.fn();
  renderInApp(
    <>
      <CopyPasteMenu onCopy={copy ? onCopy : undefined} onPaste={paste ? onPaste : undefined}>
        <p>plain text</p>
        <textarea aria-label="field" defaultValue="abcdef" />
        <div contentEditable suppressContentEditableWarning>
          <span>editable text</span>
        </div>
      </CopyPasteMenu>
      <p>elsewhere</p>
    </>,
  );
  return { onCopy, onPaste };
}

function target(kind: Target): HTMLElement {
  if (kind === "textarea") return screen.getByRole("textbox", { name: "field" });
  return screen.getByText(kind === "text" ? "plain text" : "editable text");
}

/** Requests the context menu; true when the system's own menu would appear. */
function requestMenu(element: Element, point = { clientX: 200, clientY: 100 }): boolean {
  return fireEvent.contextMenu(element, point);
}

function itemNames(): string[] {
  return screen.queryAllByRole("menuitem").map((item) => item.textContent ?? "");
}

// The menu opens below and to the right of an invisible anchor placed at the chosen point.
function menuPoint(): { left: string; top: string } {
  const menu = screen.getByRole("menu");
  const anchor = document.querySelector<HTMLElement>(`[aria-controls="${menu.id}"]`);
  return { left: anchor?.style.left ?? "", top: anchor?.style.top ?? "" };
}

describe("which menu a request brings up", () => {
  it.each<[string, { copy: boolean; paste: boolean }, boolean, Target, string[] | "system"]>([
    ["copy only over text", { copy: true, paste: false }, false, "text", ["Copy"]],
    ["copy only over a text area", { copy: true, paste: false }, false, "textarea", ["Copy"]],
    ["both with a readable clipboard over a text area", { copy: true, paste: true }, true, "textarea", ["Copy", "Paste"]],
    ["paste only with a readable clipboard over text", { copy: false, paste: true }, true, "text", ["Paste"]],
    ["both without clipboard reading over text", { copy: true, paste: true }, false, "text", ["Copy"]],
    ["both without clipboard reading over a text area", { copy: true, paste: true }, false, "textarea", "system"],
    ["both without clipboard reading over editable content", { copy: true, paste: true }, false, "editable", "system"],
    ["paste only without clipboard reading over text", { copy: false, paste: true }, false, "text", "system"],
    ["no action at all", { copy: false, paste: false }, true, "textarea", "system"],
  ])("%s", (_name, actions, readable, kind, expected) => {
    stubClipboard({ readable });
    renderMenu(actions);
    const systemMenu = requestMenu(target(kind));
    if (expected === "system") {
      expect(systemMenu).toBe(true);
      expect(screen.queryByRole("menu")).toBeNull();
    } else {
      expect(systemMenu).toBe(false);
      expect(itemNames()).toEqual(expected);
    }
  });
});

describe("where the menu opens", () => {
  it("opens at the pointer", () => {
    renderMenu();
    requestMenu(target("text"), { clientX: 312, clientY: 147 });
    expect(menuPoint()).toEqual({ left: "312px", top: "147px" });
  });

  it.each([
    ["a large control", { left: 100, top: 50, width: 400, height: 200 }, { left: "124px", top: "74px" }],
    ["a control 30 wide and 20 high", { left: 0, top: 0, width: 30, height: 20 }, { left: "15px", top: "10px" }],
    ["a small control at a fractional place", { left: 10.4, top: 5.7, width: 31, height: 21 }, { left: "26px", top: "16px" }],
  ])("opens a keyboard request inside %s", (_name, box, expected) => {
    renderMenu();
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockReturnValue(
      DOMRect.fromRect({ x: box.left, y: box.top, width: box.width, height: box.height }),
    );
    requestMenu(target("text"), { clientX: 0, clientY: 0 });
    expect(menuPoint()).toEqual(expected);
  });

  it("opens a fresh menu at the place of each new request", () => {
    renderMenu();
    requestMenu(target("text"), { clientX: 10, clientY: 20 });
    const first = screen.getByRole("menu");
    requestMenu(target("text"), { clientX: 300, clientY: 40 });
    expect(screen.getAllByRole("menu")).toHaveLength(1);
    expect(screen.getByRole("menu")).not.toBe(first);
    expect(menuPoint()).toEqual({ left: "300px", top: "40px" });
  });
});

describe("closing", () => {
  it.each<[string, () => void]>([
    ["a click elsewhere", () => fireEvent.click(screen.getByText("elsewhere"))],
    ["a click on the wrapped content", () => fireEvent.click(target("text"))],
    ["a context menu request elsewhere", () => fireEvent.contextMenu(screen.getByText("elsewhere"))],
    ["scrolling of the page", () => fireEvent.scroll(window)],
    ["scrolling of any element", () => fireEvent.scroll(target("textarea"))],
    ["the window losing the focus", () => fireEvent.blur(window)],
    ["Escape", () => fireEvent.keyDown(document.body, { key: "Escape" })],
  ])("closes on %s", (_name, act) => {
    stubClipboard();
    const { onCopy, onPaste } = renderMenu();
    requestMenu(target("text"));
    expect(screen.getByRole("menu")).toBeInTheDocument();
    act();
    expect(screen.queryByRole("menu")).toBeNull();
    expect(onCopy).not.toHaveBeenCalled();
    expect(onPaste).not.toHaveBeenCalled();
  });

  it("closes on a request over the menu itself, without opening another", () => {
    renderMenu();
    requestMenu(target("text"));
    expect(requestMenu(screen.getByRole("menuitem", { name: "Copy" }))).toBe(false);
    expect(screen.queryByRole("menu")).toBeNull();
  });

  it("leaves a request elsewhere to the system", () => {
    renderMenu();
    requestMenu(target("text"));
    expect(fireEvent.contextMenu(screen.getByText("elsewhere"))).toBe(true);
  });

  it("stays open when an element inside the page loses the focus", () => {
    stubClipboard();
    renderMenu();
    const field = target("textarea");
    field.focus();
    requestMenu(field);
    fireEvent.blur(field);
    expect(screen.getByRole("menu")).toBeInTheDocument();
  });
});

describe("pressing an item", () => {
  it.each([
    ["Copy", "onCopy"],
    ["Paste", "onPaste"],
  ] as const)("%s keeps the focus and selection of the field, runs its action once and closes", async (name, action) => {
    stubClipboard();
    const actions = renderMenu();
    const field = target("textarea") as HTMLTextAreaElement;
    field.focus();
    field.setSelectionRange(1, 4);
    requestMenu(field);
    const item = screen.getByRole("menuitem", { name });
    expect(fireEvent.pointerDown(item)).toBe(false);
    expect(fireEvent.mouseDown(item)).toBe(false);

    await userEvent.click(item);
    expect(actions[action]).toHaveBeenCalledTimes(1);
    expect(document.activeElement).toBe(field);
    expect([field.selectionStart, field.selectionEnd]).toEqual([1, 4]);
    expect(screen.queryByRole("menu")).toBeNull();
  });
});

describe("from the keyboard", () => {
  const KEYS: [string, string][] = [
    ["the Menu key", "{ContextMenu}"],
    ["Shift+F10", "{Shift>}{F10}{/Shift}"],
  ];

  /** Focuses the text area with "bcd" of "abcdef" selected and opens the menu with `keys`. */
  async function openOn(keys: string, actions?: { copy?: boolean; paste?: boolean }) {
    stubClipboard();
    const spies = renderMenu(actions);
    const field = target("textarea") as HTMLTextAreaElement;
    field.focus();
    field.setSelectionRange(1, 4);
    await userEvent.keyboard(keys);
    return { field, ...spies };
  }

  const items = () => screen.getAllByRole("menuitem");

  it.each(KEYS)("%s opens the menu at the field with the focus on its first item; the arrows move and wrap", async (_name, keys) => {
    const { field, onCopy, onPaste } = await openOn(keys);
    expect(itemNames()).toEqual(["Copy", "Paste"]);
    await waitFor(() => expect(items()[0]).toHaveFocus());
    await userEvent.keyboard("{ArrowDown}");
    expect(items()[1]).toHaveFocus();
    await userEvent.keyboard("{ArrowDown}");
    expect(items()[0]).toHaveFocus();
    await userEvent.keyboard("{ArrowUp}");
    expect(items()[1]).toHaveFocus();
    expect(onCopy).not.toHaveBeenCalled();
    expect(onPaste).not.toHaveBeenCalled();
    expect(field).not.toHaveFocus();
  });

  it.each(KEYS)("%s, then Enter, gives the focus and selection back to the field before the item acts", async (_name, keys) => {
    const { field, onPaste } = await openOn(keys);
    const seen: unknown[] = [];
    onPaste.mockImplementation(() => seen.push(document.activeElement, field.selectionStart, field.selectionEnd));
    await waitFor(() => expect(items()[0]).toHaveFocus());
    await userEvent.keyboard("{ArrowDown}{Enter}");
    expect(onPaste).toHaveBeenCalledTimes(1);
    expect(seen).toEqual([field, 1, 4]);
    expect(screen.queryByRole("menu")).toBeNull();
    expect(field).toHaveFocus();
  });

  it.each(KEYS)("%s, then Escape, closes the menu without acting and gives the focus back to the field", async (_name, keys) => {
    const { field, onCopy, onPaste } = await openOn(keys);
    await waitFor(() => expect(items()[0]).toHaveFocus());
    await userEvent.keyboard("{Escape}");
    expect(screen.queryByRole("menu")).toBeNull();
    expect(field).toHaveFocus();
    expect([field.selectionStart, field.selectionEnd]).toEqual([1, 4]);
    expect(onCopy).not.toHaveBeenCalled();
    expect(onPaste).not.toHaveBeenCalled();
  });

  it.each<[string, { key: string; shiftKey?: boolean; ctrlKey?: boolean }, boolean]>([
    ["F10 alone", { key: "F10" }, false],
    ["Ctrl+Shift+F10", { key: "F10", shiftKey: true, ctrlKey: true }, false],
    ["Shift+F10", { key: "F10", shiftKey: true }, true],
  ])("%s opens it: %s", (_name, press, opens) => {
    stubClipboard();
    renderMenu();
    const field = target("textarea");
    field.focus();
    // A key the menu takes is kept from the system, which would open its own menu as well.
    expect(fireEvent.keyDown(field, press)).toBe(!opens);
    expect(screen.queryByRole("menu") !== null).toBe(opens);
  });

  it("leaves the key to the system over an editable field whose paste the web view cannot do", () => {
    stubClipboard({ readable: false });
    renderMenu({ copy: true, paste: true });
    const field = target("textarea");
    field.focus();
    expect(fireEvent.keyDown(field, { key: "ContextMenu" })).toBe(true);
    expect(screen.queryByRole("menu")).toBeNull();
  });
});
