// The window is a program, not a web browser: a right-click never offers Back, Forward, Stop or
// Reload (only a text field's editing actions, where the page leaves the web view's own menu in
// place), no key reloads the page or takes it elsewhere, and a page that loads again all the same
// (a reload, by script or by WebDriver) starts afresh with the core: its first file and text
// calculations and its first verification run instead of being answered as cancelled.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFile, execFileSync, spawn } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { binary, freshHome, programEnvironment, removeHome, startApp } from "./harness.js";
import { expectedHashes, expectedHashesOfBytes } from "./oracles.js";
import { rightClickAt, shownProgramWindows, watchMenus, xdotool } from "./desktop.js";
import { By, button, click, field, find, goTo, menuItem, text, typeInto, waitForFieldValue } from "./ui.js";

// The web view's menu in a text field, once its other entries are gone.
const EDITING = ["Cut", "Copy", "Paste", "Delete", "separator", "Select All"];

const bytes = Buffer.from("Not a web page.\n".repeat(2000));
const sha256Of = (hashes) => hashes.find(({ type }) => type === "SHA-256").hash;

// A small folder of three files and the SHA256SUMS that sha256sum writes for them.
function makeList(root) {
  const folder = path.join(root, "listed");
  mkdirSync(folder);
  const names = ["one.txt", "two.txt", "three.txt"];
  names.forEach((name, i) => writeFileSync(path.join(folder, name), `file ${i}\n`.repeat(100 * (i + 1))));
  const list = path.join(folder, "SHA256SUMS");
  writeFileSync(list, execFileSync("sha256sum", names, { cwd: folder }));
  return list;
}

// Records every right-click the page is told of ({target, prevented}: what was under the pointer,
// and whether the page's own menu took it), once per page load.
const RECORD_RIGHT_CLICKS = `
  if (!window.__rightClicks) {
    window.__rightClicks = [];
    window.addEventListener("contextmenu", (event) => {
      const target = event.target;
      window.__rightClicks.push({
        target: target.tagName.toLowerCase() + (target.closest(".mantine-Card-root") ? " in a card" : ""),
        prevented: event.defaultPrevented,
      });
    });
  }
  return window.__rightClicks.length;`;

// A plain text field of the test's own in the corner of the page: its menu is the web view's, so a
// right-click on it is a menu that must be shown, after any that an earlier click opened.
const CONTROL_FIELD = `
  let control = document.getElementById("test-control-field");
  if (!control) {
    control = document.createElement("input");
    control.id = "test-control-field";
    Object.assign(control.style, { position: "fixed", right: "24px", bottom: "24px", zIndex: "2147483647" });
    document.body.append(control);
  }
  const r = control.getBoundingClientRect();
  return [r.left + 12, r.top + r.height / 2];`;

// Where a right-click on `element` goes: inside it, near its left edge, scrolled into view.
async function pointIn(driver, element, what) {
  const point = await driver.executeScript(`
    const element = arguments[0];
    element.scrollIntoView({ block: "center" });
    const r = element.getBoundingClientRect();
    const point = [r.left + Math.min(12, r.width / 2), r.top + r.height / 2];
    return element.contains(document.elementFromPoint(...point)) ? point : null;`, element);
  assert.ok(point, `${what} is not where a click reaches it`);
  return point;
}

