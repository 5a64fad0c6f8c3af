// The program started with a file, and started again while it runs: one window takes what each
// start asks to show.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { binary, freshHome, startApp } from "./harness.js";
import { By, button, click, dialog, find, goTo, waitForFieldValue, waitGone } from "./ui.js";

const paragraph = (content) => By.xpath(`//p[normalize-space(.)=${JSON.stringify(content)}]`);

// The lines of the error dialog, once it is shown: the failure's text, and the name of the file it is about.
async function errorLines(driver) {
  const shown = await find(driver, dialog("An error occurred"));
  return driver.executeScript(
    "return [...arguments[0].querySelector(\"[role='alert']\").children].map((line) => line.textContent)", shown);
}

async function waitForPath(driver, wanted) {
  await driver.wait(async () => (await driver.executeScript("return location.pathname")) === wanted, 10000,
    `the page did not show ${wanted}`);
}

// The processes running the program's executable (not its WebKit helpers).
function programProcesses() {
  try {
    return execFileSync("pgrep", ["-x", "-f", `${binary}.*`]).toString().split("\n").filter(Boolean);
  } catch {
    return []; // pgrep exits 1 when nothing matches
  }
}

// A later start, as from a terminal in `cwd` or a file manager: resolves to its exit status and output.
function startAgain(args, cwd) {
  return new Promise((resolve, reject) => {
    const child = spawn(binary, args, { cwd, stdio: ["ignore", "pipe", "pipe"] });
    let output = "";
    child.stdout.on("data", (chunk) => (output += chunk));
    child.stderr.on("data", (chunk) => (output += chunk));
    child.on("error", reject);
    child.on("exit", (code) => resolve({ code, output }));
  });
}

describe("starting with a file, and again while running", () => {
  let app;
  let folder;
  let first;
  before(async () => {
    const home = freshHome();
    folder = path.join(home.root, "files");
    mkdirSync(folder);
    first = path.join(folder, "first.iso");
    writeFileSync(first, "first");
    app = await startApp({ home, args: [first], env: { TARNWICK_E2E_SINGLE_INSTANCE: "1" } });
  });
  after(async () => {
    await app?.close();
  });

  test("the file given at start is on the File page, chosen and not yet calculated", async () => {
    const { driver } = app;
    await waitForPath(driver, "/file");
    await waitForFieldValue(driver, "File path", first);
    await find(driver, button("Calculate"));
    assert.deepEqual(await driver.findElements(By.xpath("//*[normalize-space(text())='Output']")), []);
  });

  test("a second start hands its file, relative to its own folder, to the running window and ends", async () => {
    const { driver } = app;
    writeFileSync(path.join(folder, "second.bin"), "second");
    assert.equal(programProcesses().length, 1);
    const { code, output } = await startAgain(["second.bin"], folder);
    assert.equal(code, 0, output);
    await waitForFieldValue(driver, "File path", path.join(folder, "second.bin"));
    assert.equal(programProcesses().length, 1);
  });

  test("a checksum list opens on the Checksums page, by its name or by what it holds", async () => {
    const { driver } = app;
    const digest = createHash("sha256").update("first").digest("hex");
    for (const name of ["SHA256SUMS", "hashes.txt"]) {
      const list = path.join(folder, name);
      writeFileSync(list, `${digest}  first.iso\n`);
      const { code, output } = await startAgain([list], folder);
      assert.equal(code, 0, output);
      await waitForPath(driver, "/checksums");
      await waitForFieldValue(driver, "Checksum list", list);
      await find(driver, paragraph("Entries: 1"));
      await goTo(driver, "/file");
    }
  });

  test("--text shows the Text page; a missing file is chosen and said to be missing at once, by its name", async () => {
    const { driver } = app;
    assert.equal((await startAgain(["--text"], folder)).code, 0);
    await waitForPath(driver, "/text");

    const missing = path.join(folder, "gone.iso");
    assert.equal((await startAgain([missing], folder)).code, 0);
    await waitForPath(driver, "/file");
    assert.deepEqual(await errorLines(driver), ["Failed to open file: No such file or directory", "gone.iso"]);
    await click(driver, button("OK"));
    await waitGone(driver, dialog("An error occurred"));
    await waitForFieldValue(driver, "File path", missing);
  });

  test("a folder opens the Create tab of the Checksums page with the folder chosen, nothing hashed yet", async () => {
    const { driver } = app;
    const photos = path.join(folder, "photos");
    mkdirSync(photos);
    writeFileSync(path.join(photos, "beach.jpg"), "sand");
    const { code, output } = await startAgain(["photos"], folder);
    assert.equal(code, 0, output);
    await waitForPath(driver, "/checksums");
    await find(driver, By.xpath("//*[@role='tab'][@aria-selected='true'][normalize-space(.)='Create']"));
    const chosen = `//*[@role='group'][@aria-label='Chosen files and folders']//p[normalize-space(.)=${JSON.stringify(photos)}]`;
    await find(driver, By.xpath(chosen));
    assert.deepEqual(await driver.findElements(By.css("[role='progressbar']")), []);
    await goTo(driver, "/file");
  });

  test("two files are refused with a clear error, and the window stays as it was", async () => {
    const { code, output } = await startAgain(["a", "b"], folder);
    assert.equal(code, 2);
    assert.match(output, /give one FILE at most/);
    assert.equal(programProcesses().length, 1);
  });
});

describe("starting with a file that is not there", () => {
  let app;
  let missing;
  before(async () => {
    const home = freshHome();
    missing = path.join(home.root, "distro.iso");
    app = await startApp({ home, args: [missing] });
  });
  after(async () => {
    await app?.close();
  });

  test("says so in the window at once, naming the file, with the keyboard in the dialog", async () => {
    const { driver } = app;
    await waitForPath(driver, "/file");
    assert.deepEqual(await errorLines(driver), ["Failed to open file: No such file or directory", "distro.iso"]);
    await driver.wait(
      () => driver.executeScript("return document.activeElement?.closest(\"[role='dialog']\") !== null"),
      10000, "the error dialog did not take the focus");
    await click(driver, button("OK"));
    await waitGone(driver, dialog("An error occurred"));
    await waitForFieldValue(driver, "File path", missing);
  });
});
