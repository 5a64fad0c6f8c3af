import { act, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { HashResult } from "../commands/types";
import { callFailure, deferred, installFakeBridge, removeBridge, renderInApp, type FakeBridge } from "../test-utils";
import { ExportButton } from "./ExportButton";

const RESULTS: HashResult[] = [
  { type: "MD5", hash: "900150983cd24fb0d6963f7d28e17f72" },
  { type: "SHA-1", hash: "a9993e364706816aba3e25717850c26c9cd0d89d" },
];

let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge();
});
afterEach(removeBridge);

function renderButton(hashes: readonly HashResult[] = RESULTS) {
  const onError = vi.fn();
  const view = renderInApp(<ExportButton hashes={hashes} onError={onError} />);
  return { onError, ...view };
}

const mainButton = () => screen.getByRole("button", { name: /^Export \((CSV|JSON|HTML|TXT)\)$/ });
const menuButton = () => screen.getByRole("button", { name: "Export (CSV, JSON, HTML, TXT)" });
const exportCalls = () => bridge.invoke.mock.calls.filter(([command]) => command === "export_hashes");
// The feedback colour is the toolkit's green given to both halves of the button.
const isGreen = (button: HTMLElement) => button.style.getPropertyValue("--button-bg").includes("green");

describe("format", () => {
  it("exports in the stored default with the main button", async () => {
    localStorage.setItem("exportFormat", "html");
    bridge.respond("export_hashes", () => true);
    renderButton();
    await userEvent.click(screen.getByRole("button", { name: "Export (HTML)" }));
    expect(exportCalls()).toEqual([
      ["export_hashes", expect.objectContaining({ format: "html", hashes: RESULTS })],
    ]);
  });

  it("lists the four formats with the default marked; choosing JSON stores it and exports JSON", async () => {
    bridge.respond("export_hashes", () => true);
    const { unmount } = renderButton();
    expect(mainButton()).toHaveAccessibleName("Export (CSV)");
    await userEvent.click(menuButton());
    const items = screen.getAllByRole("menuitem");
    expect(items.map((item) => item.textContent)).toEqual(["CSV", "JSON", "HTML", "TXT"]);
    expect(items.map((item) => item.getAttribute("aria-current"))).toEqual(["true", null, null, null]);

    await userEvent.click(screen.getByRole("menuitem", { name: "JSON" }));
    expect(mainButton()).toHaveAccessibleName("Export (JSON)");
    expect(localStorage.getItem("exportFormat")).toBe("json");
    expect(exportCalls().map(([, args]) => args?.format)).toEqual(["json"]);

    // After a restart the stored choice is the default again.
    unmount();
    renderButton();
    expect(mainButton()).toHaveAccessibleName("Export (JSON)");
  });

  it.each([
    ["de", "Exportieren (TXT)", "Exportieren (CSV, JSON, HTML und TXT)"],
    ["ja", "エクスポート（TXT）", "エクスポート（CSV、JSON、HTML、TXT）"],
  ])("names both halves in the words and list style of %s", async (locale, main, menu) => {
    localStorage.setItem("locale", locale);
    localStorage.setItem("exportFormat", "txt");
    renderButton();
    expect(await screen.findByRole("button", { name: main })).toBeInTheDocument();
    expect(screen.getByRole("button", { name: menu })).toBeInTheDocument();
  });

  it("exports hashes in capitals while uppercase hashes are on, labels unchanged", async () => {
    localStorage.setItem("uppercaseHashes", "true");
    bridge.respond("export_hashes", () => true);
    renderButton();
    await userEvent.click(mainButton());
    expect(exportCalls()[0][1]?.hashes).toEqual([
      { type: "MD5", hash: "900150983CD24FB0D6963F7D28E17F72" },
      { type: "SHA-1", hash: "A9993E364706816ABA3E25717850C26C9CD0D89D" },
    ]);
  });
});

