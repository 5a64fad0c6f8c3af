// The program for people who do not use a mouse or who listen to a screen reader, in the real
// program: axe-core's WCAG 2.1 A and AA rules on every page and with every dialog open, in both
// colour schemes; Tab through the controls in reading order, each with a visible focus ring; and a
// whole session driven by keys sent through the X server alone, its steps checked by what the page
// shows, what the clipboard holds and what lands on disk.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { startApp, freshHome, installUrlCatcher } from "./harness.js";
import { expectedHashesOfBytes } from "./oracles.js";
import { startReleaseServer } from "./release_server.js";
import { answerOpenDialog, answerSaveDialog, shownProgramWindows, xdotool } from "./desktop.js";
import { By, button, click, dialog, field, find, readClipboard, setChecked, tab, text, typeInto, waitGone, writeClipboard } from "./ui.js";

const AXE_SOURCE = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const WCAG_TAGS = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"];

const DEFAULT_LABELS = ["SHA-224", "SHA-256", "SHA-384", "SHA-512", "BLAKE2b-512", "BLAKE2s-256", "BLAKE3", "MD4",
  "MD5", "SHA-1", "RIPEMD-160", "CRC32"];
const defaultHashes = (bytes) => expectedHashesOfBytes(bytes).filter(({ type }) => DEFAULT_LABELS.includes(type));
const copyAllText = (hashes) => hashes.map(({ type, hash }) => `${type}: ${hash}`).join("\n");

const openMenu = By.css("[role='menu']");
const progressBar = (name) => By.css(`[role='progressbar'][aria-label='${name}']`);

const APP_VERSION = "3.0.0";
const linuxBuild = {
  name: "Linux",
  arch: "amd64",
  portable: false,
  downloadUrl: "https://example.org/tarnwick_9.9.9_amd64.deb",
  infoUrl: "https://example.org/releases/9.9.9",
};


