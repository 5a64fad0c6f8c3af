// The Checksums page in the real program, used the way a person uses it: lists chosen in the real
// open dialog or dropped from another window, verified and cancelled; lists created from a folder
// through the real folder and save dialogs. The reference is GNU coreutils: sha256sum writes the
// lists the page verifies and checks the lists the page creates. The File page's offer of the hash
// a sidecar beside the file expects is here too.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readFileSync, readdirSync, readlinkSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { binary, startApp } from "./harness.js";
import { answerFolderDialog, answerOpenDialog, answerSaveDialog, dragTo, sleep, startDragSource } from "./desktop.js";
import {
  By, button, checkbox, click, field, find, isPresent, menuItem, radio, readClipboard, setChecked, text,
  waitForFieldValue, waitGone,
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


// Every row of the entry table as {status, name, algorithm, hash: [lines of the hash cell]}, in
// list order. The table draws only the rows in view, so it is scrolled through from the top.
async function tableRows(driver) {
  const table = await find(driver, entryTable);
  const count = Number(await table.getAttribute("aria-rowcount")) - 1;
  const rows = new Map();
  const read = () =>
    driver.executeScript(
      `return [...arguments[0].querySelectorAll("[role='row']")]
         .filter((row) => row.getAttribute('aria-rowindex') !== '1')
         .map((row) => [Number(row.getAttribute('aria-rowindex')) - 2,
           [...row.querySelectorAll(":scope > [role='cell']")].map((cell) => [...cell.children].map((part) => part.textContent))]);`,
      table,
    );
  for (let top = 0; rows.size < count; ) {
    if (top > (count + 6) * 44) throw new Error(`rows never drawn: ${[...Array(count).keys()].filter((i) => !rows.has(i))}`);
    await driver.executeScript("arguments[0].scrollTop = arguments[1];", table, top);
    // The rows follow the scroll position on a later frame.
    const first = Math.floor(top / 44);
    let seen = [];
    await driver.wait(async () => {
      seen = await read();
      return seen.some(([index]) => index === Math.min(first, count - 1));
    }, 10000, `the table did not scroll to row ${first}`);
    for (const [index, cells] of seen) {
      const [status, name, algorithm, hash] = cells;
      rows.set(index, { status: status.join(""), name: name.join(""), algorithm: algorithm.join(""), hash });
    }
    top += 44 * 6;
  }
  return [...Array(count).keys()].map((index) => rows.get(index));
}

// The id of the program's own process (the core runs in it, beside the GTK shell): the binary
// started with this test's home.
function programPid(home) {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) !== binary) continue;
      const environment = readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
      if (environment.includes(`XDG_CONFIG_HOME=${home.XDG_CONFIG_HOME}`)) return Number(entry);
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  throw new Error("the program's process was not found");
}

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

async function openList(driver, list) {
  await answerOpenDialog(list, () => click(driver, button("Choose list")));
  await waitForFieldValue(driver, "Checksum list", list);
}

describe("the Checksums page", () => {
  let app;
  before(async () => {
    app = await startApp();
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
      if (name === "file-23.dat") {
        return { ...row, status: "Missing", hash: [original[name], "Failed to open file: No such file or directory"] };
      }
      if (name === "file-41.dat") {
        return { ...row, status: "Error", hash: [original[name], "Selected path is a directory, not a file"] };
      }
      return row;
    });
    assert.deepEqual(await tableRows(driver), expected);

    // Only the problems, then the report, which must say what sha256sum -c says line for line.
    await setChecked(driver, "Show only problems", true);
    assert.deepEqual((await tableRows(driver)).map(({ name, status }) => [name, status]),
      [["file-07.dat", "Failed"], ["file-41.dat", "Error"]]);
    await setChecked(driver, "Ignore missing files", false);
    await find(driver, text("3 of 50 files failed"));
    await find(driver, text("OK: 47 · Failed: 1 · Missing: 1 · Error: 1"));
    assert.deepEqual((await tableRows(driver)).map(({ name, status }) => [name, status]),
      [["file-07.dat", "Failed"], ["file-23.dat", "Missing"], ["file-41.dat", "Error"]]);
    await setChecked(driver, "Show only problems", false);
    await setChecked(driver, "Ignore missing files", true);

    const checked = spawnSync("sha256sum", ["-c", "SHA256SUMS"], { cwd: folder });
    assert.equal(checked.status, 1);
    const report = path.join(home.root, "report.txt");
    await click(driver, button("Export (CSV, JSON, HTML, TXT)"));
    await answerSaveDialog(report, () => click(driver, menuItem("TXT")));
    await driver.wait(() => existsSync(report), 10000, "the report was not written");
    assert.equal(readFileSync(report, "utf8"), checked.stdout.toString());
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
      assert.ok(await isPresent(driver, text("Waiting")), "entries not yet verified are not marked as waiting");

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