describe("answers", () => {
  it("turns both halves green for a written file", async () => {
    bridge.respond("export_hashes", () => true);
    const { onError } = renderButton();
    expect(isGreen(mainButton())).toBe(false);
    await userEvent.click(mainButton());
    expect(isGreen(mainButton())).toBe(true);
    expect(isGreen(menuButton())).toBe(true);
    expect(onError).not.toHaveBeenCalled();
  });

  it.each([
    ["false (a dismissed save dialog)", false],
    ["null", null],
    ["a missing answer", undefined],
    ["the text true", "true"],
    ["the number 1", 1],
  ])("shows neither feedback nor an error for %s", async (_name, answer) => {
    bridge.respond("export_hashes", () => answer);
    const { onError } = renderButton();
    await userEvent.click(mainButton());
    expect(exportCalls()).toHaveLength(1);
    expect(isGreen(mainButton())).toBe(false);
    expect(onError).not.toHaveBeenCalled();
    expect(mainButton()).toBeEnabled();
  });

  it("passes the core's failure text to the error callback and ends the busy state", async () => {
    bridge.respond("export_hashes", () => Promise.reject("Failed to write export file: No space left on device"));
    const { onError } = renderButton();
    await userEvent.click(mainButton());
    expect(onError.mock.calls).toEqual([["Failed to write export file: No space left on device"]]);
    expect(isGreen(mainButton())).toBe(false);
    expect(mainButton()).toBeEnabled();
    expect(menuButton()).toBeEnabled();
  });

  it("passes the core's failure in the chosen language", async () => {
    localStorage.setItem("locale", "fr");
    const full = callFailure("Failed to export file: No space left on device", "export_failed", {
      reason: "No space left on device",
      errno: "ENOSPC",
    });
    bridge.respond("export_hashes", () => Promise.reject(full));
    const { onError } = renderButton();
    await userEvent.click(await screen.findByRole("button", { name: /^Exporter \(CSV\)$/ }));
    expect(onError.mock.calls).toEqual([
      ["Impossible d’exporter le fichier : Aucun espace disponible sur le périphérique"],
    ]);
  });

  it("drops a failure that arrives after the button has gone", async () => {
    const answer = deferred();
    bridge.respond("export_hashes", () => answer.promise);
    const { onError, unmount } = renderButton();
    await userEvent.click(mainButton());
    unmount();
    await act(async () => answer.reject("Failed to write export file: gone"));
    expect(onError).not.toHaveBeenCalled();
  });
});

describe("one export at a time", () => {
  it("is busy and refuses presses until the answer, then exports again", async () => {
    const answer = deferred();
    bridge.respond("export_hashes", () => answer.promise);
    renderButton();
    // Two presses before the busy state is drawn: the second finds the button still enabled.
    const button = mainButton();
    act(() => {
      button.click();
      button.click();
    });
    expect(exportCalls()).toHaveLength(1);
    expect(mainButton()).toBeDisabled();
    expect(menuButton()).toBeDisabled();

    await act(async () => answer.resolve(true));
    expect(mainButton()).toBeEnabled();
    bridge.respond("export_hashes", () => new Promise(() => {}));
    await userEvent.click(mainButton());
    expect(exportCalls()).toHaveLength(2);
    // A new export drops the earlier success at once.
    expect(isGreen(mainButton())).toBe(false);
  });
});

describe("feedback bound to the list", () => {
  it("is not shown for a list that replaced the exported one while the export ran", async () => {
    const answer = deferred();
    bridge.respond("export_hashes", () => answer.promise);
    const { rerender } = renderButton();
    await userEvent.click(mainButton());
    rerender(<ExportButton hashes={[...RESULTS]} onError={vi.fn()} />);
    await act(async () => answer.resolve(true));
    expect(isGreen(mainButton())).toBe(false);
  });

  it("ends at once when a new list is shown", async () => {
    bridge.respond("export_hashes", () => true);
    const { rerender } = renderButton();
    await userEvent.click(mainButton());
    expect(isGreen(mainButton())).toBe(true);
    rerender(<ExportButton hashes={[...RESULTS]} onError={vi.fn()} />);
    expect(isGreen(mainButton())).toBe(false);
  });
});

describe("an export of its own", () => {
  function renderOwn(exportAs: (format: string) => Promise<unknown>, subject: object = { report: 1 }) {
    const onError = vi.fn();
    const button = (value: object) => <ExportButton exportAs={exportAs} subject={value} onError={onError} />;
    const view = renderInApp(button(subject));
    return { onError, rerender: (value: object) => view.rerender(button(value)) };
  }

  it("writes through its action in the default format and the one chosen, not through the hash export", async () => {
    const exportAs = vi.fn(async () => true);
    renderOwn(exportAs);
    await userEvent.click(mainButton());
    await userEvent.click(menuButton());
    await userEvent.click(await screen.findByRole("menuitem", { name: "HTML" }));
    expect(exportAs.mock.calls).toEqual([["csv"], ["html"]]);
    expect(exportCalls()).toEqual([]);
    expect(localStorage.getItem("exportFormat")).toBe("html");
  });

  it("turns green for a written file, until what it exports changes", async () => {
    const { rerender } = renderOwn(async () => true);
    await userEvent.click(mainButton());
    expect(isGreen(mainButton())).toBe(true);
    rerender({ report: 2 });
    expect(isGreen(mainButton())).toBe(false);
  });

  it("passes its action's failure to the error callback", async () => {
    const { onError } = renderOwn(() => Promise.reject("invalid args `report` for command `export_verification_report`: x"));
    await userEvent.click(mainButton());
    expect(onError.mock.calls).toEqual([["invalid args `report` for command `export_verification_report`: x"]]);
    expect(mainButton()).toBeEnabled();
  });
});