// Polls `probe` until it gives something other than undefined, null or false; fails at the deadline.
async function until(probe, what, timeout = 15000) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    last = await probe();
    if (last !== undefined && last !== null && last !== false) return last;
    if (Date.now() > deadline) throw new Error(`${what} (last seen: ${JSON.stringify(last)})`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Resolves once nothing on the page is moving: three frames in a row without a running transition
// or finite animation (a dialog fading in would otherwise be judged half transparent). Endless
// animations, the spinners and the progress bar's stripes, do not count, nor does a progress bar
// growing with the job.
async function untilStill(driver) {
  const still = await driver.executeAsyncScript(
    `const done = arguments[0];
     const deadline = performance.now() + 10000;
     const moving = () => document.getAnimations().some((animation) =>
       animation.playState === "running" && animation.effect?.getTiming().iterations !== Infinity &&
       !animation.effect?.target?.closest?.("[role='progressbar']"));
     let frames = 0;
     const look = () => requestAnimationFrame(() => {
       frames = moving() ? 0 : frames + 1;
       if (frames >= 3) done(true);
       else if (performance.now() > deadline) done(false);
       else look();
     });
     look();`,
  );
  assert.ok(still, "the page kept moving");
}

// axe-core's findings under the WCAG 2.1 A and AA rules, on the whole document as it is now.
async function axeViolations(driver) {
  if (!(await driver.executeScript("return typeof window.axe?.run === 'function'"))) await driver.executeScript(AXE_SOURCE);
  return driver.executeAsyncScript(
    `const [tags, done] = arguments;
     axe.run(document, { runOnly: { type: "tag", values: tags } }).then(
       (result) => done(result.violations.map((violation) => ({
         rule: violation.id,
         nodes: violation.nodes.map((node) => ({ target: node.target.join(" "), why: node.failureSummary })),
       }))),
       (error) => done([{ rule: "axe-core failed", nodes: [{ target: "", why: String(error) }] }]));`,
    WCAG_TAGS,
  );
}

// Opens a page as a person does, with a click on its navigation entry, and leaves the pointer there: the entry of
// the current page is judged as it is seen under the pointer.
async function openFromNavigation(driver, name) {
  await click(driver, By.xpath(`//nav//button[normalize-space(.)=${JSON.stringify(name)}]`));
  await find(driver, By.xpath(`//h2[normalize-space(.)=${JSON.stringify(name)}]`));
  assert.ok(await driver.executeScript("return document.querySelector(\"nav [aria-current='page']\").matches(':hover')"),
    `the pointer is not on the entry of ${name}`);
}

async function assertAccessible(driver, where) {
  await untilStill(driver);
  const violations = await axeViolations(driver);
  assert.deepEqual(violations, [], `${where}:\n${JSON.stringify(violations, null, 2)}`);
}

// Shows the page in `scheme` from the start: the toolkit keeps the choice in the page's storage.
async function useScheme(driver, scheme) {
  // The old page is marked, so that the wait below cannot be satisfied by it before it unloads.
  await driver.executeScript(
    "window.__leaving = true; localStorage.setItem('mantine-color-scheme-value', arguments[0]); location.reload();",
    scheme,
  );
  await until(
    () => driver.executeScript(
      "return !window.__leaving && document.readyState === 'complete' && " +
        "document.documentElement.getAttribute('data-mantine-color-scheme') === arguments[0] && document.querySelector('h2') !== null",
      scheme,
    ).catch(() => false), // asked while the page unloads
    `the page did not come back in the ${scheme} scheme`,
  );
}

// What has the focus: its role or tag, its accessible name as far as the page states it, and its
// place on the page (not in the window, which scrolls).
const FOCUSED = `
  const describe = (element) => {
    if (!element || element === document.body) return null;
    const labelled = element.getAttribute("aria-labelledby");
    const label = element.id ? document.querySelector('label[for="' + CSS.escape(element.id) + '"]') : null;
    const name = element.getAttribute("aria-label")
      ?? (labelled ? labelled.split(" ").map((id) => document.getElementById(id)?.textContent ?? "").join(" ") : null)
      ?? label?.textContent ?? element.textContent;
    const box = element.getBoundingClientRect();
    return {
      tag: element.tagName.toLowerCase(),
      role: element.getAttribute("role") ?? element.getAttribute("type") ?? element.tagName.toLowerCase(),
      name: name.replace(/\\s+/g, " ").trim(),
      top: box.top + scrollY, bottom: box.bottom + scrollY, left: box.left + scrollX,
      region: element.closest("header") ? "header" : element.closest("nav") ? "nav" : element.closest("main") ? "main" : "other",
    };
  };`;

function focused(driver) {
  return driver.executeScript(`${FOCUSED} return describe(document.activeElement);`);
}

// The window the program opened, to which keys are sent; its file dialogs are windows of their own.
function mainWindow() {
  const windows = shownProgramWindows();
  assert.equal(windows.length, 1, "more than the program's window is shown");
  return windows[0];
}

// Counts focus changes in the page, so that a key press can be waited for: it has been handled once
// the focus has moved (into an element, or out of the last one).
async function countFocusMoves(driver) {
  await driver.executeScript(
    `if (window.__focusMoves === undefined) {
       window.__focusMoves = 0;
       document.addEventListener("focusin", () => window.__focusMoves++, true);
       document.addEventListener("focusout", (event) => { if (event.relatedTarget === null) window.__focusMoves++; }, true);
     }`,
  );
}

// Presses `keys` in the program's window through the X server and waits until the focus has moved.
async function pressMovingFocus(driver, window, keys) {
  const before = await driver.executeScript("return window.__focusMoves");
  xdotool("key", "--window", window, keys);
  await until(async () => (await driver.executeScript("return window.__focusMoves")) > before, `${keys} did not move the focus`);
}

// Tab from the top of the page through every control: the focus must visit exactly the controls
// that can take it, in the order of the document (no control skipped, none out of turn); within the
// header, the navigation and the main region it must run as the eye reads, row by row from the top
// and from left to right in a row; and each control must show a focus ring of at least 1 px whose
// colour stands out from the page by 3:1 (WCAG 2.1, 1.4.11).
async function walkWithTab(driver, scheme) {
  const window = mainWindow();
  await countFocusMoves(driver);
  const count = await driver.executeScript(
    `document.activeElement?.blur();
     window.scrollTo(0, 0);
     const candidates = [...document.querySelectorAll("button, input, select, textarea, a[href], [tabindex]")];
     const reachable = candidates.filter((element) => {
       if (element.tabIndex < 0 || element.disabled || element.closest("[inert]")) return false;
       const style = getComputedStyle(element);
       if (style.display === "none" || style.visibility === "hidden") return false;
       const box = element.getBoundingClientRect();
       if (box.width === 0 || box.height === 0) return false;
       // Of a group of radio buttons, Tab reaches the chosen one (or the first).
       if (element.type === "radio" && element.name) {
         const group = [...document.getElementsByName(element.name)];
         return element === (group.find((radio) => radio.checked) ?? group[0]);
       }
       return true;
     });
     reachable.forEach((element, index) => { element.dataset.tabWalk = String(index); });
     return reachable.length;`,
  );
  assert.ok(count > 10, `only ${count} controls found`);
  const visited = [];
  for (let step = 0; step < count; step += 1) {
    await pressMovingFocus(driver, window, "Tab");
    visited.push(await driver.executeScript(
      `${FOCUSED}
       const element = document.activeElement;
       const style = getComputedStyle(element);
       const rgb = (colour) => colour.match(/[\\d.]+/g).slice(0, 3).map(Number);
       const luminance = (colour) => {
         const [r, g, b] = rgb(colour).map((value) => value / 255).map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4));
         return 0.2126 * r + 0.7152 * g + 0.0722 * b;
       };
       const [light, dark] = [luminance(style.outlineColor), luminance(getComputedStyle(document.body).backgroundColor)].sort((a, b) => b - a);
       return {
         ...describe(element),
         index: element.dataset.tabWalk ?? null,
         ring: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 1,
         ringContrast: Math.round(((light + 0.05) / (dark + 0.05)) * 100) / 100,
       };`,
    ));
  }
  const where = (entry) => `${entry.role} "${entry.name}"`;
  assert.deepEqual(visited.map((entry) => entry.index), [...Array(count).keys()].map(String),
    `Tab visited ${visited.map(where).join(", ")}`);
  for (const entry of visited) {
    assert.ok(entry.ring, `${where(entry)} shows no focus ring in the ${scheme} scheme`);
    assert.ok(entry.ringContrast >= 3, `the focus ring of ${where(entry)} reads at ${entry.ringContrast}:1 in the ${scheme} scheme`);
  }
  const regions = ["header", "nav", "main"];
  assert.deepEqual(visited.map((entry) => entry.region), [...visited.map((entry) => entry.region)].sort(
    (a, b) => regions.indexOf(a) - regions.indexOf(b)), "the focus left a region and came back");
  for (let i = 1; i < visited.length; i += 1) {
    const [before, now] = [visited[i - 1], visited[i]];
    if (before.region !== now.region) continue;
    // The same row when either is level with the other's middle.
    const sameRow = (now.top + now.bottom) / 2 < before.bottom && (before.top + before.bottom) / 2 < now.bottom;
    if (sameRow) assert.ok(now.left > before.left, `${where(now)} comes after ${where(before)} but stands left of it`);
    else assert.ok(now.top >= before.bottom - 1, `${where(now)} comes after ${where(before)} but stands above it`);
  }
  await driver.executeScript("document.activeElement?.blur(); window.scrollTo(0, 0);");
}

describe("axe-core finds no WCAG 2.1 A or AA violation", () => {
  for (const scheme of ["light", "dark"]) {
    describe(`in the ${scheme} scheme`, () => {
      let app;
      let server;
      let reply;
      let small;
      let vanishing;
      const bytes = Buffer.from("Checked by axe-core.\n".repeat(200));
      before(async () => {
        const home = freshHome();
        small = path.join(home.root, "small.txt");
        writeFileSync(small, bytes);
        const large = path.join(home.root, "large.img");
        execFileSync("truncate", ["-s", "16G", large]); // sparse: read at memory speed, no disk used
        vanishing = path.join(home.root, "vanishing.txt");
        writeFileSync(vanishing, "soon gone");
        const list = path.join(home.root, "SHA256SUMS");
        const sha256 = defaultHashes(bytes).find(({ type }) => type === "SHA-256").hash;
        writeFileSync(list, `${sha256}  small.txt\n${"0".repeat(64)}  missing.txt\n`);
        // The release server answers the start-up check with the running version: no offer at first.
        reply = { json: { semver: APP_VERSION, platforms: [linuxBuild] } };
        server = await startReleaseServer(reply);
        app = await startApp({ home, env: { TARNWICK_E2E_DIALOG_ANSWERS: [small, large, vanishing, list, ""].join("\n") } });
        await useScheme(app.driver, scheme);
      });
      after(async () => {
        await app?.close();
        await server?.close();
      });

      test("the File page with results, the compare notice and the export menu", async () => {
        const { driver } = app;
        await assertAccessible(driver, "the empty File page");
        await click(driver, button("Select"));
        await until(async () => (await (await find(driver, field("File path"))).getAttribute("value")) === small, "no file chosen");
        await setChecked(driver, "Compare", true);
        const sha256 = defaultHashes(bytes).find(({ type }) => type === "SHA-256").hash;
        await typeInto(driver, field("Your hash here"), sha256);
        await click(driver, button("Calculate"));
        await find(driver, text("Match found: SHA-256"), 60000);
        await assertAccessible(driver, "the File page with results and a match");
        await typeInto(driver, field("Your hash here"), "ff");
        await find(driver, text("No matching hash found"));
        await assertAccessible(driver, "the File page with results and no match");

        await click(driver, button("Export (CSV, JSON, HTML, TXT)"));
        await find(driver, openMenu);
        await assertAccessible(driver, "the export menu");
        xdotool("key", "Escape");
        await waitGone(driver, openMenu);
      });

      test("Tab reaches every control of the File page with results in reading order, each with a focus ring", async () => {
        await walkWithTab(app.driver, scheme);
      });

      test("the File page with the progress bar", async () => {
        const { driver } = app;
        await click(driver, button("Clear"));
        await click(driver, button("Select"));
        await until(async () => (await (await find(driver, field("File path"))).getAttribute("value")).endsWith("large.img"),
          "the large file was not chosen");
        await click(driver, button("Calculate"));
        const bar = await find(driver, progressBar("Hash calculation"));
        await until(async () => Number(await bar.getAttribute("aria-valuenow")) >= 1, "the bar never moved", 30000);
        await assertAccessible(driver, "the File page with the progress bar");
        await click(driver, button("Cancel"));
        await find(driver, button("Calculate"), 30000);
      });

      test("the error dialog", async () => {
        const { driver } = app;
        await click(driver, button("Select"));
        await until(async () => (await (await find(driver, field("File path"))).getAttribute("value")) === vanishing,
          "the vanishing file was not chosen");
        rmSync(vanishing);
        await click(driver, button("Calculate"));
        await find(driver, dialog("An error occurred"));
        await assertAccessible(driver, "the error dialog");
        await click(driver, button("OK"));
        await waitGone(driver, dialog("An error occurred"));
      });

      test("the Text page with results", async () => {
        const { driver } = app;
        await openFromNavigation(driver, "Text");
        await typeInto(driver, field("Your text here"), "Grüße — ハッシュ\nzweite Zeile");
        await click(driver, button("Calculate"));
        await find(driver, text("Output"), 30000);
        await assertAccessible(driver, "the Text page");
      });

      test("the Checksums page with a verified list, and its Create tab", async () => {
        const { driver } = app;
        await openFromNavigation(driver, "Checksums");
        await click(driver, button("Choose list"));
        await click(driver, button("Verify"));
        await find(driver, text("small.txt is intact"), 30000);
        await assertAccessible(driver, "the Checksums page after a verification");
        await click(driver, tab("Create"));
        await find(driver, button("Choose folders"));
        await assertAccessible(driver, "the Create tab");
      });

      test("the Settings page, the confirmation and the update dialogs", async () => {
        const { driver } = app;
        await openFromNavigation(driver, "Settings");
        await find(driver, text("General"));
        await assertAccessible(driver, "the Settings page");
        await walkWithTab(driver, scheme);

        await click(driver, button("Reset"));
        await find(driver, dialog("Confirmation"));
        await assertAccessible(driver, "the confirmation dialog");
        await click(driver, button("No"));
        await waitGone(driver, dialog("Confirmation"));

        reply.json = { semver: "9.9.9", platforms: [linuxBuild] };
        await click(driver, button("Check for updates"));
        await find(driver, dialog("Update available"));
        await assertAccessible(driver, "the update offer");
        await click(driver, button("Cancel"));
        await waitGone(driver, dialog("Update available"));

        reply.json = { semver: APP_VERSION, platforms: [linuxBuild] };
        await click(driver, button("Check for updates"));
        await find(driver, dialog("No updates available"));
        await assertAccessible(driver, "the no-update notice");
        await click(driver, button("OK"));
        await waitGone(driver, dialog("No updates available"));

        reply.json = { semver: "9.9.9", platforms: [{ ...linuxBuild, name: "Windows" }] };
        await click(driver, button("Check for updates"));
        await find(driver, dialog("No build available"));
        await assertAccessible(driver, "the no-build notice");
        await click(driver, button("OK"));
        await waitGone(driver, dialog("No build available"));
      });

      test("the About page", async () => {
        const { driver } = app;
        await openFromNavigation(driver, "About");
        await find(driver, button("License"));
        await assertAccessible(driver, "the About page");
        await click(driver, button("Language"));
        await find(driver, openMenu);
        await assertAccessible(driver, "the language menu");
        xdotool("key", "Escape");
        await waitGone(driver, openMenu);
      });
    });
  }
});

describe("a session from the keyboard alone", () => {
  let app;
  let window;
  let marker;
  let small;
  let large;
  let exported;
  const bytes = Buffer.from("Hashed without a mouse.\n".repeat(4000));
  const hashes = defaultHashes(bytes);
  const sha256 = hashes.find(({ type }) => type === "SHA-256").hash;
  const press = (keys) => xdotool("key", "--window", window, keys);

  // Tab (or Shift+Tab) until the control named `name` has the focus.
  async function tabTo(name, { backwards = false } = {}) {
    for (let step = 0; step < 80; step += 1) {
      await pressMovingFocus(app.driver, window, backwards ? "shift+Tab" : "Tab");
      const now = await focused(app.driver);
      if (now?.name === name) return now;
    }
    throw new Error(`Tab never reached ${name}`);
  }

  const untilFocused = (what, check) =>
    until(async () => {
      const now = await focused(app.driver);
      return now !== null && check(now) ? now : false;
    }, `the focus did not go to ${what}`);

  const pageState = (script, ...args) => app.driver.executeScript(script, ...args);
  const menuItems = () => pageState("return [...document.querySelectorAll(\"[role='menu'] [role='menuitem']\")].map((item) => item.textContent)");

  before(async () => {
    const home = freshHome();
    marker = path.join(home.root, "opened-url");
    installUrlCatcher(home, marker);
    small = path.join(home.root, "keyboard.txt");
    writeFileSync(small, bytes);
    large = path.join(home.root, "large.img");
    execFileSync("truncate", ["-s", "16G", large]);
    exported = path.join(home.root, "hashes.csv");
    app = await startApp({ home });
    window = mainWindow();
    await countFocusMoves(app.driver);
    // Every press of a mouse button the page sees is counted; a click that a key made has no detail.
    await pageState(
      `window.__pointerPresses = [];
       for (const type of ["pointerdown", "mousedown", "auxclick"]) {
         addEventListener(type, () => window.__pointerPresses.push(type), true);
       }
       addEventListener("click", (event) => { if (event.detail > 0) window.__pointerPresses.push("click"); }, true);`,
    );
  });
  after(async () => {
    await app?.close();
  });

  test("Ctrl+O chooses the file in the real dialog, Ctrl+Enter calculates, the keyboard ticks Compare and types a hash", async () => {
    const { driver } = app;
    await answerOpenDialog(small, () => press("ctrl+o"));
    await until(async () => (await (await find(driver, field("File path"))).getAttribute("value")) === small, "no file chosen");
    press("ctrl+Return");
    await find(driver, text("Output"), 60000);
    // Calculate went away during the calculation (Cancel had the focus) and took it back afterwards.
    await untilFocused("Calculate", (now) => now.name === "Calculate");

    await tabTo("Compare", { backwards: true });
    press("space");
    await until(() => pageState("return document.activeElement.checked === true"), "Compare was not ticked");
    await pressMovingFocus(driver, window, "Tab");
    assert.equal((await focused(driver)).name, "Your hash here");
    xdotool("type", "--window", window, "--delay", 10, sha256);
    await until(
      async () => (await pageState("return [...document.querySelectorAll(\"[role='status']\")].map((region) => region.textContent).join('|')"))
        .includes("Match found: SHA-256"),
      "the live region did not tell the match",
    );
  });

  test("Shift+F10 and the Menu key open a result's menu on its first item: one hash, Escape, and all hashes", async () => {
    const { driver } = app;
    await tabTo("Copy SHA-256");
    await writeClipboard(driver, "");

    press("shift+F10");
    await untilFocused("the menu's first item", (now) => now.role === "menuitem" && now.name === "Copy SHA-256");
    assert.deepEqual(await menuItems(), ["Copy SHA-256", "Copy all"]);
    press("Return");
    await until(async () => (await readClipboard(driver)) === sha256, "Copy SHA-256 did not copy the hash");
    await untilFocused("the copy button again", (now) => now.role === "button" && now.name === "Copy SHA-256");
    assert.deepEqual(await menuItems(), []);

    press("Menu");
    await untilFocused("the menu's first item", (now) => now.role === "menuitem" && now.name === "Copy SHA-256");
    press("Escape");
    await untilFocused("the copy button after Escape", (now) => now.role === "button" && now.name === "Copy SHA-256");
    assert.deepEqual(await menuItems(), []);
    assert.equal(await readClipboard(driver), sha256, "Escape copied something");

    press("Menu");
    await untilFocused("the menu's first item", (now) => now.name === "Copy SHA-256");
    press("Down");
    await untilFocused("Copy all", (now) => now.role === "menuitem" && now.name === "Copy all");
    press("Return");
    await until(async () => (await readClipboard(driver)) === copyAllText(hashes), "Copy all did not copy every hash");
    await untilFocused("the copy button again", (now) => now.name === "Copy SHA-256");

    await writeClipboard(driver, "");
    press("ctrl+shift+c");
    await until(async () => (await readClipboard(driver)) === copyAllText(hashes), "Ctrl+Shift+C did not copy every hash");
  });

  test("Export writes the CSV through the real save dialog", async () => {
    await tabTo("Export (CSV)", { backwards: true });
    await answerSaveDialog(exported, () => press("Return"));
    await until(() => existsSync(exported), `${exported} was not written`);
    assert.equal(readFileSync(exported, "utf8"), hashes.map(({ type, hash }) => `${type},${hash}\n`).join(""));
  });

  test("the navigation opens Settings at its top with the focus on its heading; a setting changes; Reset asks; About opens", async () => {
    const { driver } = app;
    // The last card is at the bottom of the long page; the navigation is reached by going on past it.
    await tabTo("Copy CRC32");
    assert.ok((await pageState("return scrollY")) > 0, "the results did not scroll the page");
    await tabTo("Settings");
    press("Return");
    await untilFocused("the Settings heading", (now) => now.tag === "h2" && now.name === "Settings");
    assert.equal(await pageState("return scrollY"), 0, "Settings did not open at its top");
    // The keyboard starts at the heading, which is no control: it shows no ring, though a key brought the focus.
    assert.deepEqual(
      await pageState("const heading = document.activeElement; return [heading.matches(':focus-visible'), getComputedStyle(heading).outlineStyle]"),
      [true, "none"], "the Settings heading shows a focus ring");

    await tabTo("Uppercase hashes");
    press("space");
    await until(async () => (await pageState("return localStorage.getItem('uppercaseHashes')")) === "true",
      "the setting was not stored");

    // The Reset question keeps the focus inside while it is open and gives it back to Reset.
    await tabTo("Reset");
    press("Return");
    await find(driver, dialog("Confirmation"));
    const inDialog = () => pageState("return document.activeElement?.closest(\"[role='dialog']\")?.getAttribute('aria-modal') === 'true'");
    await until(inDialog, "the dialog did not take the focus");
    for (let step = 0; step < 4; step += 1) {
      await pressMovingFocus(driver, window, "Tab");
      assert.ok(await inDialog(), `Tab ${step + 1} left the dialog`);
    }
    press("Escape");
    await waitGone(driver, dialog("Confirmation"));
    await untilFocused("Reset again", (now) => now.name === "Reset");
    assert.equal(await pageState("return localStorage.getItem('uppercaseHashes')"), "true", "Escape reset the settings");

    await tabTo("About", { backwards: true });
    press("Return");
    await untilFocused("the About heading", (now) => now.tag === "h2" && now.name === "About");
    await find(driver, By.xpath("//*[contains(normalize-space(.), 'Tarnwick 3.0.0')]"));
  });

  test("F1 opens the help; Escape cancels a running calculation", async () => {
    const { driver } = app;
    press("F1");
    await until(() => existsSync(marker) && /docs\/help\.pdf$/.test(readFileSync(marker, "utf8")), "F1 did not open the help");

    await tabTo("File", { backwards: true });
    press("Return");
    await untilFocused("the File heading", (now) => now.tag === "h2" && now.name === "File");
    await answerOpenDialog(large, () => press("ctrl+o"));
    await until(async () => (await (await find(driver, field("File path"))).getAttribute("value")) === large, "no file chosen");
    press("ctrl+Return");
    const bar = await find(driver, progressBar("Hash calculation"), 30000);
    await until(async () => Number(await bar.getAttribute("aria-valuenow")) >= 1, "the bar never moved", 30000);
    press("Escape");
    await find(driver, button("Calculate"), 30000);
    assert.equal((await driver.findElements(progressBar("Hash calculation"))).length, 0);
    assert.equal((await driver.findElements(text("Output"))).length, 0, "the cancelled calculation left results");
  });

  test("no step used the pointer", async () => {
    assert.deepEqual(await pageState("return window.__pointerPresses"), []);
  });
});
