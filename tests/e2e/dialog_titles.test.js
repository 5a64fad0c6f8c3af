// Every file dialog of the program says what it is for, in the language shown: its title as the
// window system has it (the name a window list, a task bar or a screen reader shows), read from the
// real GTK dialog while it is open. The file, the list and the folder come from the command line, so
// that each dialog need only be looked at and closed.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { createHash } from "node:crypto";
import path from "node:path";
import { binary, freshHome, startApp } from "./harness.js";
import { dismissDialog } from "./desktop.js";
import { By, button, click, find, tab, text, waitForFieldValue } from "./ui.js";

// The action button, not the tab of the same name.
const actionButton = (name) => By.xpath(`//button[not(@role='tab')][normalize-space(.)=${JSON.stringify(name)}]`);

// A later start of the program, which hands `args` to the running window and ends.
function startAgain(args) {
  return new Promise((resolve, reject) => {
    const child = spawn(binary, args, { stdio: "ignore" });
    child.on("error", reject);
    child.on("exit", (code) => (code === 0 ? resolve() : reject(new Error(`the later start ended with ${code}`))));
  });
}

describe("the file dialogs' titles", () => {
  let app;
  let list;
  let folder;
  before(async () => {
    const home = freshHome();
    folder = path.join(home.root, "photos");
    mkdirSync(folder);
    const file = path.join(folder, "beach.jpg");
    writeFileSync(file, "not really a picture\n");
    list = path.join(home.root, "SHA256SUMS");
    writeFileSync(list, `${createHash("sha256").update("not really a picture\n").digest("hex")}  photos/beach.jpg\n`);
    app = await startApp({ home, args: [file], env: { TARNWICK_E2E_SINGLE_INSTANCE: "1" } });
    await waitForFieldValue(app.driver, "File path", file);
  });
  after(async () => {
    await app?.close();
  });

  test("the File page: Select a File, and Save the Results for an export", async () => {
    const { driver } = app;
    assert.equal(await dismissDialog(() => click(driver, button("Select"))), "Select a File");
    await click(driver, button("Calculate"));
    await find(driver, text("Output"), 30000);
    assert.equal(await dismissDialog(() => click(driver, button("Export (CSV)"))), "Save the Results");
  });

  test("the Checksums page: Choose a Checksum List, and Save the Verification Report", async () => {
    const { driver } = app;
    await startAgain([list]);
    await waitForFieldValue(driver, "Checksum list", list);
    assert.equal(await dismissDialog(() => click(driver, button("Choose list"))), "Choose a Checksum List");
    await click(driver, button("Verify"));
    await find(driver, text("photos/beach.jpg is intact"), 30000);
    assert.equal(await dismissDialog(() => click(driver, button("Export (CSV)"))), "Save the Verification Report");
  });

  test("the Create tab: Choose Files, Choose Folders, and Save the Checksum List", async () => {
    const { driver } = app;
    await startAgain([folder]);
    const chosen = `//*[@role='group'][@aria-label='Chosen files and folders']//p[normalize-space(.)=${JSON.stringify(folder)}]`;
    await find(driver, By.xpath(chosen));
    assert.equal(await dismissDialog(() => click(driver, button("Choose files"))), "Choose Files");
    assert.equal(await dismissDialog(() => click(driver, button("Choose folders"))), "Choose Folders");
    assert.equal(await dismissDialog(() => click(driver, actionButton("Create"))), "Save the Checksum List");
    await find(driver, text("The list was not saved: the save dialog was closed."));
  });

  test("in the language shown", async () => {
    const { driver } = app;
    await driver.executeScript("window.__leaving = true; localStorage.setItem('locale', 'de'); location.replace('/file');");
    await driver.wait(
      () => driver.executeScript("return !window.__leaving && document.documentElement.lang === 'de'").catch(() => false),
      15000, "the page did not come back in German");
    assert.equal(await dismissDialog(() => click(driver, button("Auswählen"))), "Datei auswählen");
    await click(driver, button("Prüfsummen"));
    await click(driver, tab("Prüfen"));
    assert.equal(await dismissDialog(() => click(driver, button("Liste wählen"))), "Prüfsummenliste wählen");
  });
});
