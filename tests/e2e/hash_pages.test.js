// The File and Text pages in the real program, used the way a person uses them: the real open
// and save dialogs, the real clipboard, files dropped from another window, links handed to the
// system. Expected hashes come from independent tools (oracles.js).
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { readFileSync, existsSync, writeFileSync, rmSync, mkdirSync } from "node:fs";
import path from "node:path";
import { startApp, freshHome, installUrlCatcher } from "./harness.js";
import { expectedHashes, expectedHashesOfBytes } from "./oracles.js";
import { answerOpenDialog, answerSaveDialog, dragTo, openContextMenu, startDragSource, xdotool } from "./desktop.js";
import {
  Key, button, checkbox, click, dialog, field, find, goTo, isPresent, menuItem, readClipboard, setChecked, text, textContaining,
  typeInto, waitGone, writeClipboard,
} from "./ui.js";
import { until } from "selenium-webdriver";

const DEFAULT_LABELS = ["SHA-224", "SHA-256", "SHA-384", "SHA-512", "BLAKE2b-512", "BLAKE2s-256", "BLAKE3", "MD4",
  "MD5", "SHA-1", "RIPEMD-160", "CRC32"];
const expectedDefaults = (all) => all.filter(({ type }) => DEFAULT_LABELS.includes(type));


// What the results list shows, read the way a user gets it out: Copy all, then the clipboard.
async function copyAll(driver) {
  await writeClipboard(driver, "");
  await click(driver, button("Copy all"));
  await driver.wait(async () => (await readClipboard(driver)) !== "", 5000, "Copy all wrote nothing");
  return (await readClipboard(driver)).split("\n").map((line) => {
    const [type, hash] = line.split(": ");
    return { type, hash };
  });
}

// Types over the whole content of a field, as after selecting all of it.
async function replaceText(driver, element, value) {
  await driver.executeScript("arguments[0].focus(); arguments[0].select();", element);
  await element.sendKeys(value);
}

async function waitForResults(driver, timeout = 60000) {
  await find(driver, text("Output"), timeout);
}

// A right-click on an element opens the page's own Copy and Paste menu; `item` is pressed.
async function contextMenu(driver, element, item) {
  await openContextMenu(driver, element);
  await click(driver, menuItem(item));
}

