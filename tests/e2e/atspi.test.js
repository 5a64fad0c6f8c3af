// The program as a screen reader meets it: its accessibility tree read from outside over AT-SPI
// (the session's accessibility bus, which D-Bus starts on demand), on every page and with the
// results, the compare notice and the copy and paste menu shown. Every button, check box, text
// field, tab and menu item must have a name, and no two of them on screen the same one.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { startApp, freshHome } from "./harness.js";
import { expectedHashesOfBytes } from "./oracles.js";
import { openContextMenu, xdotool } from "./desktop.js";
import { button, click, field, find, goTo, menuItem, setChecked, text, typeInto } from "./ui.js";

const here = path.dirname(fileURLToPath(import.meta.url));

// The controls on screen as AT-SPI reports them, once every one of `expected` is among them.
function readTree(pid, expected) {
  return new Promise((resolve, reject) => {
    execFile("/usr/bin/python3", [path.join(here, "atspi_names.py"), String(pid), ...expected],
      { timeout: 60000, maxBuffer: 16 * 1024 * 1024 }, (error, stdout, stderr) => {
        if (error && !stdout) return reject(new Error(`atspi_names.py: ${stderr || error.message}`));
        const tree = JSON.parse(stdout);
        if (tree.error) return reject(new Error(`${tree.error}; shown: ${JSON.stringify(tree.controls)}`));
        resolve(tree);
      });
  });
}

async function assertNamed(pid, expected) {
  const tree = await readTree(pid, expected);
  assert.deepEqual(tree.unnamed, [], `controls without a name among ${JSON.stringify(tree.controls)}`);
  assert.deepEqual(tree.repeated, [], "controls that share a name");
  return tree;
}

describe("the accessibility tree over AT-SPI", () => {
  let app;
  const bytes = Buffer.from("Read aloud.\n".repeat(500));
  before(async () => {
    const home = freshHome();
    const file = path.join(home.root, "sample.txt");
    writeFileSync(file, bytes);
    // The suite switches the accessibility bridge off for speed; this program needs it.
    app = await startApp({ home, args: [file], env: { NO_AT_BRIDGE: undefined } });
  });
  after(async () => {
    await app?.close();
  });

  test("the File page with results, a compare notice and the copy and paste menu", async () => {
    const { driver } = app;
    await click(driver, button("Calculate"));
    await find(driver, text("Output"), 60000);
    await setChecked(driver, "Compare", true);
    const sha256 = expectedHashesOfBytes(bytes).find(({ type }) => type === "SHA-256").hash;
    await typeInto(driver, field("Your hash here"), sha256);
    await find(driver, text("Match found: SHA-256"));
    const tree = await assertNamed(app.pid(), ["Copy SHA-256", "Copy MD5", "Copy all", "Calculate"]);
    assert.ok(tree.controls.filter(([role]) => role === "push button").length >= 15, "the result cards' buttons are in the tree");

    // The field's own menu, opened by a right-click from the X server.
    await openContextMenu(driver, await find(driver, field("Your hash here")));
    await find(driver, menuItem("Paste"));
    await assertNamed(app.pid(), ["Copy", "Paste"]);
    xdotool("key", "Escape");
  });

  for (const [route, expected] of [
    ["/text", ["Calculate"]],
    ["/checksums", ["Verify", "Create"]],
    ["/settings", ["Hash line ends as CRLF"]],
    ["/about", ["License"]],
  ]) {
    test(`the page ${route}`, async () => {
      await goTo(app.driver, route);
      await assertNamed(app.pid(), expected);
    });
  }
});