describe("a right-click offers no web browser's actions", () => {
  let app;
  let menus;
  let small;
  let list;
  before(async () => {
    const home = freshHome();
    small = path.join(home.root, "small.bin");
    writeFileSync(small, bytes);
    list = makeList(home.root);
    // The suite switches the accessibility bridge off for speed; the menus are read through it.
    app = await startApp({
      home,
      env: { NO_AT_BRIDGE: undefined, TARNWICK_E2E_DIALOG_ANSWERS: [small, list, ""].join("\n") },
    });
    menus = await watchMenus(app.pid());
  });
  after(async () => {
    menus?.stop();
    await app?.close();
  });

  // Right-clicks `point` through the X server and waits until the page has been told of it; gives
  // what the page saw.
  async function rightClick(point, what) {
    const { driver } = app;
    const before = await driver.executeScript(RECORD_RIGHT_CLICKS);
    rightClickAt(...point);
    await driver.wait(async () => (await driver.executeScript("return window.__rightClicks.length")) > before, 10000,
      `${what}: the right-click did not reach the page`);
    return driver.executeScript("return window.__rightClicks[arguments[0]]", before);
  }

  // The entries of the web view's menu that a right-click on `point` opens; the menu is closed again.
  async function menuAt(point, what) {
    rightClickAt(...point);
    const report = await menus.next(`${what}: no menu was shown`);
    xdotool("key", "Escape");
    assert.deepEqual(await menus.next(`${what}: the menu was not closed`), { hidden: true });
    return report.shown;
  }

  // A right-click on `point` that must show no menu of the web view. The control field's menu is
  // opened after it: the web view handles right-clicks in turn and AT-SPI reports the menus in
  // turn, so the first menu reported afterwards is the one of the click on `point` if it had one.
  // `pageItem` names an item of the page's own menu where that menu is expected instead; where the
  // page may have a menu of its own or none, `pageMayTakeIt` says so.
  async function assertNoMenuAt(point, what, { pageItem, pageMayTakeIt = false } = {}) {
    const seen = await rightClick(point, what);
    if (pageItem !== undefined) {
      assert.equal(seen.prevented, true, `${what}: the page's own menu did not take it`);
      await find(app.driver, menuItem(pageItem));
    } else if (!pageMayTakeIt) {
      assert.equal(seen.prevented, false, `${what}: the page took it`);
    }
    const shown = await menuAt(await app.driver.executeScript(CONTROL_FIELD), `${what}, then the control field`);
    assert.deepEqual(shown, EDITING, `${what} showed the web view's menu`);
    return seen;
  }

  const pageTitle = async () => pointIn(app.driver, await find(app.driver, By.css("h2")), "the page's title");
  const fieldPoint = async (label) => pointIn(app.driver, await find(app.driver, field(label)), `the field ${label}`);

  test("on every page: nothing on the header, between cards or on a list's row, editing alone in a field", async () => {
    const { driver } = app;
    // The File page: its title, its path field, and around its results.
    await assertNoMenuAt(await pageTitle(), "the File page's title");
    assert.deepEqual(await menuAt(await fieldPoint("File path"), "the path field"), EDITING);

    await click(driver, button("Select"));
    await waitForFieldValue(driver, "File path", small);
    await click(driver, button("Calculate"));
    await find(driver, text(sha256Of(expectedHashesOfBytes(bytes))), 60000);
    const between = await driver.executeScript(`
      const cards = [...document.querySelectorAll(".mantine-Card-root")]
        .filter((card) => card.querySelector("[aria-label^='Copy ']"));
      const [upper, lower] = [cards[0].getBoundingClientRect(), cards[1].getBoundingClientRect()];
      const point = [upper.left + 40, (upper.bottom + lower.top) / 2];
      const gap = lower.top - upper.bottom >= 4;
      return gap && !document.elementFromPoint(...point).closest(".mantine-Card-root") ? point : null;`);
    assert.ok(between, "no gap between the first two result cards");
    await assertNoMenuAt(between, "between two result cards");
    // A result card has the page's own Copy and Paste menu, which the web view leaves to it.
    const card = await find(driver,
      By.xpath("//*[contains(@class, 'mantine-Card-root')][.//*[@aria-label='Copy SHA-256']]"));
    const seen = await assertNoMenuAt(await pointIn(driver, card, "a result card"), "a result card",
      { pageItem: "Copy SHA-256" });
    assert.match(seen.target, / in a card$/);

    // The Text page: its title, and its text field with the page's own menu.
    await goTo(driver, "/text");
    await assertNoMenuAt(await pageTitle(), "the Text page's title");
    await assertNoMenuAt(await fieldPoint("Your text here"), "the text field", { pageItem: "Paste" });

    // The Checksums page: its title, its list field, and a row of a verified list.
    await goTo(driver, "/checksums");
    await assertNoMenuAt(await pageTitle(), "the Checksums page's title");
    assert.deepEqual(await menuAt(await fieldPoint("Checksum list"), "the list field"), EDITING);
    await click(driver, button("Choose list"));
    await waitForFieldValue(driver, "Checksum list", list);
    await click(driver, By.xpath("//button[not(@role='tab')][normalize-space(.)='Verify']"));
    await find(driver, text("All 3 files are intact"), 60000);
    const row = await find(driver, By.xpath("//*[@role='row'][.//*[normalize-space(text())='two.txt']]"));
    await assertNoMenuAt(await pointIn(driver, row, "the row of two.txt"), "a verified row of the list",
      { pageMayTakeIt: true });

    // Settings and About, and the Menu key's menu outside the page's own menus.
    for (const route of ["/settings", "/about"]) {
      await goTo(driver, route);
      await assertNoMenuAt(await pageTitle(), `the title of ${route}`);
    }
    await driver.executeScript("document.activeElement?.blur()");
    const before = await driver.executeScript(RECORD_RIGHT_CLICKS);
    xdotool("key", "--window", shownProgramWindows()[0], "shift+F10");
    await driver.wait(async () => (await driver.executeScript("return window.__rightClicks.length")) > before, 10000,
      "Shift+F10 did not reach the page");
    const control = await driver.executeScript(CONTROL_FIELD);
    assert.deepEqual(await menuAt(control, "Shift+F10, then the control field"), EDITING,
      "Shift+F10 showed the web view's menu");
  });
});