describe("the File page", () => {
  let app;
  let catcher;
  const bytes = Buffer.from("Tarnwick end-to-end: a small file to hash.\n".repeat(1000));
  let small;
  before(async () => {
    const home = freshHome();
    catcher = path.join(home.root, "opened-url");
    installUrlCatcher(home, catcher);
    small = path.join(home.root, "small file.bin");
    writeFileSync(small, bytes);
    app = await startApp({ home });
  });
  after(async () => {
    await app?.close();
  });

  test("a file picked in the real open dialog is hashed by every default algorithm", async () => {
    const { driver } = app;
    await answerOpenDialog(small, () => click(driver, button("Select")));
    await driver.wait(async () => (await (await find(driver, field("File path"))).getAttribute("value")) === small, 10000);
    assert.equal(await isPresent(driver, text("Output")), false, "choosing a file started a calculation");
    await click(driver, button("Calculate"));
    await waitForResults(driver);
    assert.deepEqual(await copyAll(driver), expectedDefaults(expectedHashesOfBytes(bytes)));
    assert.ok(await isPresent(driver, textContaining("KB")), "no size badge");
  });

  test("a pasted hash is compared: a match names the algorithm, a miss explains itself", async () => {
    const { driver } = app;
    const sha256 = expectedHashesOfBytes(bytes).find(({ type }) => type === "SHA-256").hash;
    await setChecked(driver, "Compare", true);
    const compare = await find(driver, field("Your hash here"));
    await writeClipboard(driver, `  0x${sha256.toUpperCase()}\n`);
    await contextMenu(driver, compare, "Paste");
    await find(driver, text("Match found: SHA-256"));
    assert.equal(await compare.getAttribute("value"), `  0x${sha256.toUpperCase()}\n`.replace(/\n$/, ""),
      "the field keeps what was pasted");

    await replaceText(driver, compare, "ab".repeat(32));
    await find(driver, text("No matching hash found"));
    await find(driver, text("64 hex characters (SHA-256, SHA3-256, BLAKE2s-256, BLAKE3)"));
    await find(driver, text("Disabled in Settings: SHA3-256"));

    await replaceText(driver, compare, "xyz");
    assert.equal((await driver.findElements(text("Not a valid hexadecimal hash"))).length, 2, "under the field and in the notice");

    await setChecked(driver, "Compare", false);
    await waitGone(driver, text("No matching hash found"));
    await setChecked(driver, "Compare", true);
    assert.equal(await (await find(driver, field("Your hash here"))).getAttribute("value"), "xyz");
    await setChecked(driver, "Compare", false);
  });

  test("upper case, copy one and copy all write the shown hashes to the clipboard", async () => {
    const { driver } = app;
    const expected = expectedDefaults(expectedHashesOfBytes(bytes));
    await click(driver, button("Uppercase hashes"));
    await find(driver, text(expected[0].hash.toUpperCase()));
    assert.deepEqual(await copyAll(driver), expected.map(({ type, hash }) => ({ type, hash: hash.toUpperCase() })));
    await find(driver, button("Copied"));

    // One copy button per card, named after its result.
    for (const { type } of expected) {
      assert.equal((await driver.findElements(button(`Copy ${type}`))).length, 1, `no single Copy ${type} button`);
    }
    await click(driver, button(`Copy ${expected[1].type}`));
    await driver.wait(async () => (await readClipboard(driver)) === expected[1].hash.toUpperCase(), 5000);

    await click(driver, button("Uppercase hashes"));
    await find(driver, text(expected[0].hash));
    await click(driver, button(`Copy ${expected[0].type}`));
    await driver.wait(async () => (await readClipboard(driver)) === expected[0].hash, 5000);
  });

  test("exports in each format through the real save dialog, byte for byte", async () => {
    const { driver, home } = app;
    const results = expectedDefaults(expectedHashesOfBytes(bytes));
    const lines = (f) => results.map(f).join("");
    const htmlHead = [
      "<!doctype html>", '<html lang="en">', "<head>", '<meta charset="UTF-8">',
      '<meta name="viewport" content="width=device-width, initial-scale=1.0">', "<title>Tarnwick Export</title>",
      "<style>", ":root { color-scheme: light dark; }",
      "body { font-family: system-ui, -apple-system, sans-serif; margin: 2rem; }",
      "table { border-collapse: collapse; width: 100%; }",
      "th, td { border: 1px solid #8884; padding: 0.5rem 0.75rem; text-align: left; }",
      "code { word-break: break-all; }", "</style>", "</head>", "<body>", "<h1>Tarnwick Export</h1>", "<table>",
      "<thead>", "<tr><th>Algorithm</th><th>Hash</th></tr>", "</thead>", "<tbody>", "",
    ].join("\n");
    const expected = {
      csv: lines(({ type, hash }) => `${type},${hash}\n`),
      txt: lines(({ type, hash }) => `${type}: ${hash}\n`),
      json: `[\n${results.map(({ type, hash }) => `  {\n    "type": "${type}",\n    "hash": "${hash}"\n  }`).join(",\n")}\n]\n`,
      html: `${htmlHead}${lines(({ type, hash }) => `      <tr><td>${type}</td><td><code>${hash}</code></td></tr>\n`)}` +
        "</tbody>\n</table>\n</body>\n</html>\n",
    };
    assert.equal(Buffer.byteLength(htmlHead), 567);
    const folder = path.join(home.root, "exports");
    mkdirSync(folder);

    // The main button uses the default format (CSV); the menu chooses the others and makes them the default.
    await answerSaveDialog(path.join(folder, "hashes.csv"), () => click(driver, button("Export (CSV)")));
    for (const format of ["json", "html", "txt"]) {
      await click(driver, button("Export (CSV, JSON, HTML, TXT)"));
      await answerSaveDialog(path.join(folder, `hashes.${format}`), () => click(driver, menuItem(format.toUpperCase())));
      await find(driver, button(`Export (${format.toUpperCase()})`));
    }
    for (const format of ["csv", "json", "html", "txt"]) {
      const file = path.join(folder, `hashes.${format}`);
      await driver.wait(() => existsSync(file), 10000, `${file} was not written`);
      assert.equal(readFileSync(file, "utf8"), expected[format], format);
    }
  });

  test("the VirusTotal button hands the SHA-256 report link to the system", async () => {
    const { driver } = app;
    const sha256 = expectedHashesOfBytes(bytes).find(({ type }) => type === "SHA-256").hash;
    await click(driver, button("VirusTotal"));
    await driver.wait(() => existsSync(catcher), 10000, "nothing was opened");
    assert.equal(readFileSync(catcher, "utf8"), `https://www.virustotal.com/gui/file/${sha256}`);
  });

  test("a large file shows its progress and can be cancelled", async () => {
    const { driver, home } = app;
    const large = path.join(home.root, "large.img");
    execFileSync("truncate", ["-s", "16G", large]); // sparse: read at memory speed, no disk used
    try {
      await click(driver, button("Clear"));
      await answerOpenDialog(large, () => click(driver, button("Select")));
      await click(driver, button("Calculate"));
      const progress = await find(driver, textContaining("/ 16.0 GB"));
      await driver.wait(async () => /^[1-9][0-9]? ?%$/.test((await percentText(driver)) ?? ""), 30000, "no progress shown");
      assert.match(await progress.getText(), /^[\d.]+ [KMG]B \/ 16\.0 GB$/);
      await click(driver, button("Cancel"));
      await find(driver, button("Calculate"), 30000);
      assert.equal(await isPresent(driver, text("Output")), false, "a cancelled calculation left results");
      assert.equal(await isPresent(driver, dialog("An error occurred")), false);
    } finally {
      rmSync(large, { force: true });
    }
  });

  test("while a large file is hashed, the progress tells the rate and the time left", async () => {
    const { driver, home } = app;
    const large = path.join(home.root, "large-for-rate.img");
    execFileSync("truncate", ["-s", "16G", large]);
    try {
      await click(driver, button("Clear"));
      await answerOpenDialog(large, () => click(driver, button("Select")));
      await click(driver, button("Calculate"));
      // Both appear once the page has measured the rate on its own clock.
      const left = await waitForLeafText(driver, / left$/);
      assert.match(left, /^(\d+ s|\d+m \d\ds) left$/);
      assert.match(await waitForLeafText(driver, /\/s$/), /^\d+(\.\d+)? (B|KB|MB|GB)\/s$/);
      await click(driver, button("Cancel"));
      await find(driver, button("Calculate"), 30000);
      assert.equal(await leafText(driver, / left$/), null, "the time left outlived its calculation");
    } finally {
      rmSync(large, { force: true });
    }
  });

  test("a double click on Calculate ends in results: its second click lands on Cancel and is ignored", async () => {
    const { driver, home } = app;
    const size = 256 * 1024 * 1024;
    const large = path.join(home.root, "double-click.img");
    execFileSync("truncate", ["-s", String(size), large]);
    try {
      await click(driver, button("Clear"));
      await answerOpenDialog(large, () => click(driver, button("Select")));
      const calculate = await find(driver, button("Calculate"));
      await driver.wait(until.elementIsEnabled(calculate), 10000);
      // Which button each click reached, seen before the page's own handlers.
      await driver.executeScript(
        "window.__clicked = []; document.addEventListener('click', (e) => window.__clicked.push(e.target.closest('button')?.textContent ?? null), true);",
      );
      const [x, y] = await driver.executeScript(
        "const r = arguments[0].getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)];",
        calculate,
      );
      xdotool("mousemove", x, y);
      xdotool("click", "--repeat", 2, "--delay", 1, 1);
      await driver.wait(async () => (await driver.executeScript("return window.__clicked.length")) === 2, 10000);
      assert.deepEqual(await driver.executeScript("return window.__clicked"), ["Calculate", "Cancel"]);
      await waitForResults(driver);
      const sha256 = createHash("sha256").update(Buffer.alloc(size)).digest("hex");
      assert.equal((await copyAll(driver)).find(({ type }) => type === "SHA-256").hash, sha256);
    } finally {
      rmSync(large, { force: true });
    }
  });

  test("a file dropped during a calculation abandons it and shows the dropped path", async () => {
    const { driver, home } = app;
    const large = path.join(home.root, "large-for-drop.img");
    const dropped = path.join(home.root, "dropped.txt");
    execFileSync("truncate", ["-s", "16G", large]);
    writeFileSync(dropped, "dropped");
    const source = await startDragSource(1000, 600, [dropped]);
    try {
      await click(driver, button("Clear"));
      await answerOpenDialog(large, () => click(driver, button("Select")));
      await click(driver, button("Calculate"));
      await find(driver, button("Cancel"));
      await dragTo(source, { x: 1100, y: 650 }, { x: 480, y: 280 });
      await driver.wait(async () => (await (await find(driver, field("File path"))).getAttribute("value")) === dropped, 10000);
      await find(driver, button("Calculate"));
      assert.equal(await isPresent(driver, button("Cancel")), false);
      assert.equal(await isPresent(driver, text("Output")), false);
      await click(driver, button("Calculate"));
      await waitForResults(driver);
      assert.deepEqual(await copyAll(driver), expectedDefaults(expectedHashes("dropped")));
    } finally {
      source.stop();
      rmSync(large, { force: true });
    }
  });

  test("failures show in the page's dialog: a vanished file", async () => {
    const { driver, home } = app;
    const vanishing = path.join(home.root, "vanishing.txt");
    writeFileSync(vanishing, "soon gone");
    await click(driver, button("Clear"));
    await answerOpenDialog(vanishing, () => click(driver, button("Select")));
    await driver.wait(async () => (await (await find(driver, field("File path"))).getAttribute("value")) === vanishing, 10000);
    rmSync(vanishing);
    await click(driver, button("Calculate"));
    const shown = await find(driver, dialog("An error occurred"));
    assert.match(await shown.getText(), /Failed to open file: No such file or directory/);
    await shown.sendKeys(Key.ESCAPE);
    await waitGone(driver, dialog("An error occurred"));
  });
});

