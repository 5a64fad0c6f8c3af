// The core's commands reached through the page's bridge of the real program.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { startApp, freshHome, installUrlCatcher, invoke } from "./harness.js";
import { expectedHashes, allAlgorithms } from "./oracles.js";

describe("commands through the bridge", () => {
  let app;
  let marker;
  let exportTarget;
  before(async () => {
    const home = freshHome();
    marker = path.join(home.root, "opened.txt");
    installUrlCatcher(home, marker);
    exportTarget = path.join(home.root, "exported.csv");
    app = await startApp({
      home,
      env: {
        TARNWICK_E2E_DIALOG_ANSWERS: `${exportTarget}\n\n`,
        TARNWICK_E2E_DIALOG_LOG: path.join(home.root, "dialogs.log"),
      },
    });
  });
  after(async () => {
    await app?.close();
  });

  test('calculate_text_hash of "abc" with every algorithm equals the reference tools', async () => {
    const answer = await invoke(app.driver, "calculate_text_hash", { text: "abc", options: allAlgorithms, calcId: 1 });
    assert.deepEqual(answer, { ok: { status: "completed", hashes: expectedHashes("abc") } });
  });

  test("long texts reach the core byte for byte, checked against Python's hashlib", async () => {
    // Each text is built in the page (prefix + unit repeated) and here by the same rule. Long
    // texts travel to the shell in pieces; pairs of surrogates at every even or every odd
    // position put a pair across a piece edge whatever the piece length.
    const texts = [
      { name: "pairs at even positions", prefix: "", unit: "\u{1F600}", count: 1_500_000 },
      { name: "pairs at odd positions", prefix: "x", unit: "\u{1F600}", count: 1_500_000 },
      { name: "two- and three-byte characters with NUL", prefix: "", unit: "Grüße\u0000東京 ½ é\n", count: 200_000 },
      { name: "ASCII", prefix: "", unit: "The quick brown fox jumps over the lazy dog.\n", count: 70_000 },
      { name: "one piece, just too long to go inside the request", prefix: "é", unit: "ü", count: 70_000 },
    ];
    const hashlib = (bytes) =>
      JSON.parse(
        execFileSync("python3", ["-c",
          "import hashlib, json, sys; data = sys.stdin.buffer.read(); " +
          "print(json.dumps([['SHA-256', hashlib.sha256(data).hexdigest()], " +
          "['SHA3-512', hashlib.sha3_512(data).hexdigest()], ['MD5', hashlib.md5(data).hexdigest()]]))"],
        { input: bytes, maxBuffer: 1 << 20 }).toString(),
      ).map(([type, hash]) => ({ type, hash }));
    let calcId = 20;
    for (const { name, prefix, unit, count } of texts) {
      const answer = await app.driver.executeAsyncScript(
        `const [prefix, unit, count, calcId, done] = arguments;
         window.__TARNWICK__.invoke("calculate_text_hash", {
           text: prefix + unit.repeat(count), options: { sha256: true, sha3512: true, md5: true }, calcId,
         }).then((ok) => done({ ok }), (error) => done({ error: String(error) }));`,
        prefix, unit, count, ++calcId,
      );
      const bytes = Buffer.from(prefix + unit.repeat(count), "utf8");
      assert.deepEqual(answer, { ok: { status: "completed", hashes: hashlib(bytes) } }, name);
    }
  });

  test("a lone surrogate, which has no UTF-8 form, gets the same answer in a long text as in a short one", async () => {
    const outcome = await app.driver.executeAsyncScript(
      `const done = arguments[0];
       const ask = (text, calcId) => window.__TARNWICK__.invoke("calculate_text_hash", { text, options: { md5: true }, calcId })
         .then((ok) => ({ ok }), (error) => ({ error: String(error) }));
       Promise.all([ask("a\uD800b", 40), ask("a".repeat(3_000_000) + "\uDC00", 41)])
         .then(([short, long]) => done({ short, long }));`,
    );
    assert.ok(outcome.short.error, JSON.stringify(outcome.short));
    assert.deepEqual(outcome.long, outcome.short);
  });

  test("an unknown command and a bad argument are answered with their exact texts", async () => {
    const { driver } = app;
    assert.deepEqual(await invoke(driver, "no_such_command", {}), { error: "Command no_such_command not found" });
    assert.deepEqual(await invoke(driver, "Is_Flatpak", {}), { error: "Command Is_Flatpak not found" });
    assert.deepEqual(await invoke(driver, "calculate_text_hash", { options: allAlgorithms, calcId: 2 }), {
      error:
        "invalid args `text` for command `calculate_text_hash`: command calculate_text_hash missing required key text",
    });
    assert.deepEqual(await invoke(driver, "is_flatpak", {}), { ok: false });
  });

  test("progress messages reach the call's own channel in order before its answer", async () => {
    const { driver, home } = app;
    const size = 192 * 1024 * 1024; // long enough under SHA3-512 for several 50 ms progress steps
    const file = path.join(home.root, "large.bin");
    writeFileSync(file, Buffer.alloc(size, 7));
    const outcome = await driver.executeAsyncScript(
      `const [filePath, options, done] = arguments;
       const seen = [];
       const other = [];
       const channel = { id: 1, onmessage: (m) => seen.push(m) };
       const unused = { id: 1, onmessage: (m) => other.push(m) };
       window.__TARNWICK__.invoke("calculate_file_hash", { filePath, options, calcId: 1, onProgress: channel })
         .then((answer) => {
           const afterAnswer = seen.length;
           // Another round trip through the shell: a message it still had for the first call would
           // reach the page before this answer.
           return window.__TARNWICK__.invoke("is_flatpak", {}).then(() =>
             done({ answer, seen, afterAnswer, lateMessages: seen.length - afterAnswer, other }));
         }).catch((error) => done({ error: String(error) }));
       // A second call with a channel of the same page id must not receive the first one's messages.
       window.__TARNWICK__.invoke("cancel_text_hash", { calcId: null, onProgress: unused });`,
      file,
      { sha3512: true },
    );
    assert.equal(outcome.error, undefined, outcome.error);
    assert.equal(outcome.answer.status, "completed");
    assert.equal(outcome.answer.totalBytes, size);
    assert.ok(outcome.seen.length >= 1, "no progress message arrived");
    assert.deepEqual(outcome.other, []);
    assert.equal(outcome.lateMessages, 0, "a message arrived after the answer");
    const processed = outcome.seen.map((m) => m.bytesProcessed);
    assert.deepEqual(processed, [...processed].sort((a, b) => a - b), "progress went backwards");
    for (const message of outcome.seen) assert.equal(message.totalBytes, size);
    assert.equal(outcome.seen.at(-1).percentage, 100);
    assert.ok(outcome.seen.slice(0, -1).every((m) => m.percentage <= 99.9), "100 before the last message");
  });

  test("a cancel is answered at once while a large file hashes, and the calculation answers cancelled", async () => {
    const { driver, home } = app;
    const file = path.join(home.root, "large-cancel.bin");
    writeFileSync(file, Buffer.alloc(256 * 1024 * 1024, 3));
    const outcome = await driver.executeAsyncScript(
      `const [filePath, done] = arguments;
       const events = [];
       const seen = [];
       let cancelSent = false;
       const channel = {
         id: 7,
         onmessage: (m) => {
           seen.push(m);
           // Cancel once hashing is under way (the first message is sent before any byte is read).
           if (!cancelSent && seen.length === 2) {
             cancelSent = true;
             window.__TARNWICK__.invoke("cancel_file_hash", { calcId: 10 })
               .then((answer) => events.push({ cancel: answer }), (error) => events.push({ cancelError: String(error) }));
           }
         },
       };
       window.__TARNWICK__.invoke("calculate_file_hash", { filePath, options: { sha3512: true }, calcId: 10, onProgress: channel })
         .then((answer) => done({ events, answer, seen }), (error) => done({ error: String(error) }));`,
      file,
    );
    assert.equal(outcome.error, undefined, outcome.error);
    assert.deepEqual(outcome.answer, { status: "cancelled" });
    assert.deepEqual(outcome.events, [{ cancel: null }], "the cancel was not answered before the calculation");
    assert.ok(outcome.seen.every((m) => m.percentage < 100), "a cancelled calculation reported 100 %");
  });

  test("open_help_documentation opens docs/help.pdf beside the executable with the system", async () => {
    writeFileSync(marker, "");
    assert.deepEqual(await invoke(app.driver, "open_help_documentation", {}), { ok: null });
    const deadline = Date.now() + 10000;
    while (Date.now() < deadline && readFileSync(marker, "utf8") === "") await new Promise((r) => setTimeout(r, 100));
    assert.match(readFileSync(marker, "utf8"), /docs\/help\.pdf$/);
    assert.ok(existsSync(path.join(path.dirname(process.env.TARNWICK_BINARY ?? ""), "docs", "help.pdf")));
  });

  test("export_hashes asks for the target in the save dialog from its worker and writes the file", async () => {
    const { driver, home } = app;
    const hashes = [{ type: "SHA-256", hash: expectedHashes("abc")[1].hash }];
    const args = { format: "csv", defaultFileName: "Tarnwick-Export-2026-03-07.csv", hashes };
    assert.deepEqual(await invoke(driver, "export_hashes", args), { ok: true });
    assert.match(readFileSync(exportTarget, "utf8"), new RegExp(hashes[0].hash));
    // The second scripted answer dismisses the dialog.
    assert.deepEqual(await invoke(driver, "export_hashes", args), { ok: false });
    const requests = readFileSync(path.join(home.root, "dialogs.log"), "utf8").trim().split("\n").map((l) => JSON.parse(l));
    assert.deepEqual(requests[0], {
      dialog: "save",
      request: { filterName: "CSV", extension: "csv", suggestedName: "Tarnwick-Export-2026-03-07.csv" },
    });
    assert.equal(requests.length, 2);
  });
});