// Records the answer to every call the page makes ({command, answer} or {command, error}), once per
// page load, beside the page's own handling of it.
const RECORD_ANSWERS = `
  if (!window.__answers) {
    window.__answers = [];
    const handler = window.webkit.messageHandlers.tarnwick;
    const post = handler.postMessage.bind(handler);
    handler.postMessage = (message) => {
      const reply = post(message);
      let command = null;
      try { command = typeof message === "string" ? JSON.parse(message).command : null; } catch { /* a piece */ }
      if (command) {
        reply.then((text) => window.__answers.push({ command, answer: JSON.parse(text) }),
          (error) => window.__answers.push({ command, error: String(error) }));
      }
      return reply;
    };
  }
  return window.__answers.length;`;

describe("a page that loads again", () => {
  let app;
  let small;
  let list;
  const typed = "Typed again after every reload.";
  before(async () => {
    const home = freshHome();
    small = path.join(home.root, "small.bin");
    writeFileSync(small, bytes);
    list = makeList(home.root);
    // The File and Checksums pages pick their file once a round: three rounds.
    const answers = [small, list, small, list, small, list];
    app = await startApp({ home, env: { TARNWICK_E2E_DIALOG_ANSWERS: answers.join("\n") } });
  });
  after(async () => {
    await app?.close();
  });

  // Presses `locator` and gives the core's answer to the `command` call the press makes.
  async function pressFor(locator, command) {
    const { driver } = app;
    const before = await driver.executeScript(RECORD_ANSWERS);
    await click(driver, locator);
    let answer;
    await driver.wait(async () => {
      const answers = await driver.executeScript("return window.__answers.slice(arguments[0])", before);
      answer = answers.find((entry) => entry.command === command);
      return answer !== undefined;
    }, 60000, `${command} was not answered`);
    return answer.answer ?? answer;
  }

  // Every workflow `times` times on a page that has just loaded, each run answered as completed
  // and its result shown.
  async function runEach(times, round) {
    const { driver } = app;
    const verify = By.xpath("//button[not(@role='tab')][normalize-space(.)='Verify']");
    const workflows = [
      {
        name: "file calculation", route: "/", press: button("Calculate"), command: "calculate_file_hash",
        result: text(sha256Of(expectedHashesOfBytes(bytes))),
        prepare: async () => {
          await click(driver, button("Select"));
          await waitForFieldValue(driver, "File path", small);
        },
      },
      {
        name: "text calculation", route: "/text", press: button("Calculate"), command: "calculate_text_hash",
        result: text(sha256Of(expectedHashes(typed))),
        prepare: async () => {
          const area = await find(driver, field("Your text here"));
          assert.equal(await area.getAttribute("value"), "", `${round}: the text of the page before`);
          await typeInto(driver, field("Your text here"), typed);
        },
      },
      {
        name: "verification", route: "/checksums", press: verify, command: "verify_checksum_list",
        result: text("All 3 files are intact"),
        prepare: async () => {
          await click(driver, button("Choose list"));
          await waitForFieldValue(driver, "Checksum list", list);
        },
      },
    ];
    for (const { name, route, press, command, result, prepare } of workflows) {
      await goTo(driver, route);
      await prepare();
      for (let run = 1; run <= times; run++) {
        const answer = await pressFor(press, command);
        assert.equal(answer.status, "completed", `${round}: ${name} ${run} was answered ${JSON.stringify(answer)}`);
        await find(driver, result);
      }
    }
  }

  // Waits until the page has been replaced by a new one, ready to take calls.
  async function waitForNewPage(what) {
    const { driver } = app;
    await driver.wait(async () => {
      try {
        return await driver.executeScript(`return !window.__oldPage && document.readyState === "complete" &&
          !!window.__TARNWICK__ && !!document.querySelector("h2")`);
      } catch {
        return false; // between the two pages
      }
    }, 30000, `${what}: no new page`);
  }

  test("no key reloads the page, and after each reload every workflow works at the first press", async () => {
    const { driver } = app;
    await runEach(3, "the first page");

    // F5, Ctrl+R, Alt+Left and Backspace reach the page and change nothing: it is not unloaded,
    // keeps its address and its own variables. A load that a key started would ask the shell's
    // navigation policy before the page's next message reached the shell, and the page would be
    // unloading when the answer came back, ahead of the bridge's answer to that message.
    await driver.executeScript(`
      window.__oldPage = true;
      window.__keys = [];
      window.addEventListener("keydown", (event) => window.__keys.push(event.key));
      window.addEventListener("beforeunload", () => sessionStorage.setItem("unloaded", "yes"));
      sessionStorage.removeItem("unloaded");
      document.activeElement?.blur();`);
    const programWindow = shownProgramWindows()[0];
    for (const key of ["F5", "ctrl+r", "alt+Left", "BackSpace"]) xdotool("key", "--window", programWindow, key);
    const pressed = "F5 Control r Alt ArrowLeft Backspace";
    await driver.wait(async () => (await driver.executeScript("return window.__keys.join(' ')")) === pressed, 10000,
      "the keys did not reach the page");
    const after = await driver.executeAsyncScript(`
      const done = arguments[0];
      window.__TARNWICK__.invoke("shell:app_name", {}).then(() =>
        done([sessionStorage.getItem("unloaded"), location.pathname, window.__oldPage === true]));`);
    assert.deepEqual(after, [null, "/checksums", true], "a key unloaded the page or changed its address");

    // A reload by the page's own script (the error screen's button does this), then by WebDriver.
    await driver.executeScript("location.reload()");
    await waitForNewPage("location.reload()");
    assert.equal(await driver.executeScript("return sessionStorage.getItem('unloaded')"), "yes",
      "the reload was not seen unloading the page");
    await runEach(3, "after location.reload()");

    await driver.executeScript("window.__oldPage = true");
    await driver.navigate().refresh();
    await waitForNewPage("WebDriver's refresh");
    await runEach(1, "after WebDriver's refresh");
  });
});

