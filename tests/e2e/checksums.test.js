// The Checksums page in the real program, used the way a person uses it: lists chosen in the real
// open dialog or dropped from another window, verified and cancelled; lists created from a folder
// through the real folder and save dialogs. The reference is GNU coreutils: sha256sum writes the
// lists the page verifies and checks the lists the page creates. The File page's offer of the hash
// a sidecar beside the file expects is here too.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { freshHome, programPid, startApp } from "./harness.js";
import {
  answerFolderDialog, answerOpenDialog, answerSaveDialog, dragTo, openContextMenu, shownProgramWindows, sleep,
  startDragSource, xdotool,
} from "./desktop.js";
import {
  By, Key, button, checkbox, click, dialog, field, find, isPresent, menuItem, radio, readClipboard, screenshot,
  setChecked, text, typeInto, waitForFieldValue, waitGone, writeClipboard,
} from "./ui.js";

const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

const quote = (value) => (value.includes("'") ? `concat('${value.split("'").join(`', "'", '`)}')` : `'${value}'`);
// A paragraph whose whole text is `content`, however it is split into spans.
const paragraph = (content) => By.xpath(`//p[normalize-space(.)=${quote(content)}]`);
const tab = (name) => By.xpath(`//*[@role='tab'][normalize-space(.)=${quote(name)}]`);
// The action button, not the tab of the same name.
const actionButton = (name) => By.xpath(`//button[not(@role='tab')][normalize-space(.)=${quote(name)}]`);
const entryTable = By.css("[role='table']");
const progressBar = By.css("[role='progressbar']");


// Every row of the entry table as {status, name, algorithm, hash: [lines of the hash cell]}, in the
// order shown. The table draws only the rows in view, as the core sends them, and rows differ in
// height, so it is scrolled through from the top a view at a time.
async function tableRows(driver) {
  const table = await find(driver, entryTable);
  const count = Number(await table.getAttribute("aria-rowcount")) - 1;
  const rows = new Map();
  // The rows drawn, once they are drawn for the scroll position: a row then spans the top of the view.
  const read = () =>
    driver.executeScript(
      `const table = arguments[0];
       const header = table.querySelector("[role='row'][aria-rowindex='1']").getBoundingClientRect().bottom;
       const drawn = [...table.querySelectorAll("[role='row']")].filter((row) => row.getAttribute('aria-rowindex') !== '1');
       if (!drawn.some((row) => { const box = row.getBoundingClientRect(); return box.top <= header + 1 && box.bottom > header + 1; })) return null;
       // Rows the core has not sent yet stand empty in their places.
       if (drawn.some((row) => row.getAttribute('aria-busy') === 'true')) return null;
       return drawn.map((row) => [Number(row.getAttribute('aria-rowindex')) - 2,
         [...row.querySelectorAll(":scope > [role='cell']")].map((cell) => [...cell.children].map((part) => part.textContent))]);`,
      table,
    );
  for (let top = 0; ; ) {
    await driver.executeScript("arguments[0].scrollTop = arguments[1];", table, top);
    let seen = null;
    await driver.wait(async () => (seen = await read()) !== null, 10000, `the table did not draw its rows at ${top}`);
    for (const [index, cells] of seen) {
      const [status, name, hash, algorithm] = cells;
      rows.set(index, { status: status.join(""), name: name.join(""), algorithm: algorithm.join(""), hash });
    }
    if (rows.size >= count) break;
    const [scrolled, last, view] = await driver.executeScript(
      "const t = arguments[0]; return [t.scrollTop, t.scrollHeight - t.clientHeight, t.clientHeight];", table);
    if (scrolled >= last) throw new Error(`rows never drawn: ${[...Array(count).keys()].filter((i) => !rows.has(i))}`);
    top = scrolled + Math.max(40, view - 60);
  }
  await driver.executeScript("arguments[0].scrollTop = 0;", table);
  return [...Array(count).keys()].map((index) => rows.get(index));
}

// The rows drawn at the top of the table, as [name, status], in the order shown.
async function firstRows(driver, count) {
  const table = await find(driver, entryTable);
  await driver.executeScript("arguments[0].scrollTop = 0;", table);
  await driver.wait(
    () => driver.executeScript("return !arguments[0].querySelector(\"[role='row'][aria-busy='true']\");", table),
    10000,
    "the core did not send the rows in view",
  );
  const rows = await driver.executeScript(
    `return [...arguments[0].querySelectorAll("[role='row']")]
       .filter((row) => row.getAttribute('aria-rowindex') !== '1')
       .sort((a, b) => a.getAttribute('aria-rowindex') - b.getAttribute('aria-rowindex'))
       .map((row) => [...row.querySelectorAll(":scope > [role='cell']")].slice(0, 2).map((cell) => cell.textContent).reverse());`,
    table,
  );
  return rows.slice(0, count);
}

// The row of the entry named `name`, among the rows drawn.
const rowOf = (name) =>
  By.xpath(`//*[@role='row'][*[@role='cell'][2][normalize-space(.)=${quote(name)}]]`);

// Bytes the process has read through read() and its kind so far.
const bytesRead = (pid) => Number(/^rchar: (\d+)$/m.exec(readFileSync(`/proc/${pid}/io`, "utf8"))[1]);

// How many files there are under `folder`, names taken as bytes.
function countFiles(folder) {
  return readdirSync(folder, { withFileTypes: true, encoding: "buffer" }).reduce((count, entry) => {
    const inside = Buffer.concat([Buffer.from(`${folder}/`), entry.name]);
    return count + (entry.isDirectory() ? countFiles(inside) : 1);
  }, 0);
}


// The File page's results as [label, hash] pairs, taken the way a user takes them: Copy all.
async function copyAll(driver) {
  await driver.executeAsyncScript("const done = arguments[0]; navigator.clipboard.writeText('').then(() => done(true));");
  await click(driver, button("Copy all"));
  await driver.wait(async () => (await readClipboard(driver)) !== "", 5000, "Copy all wrote nothing");
  return (await readClipboard(driver)).split("\n").map((line) => line.split(": "));
}

// The lines of an element's text, each paragraph in it one line.
const linesOf = (driver, element) =>
  driver.executeScript("return [...arguments[0].querySelectorAll('p')].map((line) => line.textContent);", element);

// The records of a CSV file as RFC 4180 writes them: fields separated by commas, a field in double
// quotes when it holds a comma, a quote (doubled) or a line end, each record ended by a line feed.
function parseCsv(content) {
  const records = [];
  let record = [];
  let field = "";
  // Where the reader is: at a field's start, inside an unquoted or a quoted field, or after a quoted field's end.
  let state = "start";
  for (let at = 0; at < content.length; at += 1) {
    const character = content[at];
    if (state === "quoted") {
      if (character !== '"') field += character;
      else if (content[at + 1] === '"') field += content[(at += 1)];
      else state = "closed";
    } else if (character === "," || character === "\n") {
      record.push(field);
      field = "";
      state = "start";
      if (character === "\n") {
        records.push(record);
        record = [];
      }
    } else if (state === "closed") {
      throw new Error(`${JSON.stringify(character)} after a quoted field at ${at}`);
    } else if (character === '"') {
      if (state !== "start") throw new Error(`a quote inside an unquoted field at ${at}`);
      state = "quoted";
    } else {
      field += character;
      state = "plain";
    }
  }
  if (state !== "start" || record.length > 0) throw new Error("the last record is not ended by a line feed");
  return records;
}

async function openList(driver, list) {
  await answerOpenDialog(list, () => click(driver, button("Choose list")));
  await waitForFieldValue(driver, "Checksum list", list);
}

describe("the Checksums page", () => {
  let app;
  before(async () => {
    // The save dialogs stay the real ones; the log tells what each was asked to suggest.
    const home = freshHome();
    app = await startApp({ home, env: { TARNWICK_E2E_DIALOG_LOG: path.join(home.root, "dialogs.log") } });
    await click(app.driver, button("Checksums"));
    await find(app.driver, tab("Verify"));
  });
  after(async () => {
    await app?.close();
  });

  test("a sha256sum list of 50 files with a changed, a deleted and an unreadable file and a bad line", async () => {
    const { driver, home } = app;
    const folder = path.join(home.root, "fifty");
    mkdirSync(folder);
    const names = Array.from({ length: 50 }, (_, i) => `file-${String(i).padStart(2, "0")}.dat`);
    names.forEach((name, i) => writeFileSync(path.join(folder, name), `content of file ${i}\n`.repeat(i * 41)));
    const listed = execFileSync("sha256sum", names, { cwd: folder }).toString().split("\n").filter(Boolean);
    // Line 21 is not a checksum line; the entries after it keep their own line numbers.
    const badLine = "damaged line, not a checksum";
    writeFileSync(path.join(folder, "SHA256SUMS"), [...listed.slice(0, 20), badLine, ...listed.slice(20), ""].join("\n"));
    const original = Object.fromEntries(listed.map((line) => [line.slice(66), line.slice(0, 64)]));
    writeFileSync(path.join(folder, "file-07.dat"), "changed\n", { flag: "a" });
    rmSync(path.join(folder, "file-23.dat"));
    rmSync(path.join(folder, "file-41.dat"));
    mkdirSync(path.join(folder, "file-41.dat"));
    const list = path.join(folder, "SHA256SUMS");

    await openList(driver, list);
    await find(driver, paragraph("Format: GNU"));
    await find(driver, paragraph("Algorithms: SHA-256"));
    await find(driver, paragraph("Entries: 50"));
    await find(driver, paragraph("Unreadable lines: 1"));
    await find(driver, paragraph(`Line 21 ${badLine} (not a checksum line)`));

    await click(driver, actionButton("Verify"));
    // The deleted file is not judged while missing files are ignored, as by sha256sum --ignore-missing.
    await find(driver, text("2 of 49 files failed"), 60000);
    await find(driver, text("OK: 47 · Failed: 1 · Error: 1"));
    await find(driver, text("One listed file is not in this folder (not checked)"));

    const expected = names.map((name) => {
      const row = { status: "OK", name, algorithm: "SHA-256", hash: [original[name]] };
      if (name === "file-07.dat") {
        const actual = sha256(readFileSync(path.join(folder, name)));
        return { ...row, status: "Failed", hash: [`Expected: ${original[name]}`, `Actual: ${actual}`] };
      }
      // A missing file's reason is the title of its status, which says as much.
      if (name === "file-23.dat") return { ...row, status: "Missing" };
      if (name === "file-41.dat") {
        return { ...row, status: "Error", hash: [original[name], "Selected path is a directory, not a file"] };
      }
      return row;
    });
    // The problems first: the changed file, then the unreadable one; then the rest in list order.
    const rank = ({ status }) => ["Failed", "Error"].indexOf(status) >>> 0;
    assert.deepEqual(await tableRows(driver), expected.sort((a, b) => rank(a) - rank(b)));

    // Only the problems, then the report, which must say what sha256sum -c says line for line.
    await setChecked(driver, "Show only problems", true);
    assert.deepEqual((await tableRows(driver)).map(({ name, status }) => [name, status]),
      [["file-07.dat", "Failed"], ["file-41.dat", "Error"]]);
    await setChecked(driver, "Ignore missing files", false);
    await find(driver, text("3 of 50 files failed"));
    // Counted now, the missing file is among the problems at the top.
    const missingBadge = await find(driver, By.xpath(`${rowOf("file-23.dat").value}//*[@role='cell'][1]//*[@title]`));
    assert.equal(await missingBadge.getAttribute("title"), "Failed to open file: No such file or directory");
    await find(driver, text("OK: 47 · Failed: 1 · Missing: 1 · Error: 1"));
    assert.deepEqual((await tableRows(driver)).map(({ name, status }) => [name, status]),
      [["file-07.dat", "Failed"], ["file-41.dat", "Error"], ["file-23.dat", "Missing"]]);
    await setChecked(driver, "Show only problems", false);
    await setChecked(driver, "Ignore missing files", true);

    // Names holding "FILE-4", whatever the case: the unreadable one first.
    const filter = await typeInto(driver, field("Filter by name"), "FILE-4");
    await driver.wait(async () => (await tableRows(driver)).length === 10, 10000, "the name filter was not applied");
    assert.deepEqual((await tableRows(driver)).map(({ name }) => name),
      ["file-41.dat", ...[0, 2, 3, 4, 5, 6, 7, 8, 9].map((i) => `file-4${i}.dat`)]);
    await filter.sendKeys(Key.chord(Key.CONTROL, "a"), Key.BACK_SPACE);
    await driver.wait(async () => (await tableRows(driver)).length === 50, 10000, "the name filter was not cleared");

    // The report's verdicts come first, followed by a blank line and the summary.
    const checked = spawnSync("sha256sum", ["--ignore-missing", "-c", "SHA256SUMS"], { cwd: folder });
    assert.equal(checked.status, 1);
    const report = path.join(home.root, "report.txt");
    await click(driver, button("Export (CSV, JSON, HTML, TXT)"));
    await answerSaveDialog(report, () => click(driver, menuItem("TXT")));
    await driver.wait(() => existsSync(report), 10000, "the report was not written");
    assert.equal(`${readFileSync(report, "utf8").split("\n\n")[0]}\n`, checked.stdout.toString());
  });

  test("a downloads folder with one of the three images its sha256sum.txt names", async () => {
    const { driver, home } = app;
    const folder = path.join(home.root, "Downloads");
    mkdirSync(folder);
    const images = ["linuxmint-22-cinnamon-64bit.iso", "linuxmint-22-mate-64bit.iso", "linuxmint-22-xfce-64bit.iso"];
    const present = images[1];
    const content = Buffer.from("the one image the user downloaded\n".repeat(3000));
    writeFileSync(path.join(folder, present), content);
    const digests = { [present]: sha256(content) };
    for (const image of images) digests[image] ??= sha256(Buffer.from(`${image} as published\n`));
    // Written as the distribution writes it, in the GNU form with the binary mark.
    writeFileSync(path.join(folder, "sha256sum.txt"), images.map((image) => `${digests[image]} *${image}\n`).join(""));
    const oracle = spawnSync("sha256sum", ["--ignore-missing", "-c", "sha256sum.txt"], { cwd: folder });
    assert.equal(oracle.status, 0, oracle.stderr.toString());
    assert.equal(oracle.stdout.toString(), `${present}: OK\n`);

    await openList(driver, path.join(folder, "sha256sum.txt"));
    await find(driver, paragraph("Entries: 3"));
    await click(driver, actionButton("Verify"));
    const verdict = await find(driver, By.css("[role='status'][style*='--mantine-color-green']"), 30000);
    assert.deepEqual(await linesOf(driver, verdict),
      [`${present} is intact`, "2 listed files are not in this folder (not checked)"]);

    // Missing files counted, as sha256sum -c counts them without --ignore-missing: red at once, no new run.
    assert.equal(spawnSync("sha256sum", ["-c", "sha256sum.txt"], { cwd: folder }).status, 1);
    await setChecked(driver, "Ignore missing files", false);
    const failed = await find(driver, By.css("[role='status'][style*='--mantine-color-red']"));
    assert.deepEqual(await linesOf(driver, failed), ["2 of 3 files failed", "OK: 1 · Failed: 0 · Missing: 2 · Error: 0"]);
    assert.equal(await isPresent(driver, progressBar), false, "the list was verified again");
    await setChecked(driver, "Ignore missing files", true);
    await find(driver, By.css("[role='status'][style*='--mantine-color-green']"));

    // Without the image no listed file is there: no green verdict, and the folder named.
    rmSync(path.join(folder, present));
    await click(driver, actionButton("Verify"));
    const none = await find(driver, text(`None of the 3 listed files is in ${folder}`), 30000);
    assert.ok(await driver.executeScript("return !!arguments[0].closest(\"[role='status'][style*='--mantine-color-orange']\")", none));
  });

  test("a list of 3,000 entries shows its two problems first, and each row's menu copies from it", async () => {
    const { driver, home } = app;
    const folder = path.join(home.root, "three thousand");
    mkdirSync(folder);
    const names = Array.from({ length: 3000 }, (_, i) => `part-${String(i).padStart(4, "0")}.bin`);
    names.forEach((name, i) => writeFileSync(path.join(folder, name), `part ${i}\n`));
    const lines = execFileSync("sha256sum", names, { cwd: folder, maxBuffer: 1 << 24 }).toString().split("\n").filter(Boolean);
    writeFileSync(path.join(folder, "SHA256SUMS"), `${lines.join("\n")}\n`);
    const [changed, unreadable] = ["part-1733.bin", "part-2968.bin"];
    writeFileSync(path.join(folder, changed), "not what the list says\n");
    rmSync(path.join(folder, unreadable));
    mkdirSync(path.join(folder, unreadable));

    await openList(driver, path.join(folder, "SHA256SUMS"));
    await find(driver, paragraph("Entries: 3,000"));
    await click(driver, actionButton("Verify"));
    await find(driver, text("2 of 3,000 files failed"), 60000);
    assert.deepEqual(await firstRows(driver, 3), [[changed, "Failed"], [unreadable, "Error"], ["part-0000.bin", "OK"]]);

    // A right-click from the X server on the changed file's row, then its menu's items.
    await writeClipboard(driver, "");
    await openContextMenu(driver, await find(driver, rowOf(changed)));
    assert.deepEqual(await Promise.all((await driver.findElements(By.css("[role='menuitem']"))).map((item) => item.getText())),
      ["Copy name", "Copy expected hash", "Copy actual hash", "Copy checksum line"]);
    await click(driver, menuItem("Copy actual hash"));
    await driver.wait(async () => (await readClipboard(driver)) === sha256(readFileSync(path.join(folder, changed))), 5000,
      "Copy actual hash did not copy the file's SHA-256");
    await waitGone(driver, By.css("[role='menu']"));

    // From the keyboard: Shift+F10 on the unreadable file's row button, the arrows, Enter. The line copied is the
    // list's own line for it.
    const rowButton = await find(driver, button(`Actions for ${unreadable}`));
    await driver.executeScript("arguments[0].focus();", rowButton);
    const [window] = shownProgramWindows();
    xdotool("key", "--window", window, "shift+F10");
    await driver.wait(async () => driver.executeScript(
      "return document.activeElement?.getAttribute('role') === 'menuitem' && document.activeElement.textContent === 'Copy name';"),
    5000, "Shift+F10 did not open the row's menu on its first item");
    xdotool("key", "--window", window, "Down", "Down", "Return");
    const listed = lines.find((line) => line.endsWith(`  ${unreadable}`));
    await driver.wait(async () => (await readClipboard(driver)) === listed, 5000, "Copy checksum line did not copy the list's line");
    await driver.wait(async () => driver.executeScript("return document.activeElement === arguments[0];", rowButton), 5000,
      "the focus did not go back to the row's button");
  });

  test("the table fills the window, scrolls inside it and shows whole hashes, light and dark, small and large", async () => {
    const { driver, home } = app;
    const folder = path.join(home.root, "layout");
    mkdirSync(folder);
    // SHA-512 digests, the longest the table shows, with a changed file among them.
    const names = Array.from({ length: 60 }, (_, i) => `image-${String(i).padStart(2, "0")}.iso`);
    names.forEach((name, i) => writeFileSync(path.join(folder, name), `image ${i}\n`));
    writeFileSync(path.join(folder, "SHA512SUMS"), execFileSync("sha512sum", names, { cwd: folder }));
    writeFileSync(path.join(folder, "image-07.iso"), "changed\n");
    await openList(driver, path.join(folder, "SHA512SUMS"));
    await click(driver, actionButton("Verify"));
    await find(driver, text("1 of 60 files failed"), 30000);

    const size = () => driver.executeScript("return [innerWidth, innerHeight];");
    const [width, height] = await size();
    try {
      for (const [name, rect] of [["960x560", null], ["1240x780", { width: 1240, height: 780 }]]) {
        if (rect !== null) {
          await driver.manage().window().setRect(rect);
          await driver.wait(async () => (await size())[1] > height, 10000, "the window did not grow");
        }
        for (const scheme of ["light", "dark"]) {
          if ((await driver.executeScript("return document.documentElement.dataset.mantineColorScheme;")) !== scheme) {
            await click(driver, button("Theme style"));
            await driver.wait(async () => (await driver.executeScript(
              "return document.documentElement.dataset.mantineColorScheme;")) === scheme, 5000);
            // No tooltip in the picture.
            await driver.executeScript("document.activeElement.blur();");
            xdotool("mousemove", 5, 300);
            await waitGone(driver, By.css("[role='tooltip']"));
          }
          const layout = await driver.executeAsyncScript(`
            const done = arguments[0];
            requestAnimationFrame(() => requestAnimationFrame(() => {
              const table = document.querySelector("[role='table']");
              const box = table.getBoundingClientRect();
              const rows = [...table.querySelectorAll("[role='row']")].filter((row) => row.getAttribute("aria-rowindex") !== "1");
              done({
                pageScrolls: document.scrollingElement.scrollHeight > innerHeight,
                tableBottom: box.bottom,
                tableTall: box.height,
                tableScrolls: table.scrollHeight > table.clientHeight,
                clipped: rows.filter((row) => row.scrollHeight > row.clientHeight).map((row) => row.textContent),
                hashLines: rows.flatMap((row) => [...row.querySelectorAll(":scope > [role='cell']:nth-child(3) > p")]
                  .filter((line) => /^(Expected: |Actual: )?[0-9a-f]+$/.test(line.textContent))
                  .map((line) => line.textContent.replace(/^[A-Za-z]+: /, "").length)),
              });
            }));`);
          const shot = path.join("/tmp", `tarnwick-checksums-${name}-${scheme}.png`);
          writeFileSync(shot, await screenshot(driver));
          const where = `${name} ${scheme} (${shot})`;
          assert.equal(layout.pageScrolls, false, `the page scrolls as a whole at ${where}`);
          assert.ok(layout.tableBottom <= (await size())[1] + 0.5, `the table runs past the window at ${where}`);
          assert.ok(layout.tableTall >= 150, `the table has only ${layout.tableTall} px at ${where}`);
          assert.equal(layout.tableScrolls, true, `the table does not scroll at ${where}`);
          assert.deepEqual(layout.clipped, [], `rows cut off at ${where}`);
          assert.ok(layout.hashLines.length >= 2 && layout.hashLines.every((digits) => digits === 128),
            `hashes not whole at ${where}: ${layout.hashLines}`);
        }
      }
    } finally {
      await driver.manage().window().setRect({ width, height });
      await driver.wait(async () => (await size())[1] === height, 10000, "the window did not shrink back");
      if ((await driver.executeScript("return document.documentElement.dataset.mantineColorScheme;")) !== "light") {
        await click(driver, button("Theme style"));
      }
    }
  });

  test("the report in each of the four formats, saved through the save dialog, says what was checked", async () => {
    const { driver, home } = app;
    const folder = path.join(home.root, "reported");
    mkdirSync(folder);
    const names = ["plain.iso", "changed.iso", "gone.iso", "folder.iso", 'comma, "quoted".iso', "new\nline.iso", "<b>&amp;.iso"];
    names.forEach((name) => writeFileSync(path.join(folder, name), `the bytes of ${name}\n`));
    const list = path.join(folder, "SHA256SUMS");
    writeFileSync(list, execFileSync("sha256sum", ["--", ...names], { cwd: folder }));
    const listed = Object.fromEntries(names.map((name) => [name, sha256(readFileSync(path.join(folder, name)))]));
    writeFileSync(path.join(folder, "changed.iso"), "changed\n");
    rmSync(path.join(folder, "gone.iso"));
    rmSync(path.join(folder, "folder.iso"));
    mkdirSync(path.join(folder, "folder.iso"));

    await openList(driver, list);
    const started = Date.now();
    await click(driver, actionButton("Verify"));
    await find(driver, text("2 of 6 files failed"), 30000);
    const ended = Date.now();
    const entries = names.map((name) => {
      const entry = { name, status: "ok", algorithm: "SHA-256", expected: listed[name], actual: null, error: null };
      if (name === "changed.iso") return { ...entry, status: "failed", actual: sha256(Buffer.from("changed\n")) };
      if (name === "gone.iso") {
        return { ...entry, status: "missing", algorithm: null, error: "Failed to open file: No such file or directory" };
      }
      if (name === "folder.iso") {
        return { ...entry, status: "error", algorithm: null, error: "Selected path is a directory, not a file" };
      }
      return entry;
    });
    const summary = { ok: 4, failed: 1, missing: 1, error: 1 };

    const saved = {};
    for (const format of ["CSV", "JSON", "HTML", "TXT"]) {
      const file = path.join(home.root, `report of the list.${format.toLowerCase()}`);
      await click(driver, button("Export (CSV, JSON, HTML, TXT)"));
      await answerSaveDialog(file, () => click(driver, menuItem(format)));
      await driver.wait(() => existsSync(file), 10000, `the ${format} report was not written`);
      saved[format] = readFileSync(file, "utf8");
    }

    // JSON: everything, with null where there is nothing. The date is local time with its offset, to the second.
    // The list is not signed, which the report says.
    const json = JSON.parse(saved.JSON);
    assert.deepEqual({ ...json, date: undefined },
      { list, date: undefined, algorithms: ["SHA-256"], ignoreMissing: true, summary, signature: "none", entries });
    assert.match(json.date, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$/);
    const when = Date.parse(json.date);
    assert.ok(when >= Math.floor(started / 1000) * 1000 && when <= ended, `${json.date} is not when the verification ended`);
    const offset = -new Date(when).getTimezoneOffset();
    assert.equal(json.date.slice(19), `${offset < 0 ? "-" : "+"}${String(Math.trunc(Math.abs(offset) / 60)).padStart(2, "0")}:${String(Math.abs(offset) % 60).padStart(2, "0")}`);

    // CSV: a header and a row per entry, in list order, fields quoted where they need it.
    const columns = ["name", "status", "algorithm", "expected", "actual", "error"];
    assert.deepEqual(parseCsv(saved.CSV),
      [columns, ...entries.map((entry) => columns.map((column) => entry[column] ?? ""))]);

    // TXT: the lines sha256sum --ignore-missing -c prints, then the summary.
    const oracle = spawnSync("sha256sum", ["--ignore-missing", "-c", "SHA256SUMS"], { cwd: folder });
    const [verdicts, summaryLines] = saved.TXT.split("\n\n");
    assert.equal(`${verdicts}\n`, oracle.stdout.toString());
    assert.deepEqual(summaryLines.split("\n"), [`List: ${list}`, "Algorithms: SHA-256", `Date: ${json.date}`, "OK: 4",
      "Failed: 1", "Missing: 1", "Unreadable: 1", "Missing files ignored: yes", "Signature: none", ""]);

    // HTML, read by the page's own parser: the title, the summary, and the six columns of every entry as text.
    const html = await driver.executeScript(
      `const doc = new DOMParser().parseFromString(arguments[0], "text/html");
       return {
         title: doc.title,
         summary: [...doc.querySelectorAll("dl > dt")].map((term) => [term.textContent, term.nextElementSibling.textContent]),
         header: [...doc.querySelectorAll("thead th")].map((cell) => cell.textContent),
         rows: [...doc.querySelectorAll("tbody > tr")].map((row) => [...row.cells].map((cell) => cell.textContent)),
         markup: doc.querySelectorAll("body b, script").length,
       };`,
      saved.HTML,
    );
    assert.deepEqual(html, {
      title: "Verification of SHA256SUMS",
      summary: [["List", list], ["Algorithms", "SHA-256"], ["Date", json.date], ["OK", "4"], ["Failed", "1"],
        ["Missing", "1"], ["Unreadable", "1"], ["Missing files ignored", "yes"], ["Signature", "none"]],
      header: ["Name", "Status", "Algorithm", "Expected", "Actual", "Error"],
      rows: entries.map((entry) => columns.map((column) => entry[column] ?? "")),
      markup: 0,
    });

    // Each save dialog suggested the list's name, "report" and the day the verification ended.
    const day = json.date.slice(0, 10);
    const suggested = readFileSync(path.join(home.root, "dialogs.log"), "utf8").trim().split("\n")
      .map((line) => JSON.parse(line)).filter(({ dialog }) => dialog === "save").slice(-4)
      .map(({ request }) => request.suggestedName);
    assert.deepEqual(suggested, ["csv", "json", "html", "txt"].map((extension) => `SHA256SUMS-report-${day}.${extension}`));
  });

  test("a list naming a file above its folder: marked, Failed, and that file's hash nowhere on the page or in the report", async () => {
    const { driver, home } = app;
    const above = path.join(home.root, "above");
    const folder = path.join(above, "list");
    mkdirSync(folder, { recursive: true });
    const secret = Buffer.from("a file the list has no business showing the hash of\n");
    writeFileSync(path.join(above, "secret.txt"), secret);
    const digest = sha256(secret);
    writeFileSync(path.join(folder, "inside.txt"), "changed\n");
    const insideActual = sha256(Buffer.from("changed\n"));
    const wrong = sha256(Buffer.from("what the list claims\n"));
    writeFileSync(path.join(folder, "SHA256SUMS"), `${wrong}  ../secret.txt\n${wrong}  inside.txt\n`);
    const oracle = spawnSync("sha256sum", ["-c", "SHA256SUMS"], { cwd: folder });
    assert.equal(oracle.stdout.toString(), "../secret.txt: FAILED\ninside.txt: FAILED\n");

    await openList(driver, path.join(folder, "SHA256SUMS"));
    await find(driver, paragraph("Entries: 2"));
    await click(driver, actionButton("Verify"));
    await find(driver, text("2 of 2 files failed"), 30000);
    const mark = "Outside the list’s folder";
    assert.deepEqual(await tableRows(driver), [
      { status: "Failed", name: `../secret.txt${mark}`, algorithm: "SHA-256", hash: [wrong] },
      { status: "Failed", name: "inside.txt", algorithm: "SHA-256", hash: [`Expected: ${wrong}`, `Actual: ${insideActual}`] },
    ]);
    const badge = await find(driver, By.xpath(`//*[@role='cell'][2]/*[normalize-space(.)=${quote(mark)}]`));
    assert.equal(await badge.getAttribute("title"),
      "This name leads out of the list’s folder. The verification says whether the file matches, but the hash computed for it is not shown.");

    // Its row's menu offers no actual hash; the inside one's does.
    const outsideRow = By.xpath(`//*[@role='row'][*[@role='cell'][2]/p[normalize-space(.)='../secret.txt']]`);
    const items = async () => Promise.all((await driver.findElements(By.css("[role='menuitem']"))).map((item) => item.getText()));
    await openContextMenu(driver, await find(driver, outsideRow));
    await find(driver, menuItem("Copy name"));
    assert.deepEqual(await items(), ["Copy name", "Copy expected hash", "Copy checksum line"]);
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitGone(driver, By.css("[role='menu']"));
    await openContextMenu(driver, await find(driver, rowOf("inside.txt")));
    await find(driver, menuItem("Copy actual hash"));
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitGone(driver, By.css("[role='menu']"));

    // The whole document, attributes and all, in either case.
    const page = await driver.executeScript("return document.documentElement.outerHTML.toLowerCase();");
    assert.ok(page.includes(insideActual), "the inside file's actual hash is not on the page");
    assert.ok(!page.includes(digest), "the hash of the file outside the list's folder is on the page");

    const report = path.join(home.root, "outside report.json");
    await click(driver, button("Export (CSV, JSON, HTML, TXT)"));
    await answerSaveDialog(report, () => click(driver, menuItem("JSON")));
    await driver.wait(() => existsSync(report), 10000, "the report was not written");
    const saved = readFileSync(report, "utf8");
    assert.deepEqual(JSON.parse(saved).entries, [
      { name: "../secret.txt", status: "failed", algorithm: "SHA-256", expected: wrong, actual: null, error: null },
      { name: "inside.txt", status: "failed", algorithm: "SHA-256", expected: wrong, actual: insideActual, error: null },
    ]);
    assert.ok(!saved.toLowerCase().includes(digest));
  });

  test("a signature opened instead of its list is refused, saying which list to open", async () => {
    const { driver, home } = app;
    const folder = path.join(home.root, "signed");
    const keys = path.join(home.root, "gnupg");
    mkdirSync(folder);
    mkdirSync(keys, { mode: 0o700 });
    writeFileSync(path.join(folder, "distro.iso"), "an image\n");
    writeFileSync(path.join(folder, "SHA256SUMS"), execFileSync("sha256sum", ["distro.iso"], { cwd: folder }));
    // Signatures made by gpg, as a distribution signs its list: armoured and binary, detached.
    const gpg = (...args) => execFileSync("gpg", ["--homedir", keys, "--batch", "--pinentry-mode", "loopback", "--passphrase", "", ...args],
      { cwd: folder, stdio: ["ignore", "pipe", "pipe"] });
    try {
      gpg("--quick-generate-key", "Release Signing <release@example.org>", "ed25519", "sign", "never");
      gpg("--armor", "--output", "SHA256SUMS.asc", "--detach-sign", "SHA256SUMS");
      gpg("--output", "SHA256SUMS.gpg", "--detach-sign", "SHA256SUMS");
      gpg("--verify", "SHA256SUMS.asc", "SHA256SUMS");
    } finally {
      // The signing started an agent for that home; it must not outlive the test.
      execFileSync("gpgconf", ["--homedir", keys, "--kill", "all"]);
    }

    for (const signature of ["SHA256SUMS.asc", "SHA256SUMS.gpg"]) {
      await openList(driver, path.join(folder, signature));
      const shown = await find(driver, dialog("An error occurred"));
      assert.match(await shown.getText(), /This is a signature of SHA256SUMS; open the list itself/);
      await click(driver, button("OK"));
      await waitGone(driver, dialog("An error occurred"));
      assert.equal(await (await find(driver, actionButton("Verify"))).isEnabled(), false, `${signature} can be verified`);
      assert.equal(await isPresent(driver, entryTable), false, `${signature} shows entries`);
    }
    await openList(driver, path.join(folder, "SHA256SUMS"));
    await click(driver, actionButton("Verify"));
    await find(driver, text("distro.iso is intact"), 30000);
  });

  test("Cancel stops a verification of large files, and the page says so", async () => {
    const { driver, home } = app;
    const folder = path.join(home.root, "large");
    mkdirSync(folder);
    const names = ["one.img", "two.img", "three.img", "four.img"];
    // Sparse: read at memory speed, no disk used. The hashes are never reached.
    for (const name of names) execFileSync("truncate", ["-s", "8G", path.join(folder, name)]);
    const list = path.join(folder, "SHA256SUMS");
    writeFileSync(list, names.map((name) => `${"0".repeat(64)}  ${name}\n`).join(""));
    try {
      await openList(driver, list);
      await find(driver, paragraph("Entries: 4"));
      const pid = programPid(home);
      await click(driver, actionButton("Verify"));
      await find(driver, text("Entries: 0 / 4"));
      const bytes = await find(driver, By.xpath("//p[contains(text(), ' / 32.0 GB')]"));
      await driver.wait(async () => /^[1-9][\d.]* [KMG]?B \/ 32\.0 GB$/.test(await bytes.getText()), 30000, "no bytes counted");
      // The files being read say so, with their share read and a bar; the others wait for their turn.
      await find(driver, By.xpath("//*[@role='row']//p[starts-with(normalize-space(.), 'Reading ')]"));
      const statuses = (await firstRows(driver, 4)).map(([, status]) => status);
      assert.ok(statuses.every((status) => /^(Reading \d{1,2}%|Waiting)$/.test(status)), `entries not marked: ${statuses}`);
      assert.ok(await isPresent(driver, By.css("[role='row'] .mantine-Progress-root")), "a file being read shows no bar");

      await click(driver, button("Cancel"));
      await find(driver, text("Verification cancelled"), 30000);
      await find(driver, actionButton("Verify"));
      assert.equal(await isPresent(driver, progressBar), false, "a progress bar stayed");
      assert.equal(await isPresent(driver, button("Cancel")), false);
      assert.equal(await isPresent(driver, text("Waiting")), false, "entries still wait for a result");
      assert.equal(await isPresent(driver, By.xpath("//p[contains(text(), ' / 32.0 GB')]")), false);
      assert.deepEqual((await tableRows(driver)).map(({ status }) => status), ["", "", "", ""]);

      // The core has stopped reading: what the process reads comes to rest.
      let last = bytesRead(pid);
      await driver.wait(async () => {
        await sleep(500);
        const now = bytesRead(pid);
        const still = now - last < 1 << 20;
        last = now;
        return still;
      }, 20000, "the program went on reading after the cancel");

      // And the page verifies again afterwards.
      await click(driver, actionButton("Verify"));
      await find(driver, text("Entries: 0 / 4"));
      await click(driver, button("Cancel"));
      await find(driver, text("Verification cancelled"), 30000);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test("a list created from a folder in either form is accepted by sha256sum -c", async () => {
    const { driver, home } = app;
    const folder = path.join(home.root, "to list");
    const contents = {
      "a.txt": "alpha\n",
      "empty": "",
      "with space.txt": "spaced\n",
      "back\\slash.txt": "a backslash in the name\n",
      "new\nline.txt": "a line break in the name\n",
      "sub/b.bin": Buffer.from([0, 1, 2, 255, 254]),
      "sub/deeper/c": "c".repeat(100000),
    };
    for (const [name, content] of Object.entries(contents)) {
      mkdirSync(path.dirname(path.join(folder, name)), { recursive: true });
      writeFileSync(path.join(folder, name), content);
    }
    // A name that is not UTF-8 goes into the list as its bytes.
    writeFileSync(Buffer.concat([Buffer.from(`${folder}/sub/`), Buffer.from("na\xefve-\xff.txt", "latin1")]), "bytes\n");
    await click(driver, tab("Create"));
    await find(driver, text("No files or folders chosen"));
    await answerFolderDialog(folder, () => click(driver, button("Choose folders")));
    await find(driver, By.xpath(`//*[@role='group'][@aria-label='Chosen files and folders']//p[normalize-space(.)=${quote(folder)}]`));

    for (const { style, list } of [{ style: "GNU style", list: "SHA256SUMS" }, { style: "BSD tag style", list: "BSD-SHA256SUMS" }]) {
      const files = countFiles(folder);
      await click(driver, By.xpath(`//label[normalize-space(.)=${quote(style)}]`));
      await driver.wait(async () => (await driver.findElement(radio(style))).isSelected(), 5000);
      const target = path.join(folder, list);
      await answerSaveDialog(target, () => click(driver, actionButton("Create")));
      await find(driver, text(`List saved: ${target}`), 30000);
      await find(driver, text(`Files in the list: ${files}`));

      const checked = spawnSync("sha256sum", ["--strict", "-c", list], { cwd: folder });
      assert.equal(checked.status, 0, `${style}: ${checked.stdout}${checked.stderr}`);
      const lines = checked.stdout.toString().split("\n").filter(Boolean);
      assert.equal(lines.length, files, `${style}: ${checked.stdout}`);
      assert.ok(lines.every((line) => line.endsWith(": OK")), `${style}: ${checked.stdout}`);
      assert.equal(checked.stderr.toString(), "", style);
    }
    await click(driver, tab("Verify"));
  });

  test("a SHA256SUMS file dropped on the window is read and verifies", async () => {
    const { driver, home } = app;
    const folder = path.join(home.root, "dropped");
    mkdirSync(folder);
    const names = ["first.txt", "second.txt", "third.txt"];
    names.forEach((name) => writeFileSync(path.join(folder, name), `${name}\n`));
    writeFileSync(path.join(folder, "SHA256SUMS"), execFileSync("sha256sum", names, { cwd: folder }));
    const list = path.join(folder, "SHA256SUMS");
    const source = await startDragSource(1000, 600, [list]);
    try {
      await dragTo(source, { x: 1100, y: 650 }, { x: 480, y: 280 });
      await waitForFieldValue(driver, "Checksum list", list);
      await find(driver, paragraph("Entries: 3"));
      await click(driver, actionButton("Verify"));
      await find(driver, text("All 3 files are intact"), 30000);
      assert.deepEqual((await tableRows(driver)).map(({ name, status }) => [name, status]), names.map((name) => [name, "OK"]));
    } finally {
      source.stop();
    }
  });

  test("a file whose name is not UTF-8 verifies in a list and hashes on the File page", async () => {
    const { driver, home } = app;
    const folder = path.join(home.root, "bytes");
    mkdirSync(folder);
    const name = Buffer.from("caf\xff.bin", "latin1");
    const file = Buffer.concat([Buffer.from(`${folder}/`), name]);
    const content = Buffer.from("a file whose name holds the byte 0xFF\n".repeat(100));
    writeFileSync(file, content);
    // The shell expands the name to its bytes; sha256sum writes them as they are.
    execFileSync("sh", ["-c", "sha256sum -- *.bin > SHA256SUMS"], { cwd: folder });
    const list = path.join(folder, "SHA256SUMS");
    assert.ok(readFileSync(list).includes(name), "sha256sum did not write the name's bytes");

    await openList(driver, list);
    await find(driver, paragraph("Entries: 1"));
    await click(driver, actionButton("Verify"));
    await find(driver, text("caf\uFFFD.bin is intact"), 30000);
    assert.deepEqual(await tableRows(driver),
      [{ status: "OK", name: "caf\uFFFD.bin", algorithm: "SHA-256", hash: [sha256(content)] }]);

    await click(driver, button("File"));
    await find(driver, field("File path"));
    const source = await startDragSource(1000, 600, [file]);
    try {
      await dragTo(source, { x: 1100, y: 650 }, { x: 480, y: 280 });
      await waitForFieldValue(driver, "File path", `${folder}/caf\uFFFD.bin`);
    } finally {
      source.stop();
    }
    // The list beside it is found by the name's bytes.
    await find(driver, text("Expected SHA-256 from SHA256SUMS"));
    await click(driver, button("Use"));
    await waitForFieldValue(driver, "Your hash here", sha256(content));
    await click(driver, button("Calculate"));
    await find(driver, text("Match found: SHA-256"), 60000);
    const copied = (await copyAll(driver)).find(([label]) => label === "SHA-256");
    assert.deepEqual(copied, ["SHA-256", sha256(content)]);
    await click(driver, button("Clear"));
  });
});

describe("the File page's offer of a sidecar's hash", () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.close();
  });

  const cases = [
    { name: "image.iso", sidecar: "image.iso.sha256", tool: "sha256sum", label: "SHA-256", stale: false },
    { name: "notes.pdf", sidecar: "notes.pdf.md5", tool: "md5sum", label: "MD5", stale: false },
    { name: "old.tar", sidecar: "old.tar.sha256", tool: "sha256sum", label: "SHA-256", stale: true },
  ];
  for (const { name, sidecar, tool, label, stale } of cases) {
    test(`${sidecar} beside ${name}${stale ? ", written before the file changed" : ""}`, async () => {
      const { driver, home } = app;
      const folder = path.join(home.root, name);
      mkdirSync(folder);
      const file = path.join(folder, name);
      writeFileSync(file, `the bytes of ${name}\n`.repeat(5000));
      const written = execFileSync(tool, [name], { cwd: folder }).toString();
      writeFileSync(path.join(folder, sidecar), written);
      if (stale) writeFileSync(file, "one more line\n", { flag: "a" });
      const expected = written.slice(0, written.indexOf(" "));

      if (await isPresent(driver, button("Clear"))) await click(driver, button("Clear"));
      await setChecked(driver, "Compare", false);
      await answerOpenDialog(file, () => click(driver, button("Select")));
      await waitForFieldValue(driver, "File path", file);
      await find(driver, text(`Expected ${label} from ${sidecar}`));
      await click(driver, button("Use"));
      await waitForFieldValue(driver, "Your hash here", expected);
      assert.equal(await (await driver.findElement(checkbox("Compare"))).isSelected(), true, "Use did not tick Compare");
      await waitGone(driver, text(`Expected ${label} from ${sidecar}`));

      await click(driver, button("Calculate"));
      await find(driver, text(stale ? "No matching hash found" : `Match found: ${label}`), 60000);
    });
  }
});
