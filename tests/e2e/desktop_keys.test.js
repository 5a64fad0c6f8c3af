// The window's keys pressed on the X server's keyboard, as a user presses them, on a desktop with
// a window manager (own_desktop.js) that gives the window the focus: Ctrl+comma opens Settings,
// Ctrl+? shows the shortcuts window, Ctrl+W closes the window and Ctrl+Q ends the program, with
// the focus in a text field too. No key leaves the focus on the page's body.
import { test, before, after, afterEach } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { startApp } from "./harness.js";
import { mainWindow, startOwnDesktop, until } from "./own_desktop.js";
import { dialog, field, find, goTo, waitGone, By } from "./ui.js";

let desktop;
let app;
let window;

before(async () => {
  desktop = await startOwnDesktop();
});
after(() => desktop?.stop());
afterEach(async () => {
  // A program that ended by its own key leaves its WebDriver session broken; its home goes all the same.
  await app?.close().catch(() => {});
  app = undefined;
});

async function start() {
  app = await startApp({ env: desktop.env });
  window = await mainWindow(desktop);
  desktop.run("xdotool", "windowactivate", "--sync", window);
}

// Keys as the X server's keyboard sends them to the focused window.
const press = (keys) => desktop.run("xdotool", "key", "--clearmodifiers", keys);

const focused = () =>
  app.driver.executeScript(
    "const e = document.activeElement; return e === document.body || e === null ? 'body' : e.getAttribute('aria-label') || e.textContent.trim();",
  );

async function focusTextField() {
  await goTo(app.driver, "/text");
  const text = await find(app.driver, field("Your text here"));
  await text.click();
  assert.equal(await focused(), "Your text here");
}

function running(pid) {
  try {
    return readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1][0] !== "Z";
  } catch {
    return false;
  }
}

const waitForEnd = (pid, what) => until(() => !running(pid), what);

test("Ctrl+comma opens Settings and Ctrl+? the shortcuts window, from a text field; the focus stays on the page's controls", async () => {
  await start();
  await focusTextField();
  press("ctrl+comma");
  await app.driver.wait(async () => (await app.driver.executeScript("return location.pathname")) === "/settings", 10000);
  await app.driver.wait(async () => (await focused()) === "Settings", 10000, "the Settings heading did not take the focus");

  await focusTextField();
  press("ctrl+question");
  const shortcuts = await find(app.driver, dialog("Keyboard shortcuts"));
  const rows = await shortcuts.findElements(By.css("tr"));
  const listed = await Promise.all(rows.map((row) => row.getText()));
  assert.equal(listed.length, 9, listed.join(" | "));
  for (const [what, keys] of [["Quit Tarnwick", "Ctrl+Q"], ["Close the window", "Ctrl+W"], ["Open the settings", "Ctrl+,"]]) {
    assert.ok(listed.some((row) => row.includes(what) && row.includes(keys)), `${what} ${keys} in ${listed.join(" | ")}`);
  }
  press("Escape");
  await waitGone(app.driver, dialog("Keyboard shortcuts"));
  assert.equal(await focused(), "Your text here");
});

test("Ctrl+W closes the window with the focus in a text field, and the program ends", async () => {
  await start();
  await focusTextField();
  const pid = app.pid();
  press("ctrl+w");
  await waitForEnd(pid, "the program did not end after Ctrl+W");
});

test("Ctrl+Q ends the program, with a dialog of the page open", async () => {
  await start();
  await focusTextField();
  press("ctrl+question");
  await find(app.driver, dialog("Keyboard shortcuts"));
  const pid = app.pid();
  press("ctrl+q");
  await waitForEnd(pid, "the program did not end after Ctrl+Q");
});
