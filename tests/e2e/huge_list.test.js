// A list of a million entries through the real page: read, verified and scrolled to its end,
// while the program's processes stay within a bounded memory and the page keeps answering. The
// core holds the entries and their results; the page holds counts and the rows in view.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { freshHome, programPid, startApp, watchProgram } from "./harness.js";
import { answerOpenDialog } from "./desktop.js";
import { By, button, click, find, tab, waitForFieldValue } from "./ui.js";

const ENTRIES = 1_000_000;
// Files that are there; every other entry names a file that is not, which the verdict leaves out.
const PRESENT = 200;
const CHANGED = new Set([3, 77, 150]);
// What the program's processes may grow by, over their size before the list was opened.
const MEMORY_BUDGET = 500 * 1024 * 1024;
// The longest a trivial call may wait. The aim is 0.5 s; the bound leaves room for a loaded machine.
const LONGEST_WAIT_MS = 2000;

const paragraph = (content) => By.xpath(`//p[normalize-space(.)='${content}']`);
const md5 = (text) => createHash("md5").update(text).digest("hex");

describe("a list of a million entries", () => {
  let app;
  before(async () => {
    app = await startApp({ home: freshHome() });
    await click(app.driver, button("Checksums"));
    await find(app.driver, tab("Verify"));
  });
  after(async () => {
    await app?.close();
  });

  test("is read, verified and scrolled through within a bounded memory, the page answering throughout", async () => {
    const { driver, home } = app;
    const folder = path.join(home.root, "huge");
    mkdirSync(path.join(folder, "f"), { recursive: true });
    const lines = [];
    for (let i = 0; i < ENTRIES; i += 1) {
      const content = `file ${i}\n`;
      if (i < PRESENT) writeFileSync(path.join(folder, "f", String(i)), CHANGED.has(i) ? `${content}changed\n` : content);
      lines.push(`${md5(content)}  f/${i}\n`);
    }
    const list = path.join(folder, "MD5SUMS");
    writeFileSync(list, lines.join(""));

    const watch = await watchProgram(driver, programPid(home));
    try {
      await answerOpenDialog(list, () => click(driver, button("Choose list")));
      await waitForFieldValue(driver, "Checksum list", list);
      await find(driver, paragraph(`Entries: ${ENTRIES.toLocaleString("en")}`), 60000);
      await click(driver, By.xpath("//button[not(@role='tab')][normalize-space(.)='Verify']"));
      await find(driver, By.xpath(`//*[normalize-space(text())='${CHANGED.size} of ${PRESENT} files failed']`), 300000);

      // The changed files first, then every other entry in list order: the last row is the list's last entry.
      const table = await find(driver, By.css("[role='table']"));
      assert.equal(await table.getAttribute("aria-rowcount"), String(ENTRIES + 1));
      await find(driver, By.xpath("//*[@role='row'][*[@role='cell'][2][normalize-space(.)='f/3']]"));
      await driver.executeScript("arguments[0].scrollTop = arguments[0].scrollHeight;", table);
      await find(driver, By.xpath(`//*[@role='row'][*[@role='cell'][2][normalize-space(.)='f/${ENTRIES - 1}']]`), 20000);
      const drawn = await driver.executeScript("return arguments[0].querySelectorAll(\"[role='row']\").length;", table);
      assert.ok(drawn < 100, `${drawn} rows drawn`);
    } catch (error) {
      watch.abandon();
      throw error;
    }
    const { idle, peak, longest, count } = await watch.stop();
    const grown = peak - idle;
    console.log(`# memory: idle ${(idle / 2 ** 20).toFixed(0)} MiB, peak ${(peak / 2 ** 20).toFixed(0)} MiB; ` +
      `trivial calls: ${count}, longest ${longest.toFixed(0)} ms`);
    assert.ok(grown <= MEMORY_BUDGET, `the processes grew by ${(grown / 2 ** 20).toFixed(0)} MiB`);
    assert.ok(count > 0 && longest <= LONGEST_WAIT_MS, `a trivial call waited ${longest.toFixed(0)} ms`);
  });
});