// The web process crashes: the window must not stay blank until the program is started again. The
// program runs without WebDriver here, since WebKitWebDriver ends its session when the page's
// process goes; the page is read from outside over AT-SPI instead.
describe("a crash of the web process", () => {
  const here = path.dirname(fileURLToPath(import.meta.url));
  let home;
  let program;
  let errors = "";
  before(() => {
    home = freshHome();
    program = spawn(binary, [], {
      // The accessibility bridge is how this test sees the page.
      env: programEnvironment(home, { NO_AT_BRIDGE: undefined }),
      stdio: ["ignore", "ignore", "pipe"],
    });
    program.stderr.on("data", (chunk) => (errors += chunk));
  });
  after(async () => {
    if (program.exitCode === null) {
      const ended = new Promise((resolve) => program.once("exit", resolve));
      program.kill();
      await ended;
    }
    removeHome(home);
  });

  // The page's controls as AT-SPI shows them, once `name` is among them (the reader waits up to 30 s).
  const pageShows = (name) =>
    new Promise((resolve, reject) => {
      execFile("/usr/bin/python3", [path.join(here, "atspi_names.py"), String(program.pid), name], { timeout: 60000 },
        (error, stdout, stderr) => (error ? reject(new Error(`the page never showed ${name}: ${stderr || stdout}`)) : resolve()));
    });
  const webProcesses = () => {
    try {
      return execFileSync("pgrep", ["-P", String(program.pid), "WebKitWebProces"]).toString().split("\n").filter(Boolean);
    } catch {
      return []; // pgrep exits 1 when nothing matches
    }
  };

  test("loads the page again in a new process", async () => {
    await pageShows("Calculate");
    const [first] = webProcesses();
    assert.ok(first, "no web process under the program");
    process.kill(Number(first), "SIGKILL");
    const deadline = Date.now() + 30000;
    let now = [];
    while (Date.now() < deadline) {
      now = webProcesses();
      if (now.length > 0 && !now.includes(first)) break;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.ok(now.length > 0 && !now.includes(first), `no new web process (now: ${now.join(" ") || "none"})`);
    await pageShows("Calculate");
    assert.match(errors, /the page's web process crashed; loading the page again/);
  });
});