// The text of the first element without children whose text matches `pattern`, or null.
function leafText(driver, pattern) {
  return driver.executeScript(
    "const pattern = new RegExp(arguments[0]);" +
      "const hit = [...document.querySelectorAll('p, span, div')].find((e) => e.children.length === 0 && pattern.test(e.textContent.trim()));" +
      "return hit ? hit.textContent.trim() : null;",
    pattern.source,
  );
}

async function waitForLeafText(driver, pattern, timeout = 30000) {
  let found = null;
  await driver.wait(async () => (found = await leafText(driver, pattern)) !== null, timeout, `no text matching ${pattern}`);
  return found;
}

async function percentText(driver) {
  return driver.executeScript(
    "const hit = [...document.querySelectorAll('p, span, div')].find((e) => e.children.length === 0 && /^\\d+ ?%$/.test(e.textContent.trim()));" +
      "return hit ? hit.textContent.trim() : null;",
  );
}

describe("the Text page", () => {
  let app;
  // The test build's scripted answer stands in for the save dialog here: the real one cannot
  // choose a folder that does not exist.
  const unwritable = "/nonexistent-folder/hashes.csv";
  before(async () => {
    app = await startApp({ env: { TARNWICK_E2E_DIALOG_ANSWERS: `${unwritable}\n` } });
    await goTo(app.driver, "/text");
  });
  after(async () => {
    await app?.close();
  });

  test("the empty text and typed non-ASCII text hash to the reference values", async () => {
    const { driver } = app;
    await click(driver, button("Calculate"));
    await waitForResults(driver);
    assert.deepEqual(await copyAll(driver), expectedDefaults(expectedHashes("")));

    const typed = "Grüße, Tarnwick — ハッシュ ✓";
    await typeInto(driver, field("Your text here"), typed);
    await waitGone(driver, text("Output"));
    await click(driver, button("Calculate"));
    await waitForResults(driver);
    assert.deepEqual(await copyAll(driver), expectedDefaults(expectedHashes(typed)));
  });

  test("the CRLF check box under the text field changes the shown hashes, and is the Settings page's", async () => {
    const { driver } = app;
    const label = "Hash line ends as CRLF";
    if (await isPresent(driver, button("Clear"))) await click(driver, button("Clear"));
    await typeInto(driver, field("Your text here"), `line one${Key.ENTER}line two${Key.ENTER}`);
    await click(driver, button("Calculate"));
    await waitForResults(driver);
    assert.deepEqual(await copyAll(driver), expectedDefaults(expectedHashes("line one\nline two\n")));
    try {
      await setChecked(driver, label, true);
      await waitGone(driver, text("Output"));
      await find(driver, text("Line ends: CRLF"));
      await click(driver, button("Calculate"));
      await waitForResults(driver);
      assert.deepEqual(await copyAll(driver), expectedDefaults(expectedHashes("line one\r\nline two\r\n")));

      await goTo(driver, "/settings");
      assert.equal(await (await find(driver, checkbox(label))).isSelected(), true, "the Settings page's box is not ticked");
      await goTo(driver, "/text");
      await find(driver, text("Output"));
    } finally {
      await setChecked(driver, label, false);
    }
    await waitGone(driver, text("Output"));
  });

  test("a 20 MiB text pasted from the clipboard is hashed exactly", async () => {
    const { driver } = app;
    if (await isPresent(driver, button("Clear"))) await click(driver, button("Clear"));
    const line = "Zwanzig Mebibyte – twenty mebibytes of pasted text, line after line.\n";
    const big = line.repeat(Math.ceil((20 * 1024 * 1024) / Buffer.byteLength(line)));
    await driver.executeAsyncScript(
      "const [line, count, done] = arguments; navigator.clipboard.writeText(line.repeat(count)).then(() => done(true), (e) => done(String(e)));",
      line, big.length / line.length,
    );
    const area = await find(driver, field("Your text here"));
    await contextMenu(driver, area, "Paste");
    await driver.wait(async () => (await driver.executeScript("return arguments[0].value.length", area)) === big.length, 30000);
    await click(driver, button("Calculate"));
    await waitForResults(driver, 120000);
    const sha256 = expectedHashes(big).find(({ type }) => type === "SHA-256").hash;
    assert.equal((await copyAll(driver)).find(({ type }) => type === "SHA-256").hash, sha256);
  });

  test("an export that cannot be written shows the core's error and writes nothing", async () => {
    const { driver } = app;
    await click(driver, button("Export (CSV)"));
    const shown = await find(driver, dialog("An error occurred"), 10000);
    assert.match(await shown.getText(), /No such file or directory/);
    assert.equal(existsSync(unwritable), false);
  });
});
