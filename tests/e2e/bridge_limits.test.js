// The bridge of the real program against messages no well-behaved page sends: nested too deeply,
// with tens of thousands of members, cut short at a lone surrogate, with a member named twice,
// or many exports at once. Each gets one clear answer, and the program goes on answering.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { startApp, freshHome, installUrlCatcher, invoke } from "./harness.js";
import { xdotool } from "./desktop.js";

// Posts the message that `make` (the source of a function of `args`, run in the page) builds to
// the shell's handler as it is, past the page script; resolves to { ok: reply } or { error: text },
// the text of the failure the shell answers as JSON ({message, code?, params?}).
function postFromPage(driver, make, ...args) {
  return driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     const message = (${make})(...Array.from(arguments).slice(0, -1));
     window.webkit.messageHandlers.tarnwick.postMessage(message).then(
       (reply) => done({ ok: reply }),
       (error) => {
         const text = error instanceof Error ? error.message : String(error);
         let failure = null;
         try {
           failure = JSON.parse(text);
         } catch {
           // not the shell's form
         }
         done({ error: failure !== null && typeof failure.message === "string" ? failure.message : "not JSON: " + text });
       });`,
    ...args,
  );
}

const md5 = (text) => createHash("md5").update(text, "utf8").digest("hex");

async function waitFor(condition, what, timeout = 20000) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    if (await condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail(`${what}: not in time`);
}

function programWindows() {
  try {
    return xdotool("search", "--onlyvisible", "--name", "^Tarnwick$").split("\n").filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
}

// On a program of its own, so that a fault here cannot take the other tests down with it.
describe("a call nested too deeply", () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(async () => {
    await app?.close();
  });

  test("a call nested 100,000 levels deep is refused and the program goes on answering", async () => {
    const { driver } = app;
    const makers = {
      arrays: `(n) => '{"command":"is_flatpak","args":{"x":' + "[".repeat(n) + "]".repeat(n) + "}}"`,
      objects: `(n) => '{"command":"is_flatpak","args":{"x":' + '{"a":'.repeat(n) + "1" + "}".repeat(n) + "}}"`,
    };
    for (const [shape, make] of Object.entries(makers)) {
      assert.deepEqual(await postFromPage(driver, make, 100000), {
        error: "malformed call: arrays and objects nested more than 128 deep",
      }, shape);
    }
    assert.deepEqual(await invoke(driver, "is_flatpak", {}), { ok: false });
    assert.deepEqual(await invoke(driver, "shell:app_name"), { ok: "Tarnwick" });
  });
});

describe("the bridge's other limits", () => {
  let app;
  let dialogLog;
  before(async () => {
    const home = freshHome();
    installUrlCatcher(home, path.join(home.root, "opened-url.txt"));
    dialogLog = path.join(home.root, "dialogs.log");
    // No scripted answers: the save dialog is the real one and stays open until answered.
    app = await startApp({ home, env: { TARNWICK_E2E_DIALOG_LOG: dialogLog } });
  });
  after(async () => {
    await app?.close();
  });

  test("a call with 40,000 and 80,000 members is answered once and correctly", async (t) => {
    for (const members of [40000, 80000]) {
      const answer = await app.driver.executeAsyncScript(
        `const [members, done] = arguments;
         const args = {};
         for (let i = 0; i < members; i++) args["k" + i] = i;
         const started = performance.now();
         window.__TARNWICK__.invoke("is_flatpak", args).then(
           (value) => done({ ok: value, ms: performance.now() - started }),
           (error) => done({ error: String(error) }));`,
        members,
      );
      assert.equal(answer.ok, false, JSON.stringify(answer));
      t.diagnostic(`${members} members answered in ${Math.round(answer.ms)} ms`);
    }
  });

  test("a text cut short at a lone surrogate is refused, a whole one is hashed byte for byte", async () => {
    const { driver } = app;
    // Pieces posted past the page script, which never sends such a piece itself.
    const pieces = [
      { parcel: 1, text: "a\\ud800b", at: 1 },
      { parcel: 2, text: "ab\\udc00", at: 2 },
      { parcel: 3, text: "\\ud83d\\ude00\\ud83d", at: 2 },
    ];
    for (const { parcel, text, at } of pieces) {
      assert.deepEqual(await postFromPage(driver, `(parcel) => [parcel, 0, "${text}"]`, parcel), {
        error: `malformed piece: the text has a lone surrogate at code unit ${at}, which has no UTF-8 form`,
      }, text);
      const call = `{"command":"calculate_text_hash","args":{"text":{"__parcel":${parcel},"pieces":1},` +
        `"options":{"md5":true},"calcId":${parcel}}}`;
      assert.deepEqual(await postFromPage(driver, "(call) => call", call), {
        error: `malformed call: parcel ${parcel} was never received`,
      }, text);
    }
    // The call's own text is read whole too: what follows a lone surrogate is not cut away.
    assert.deepEqual(await postFromPage(driver, `() => '{"command":"is_flatpak","args":{}}\\ud800, "extra"'`), {
      error: "malformed call: the text has a lone surrogate at code unit 34, which has no UTF-8 form",
    });

    assert.deepEqual(await postFromPage(driver, `() => [4, 0, "a\\ud83d\\ude00\\u0000b"]`), { ok: "null" });
    const call =
      '{"command":"calculate_text_hash","args":{"text":{"__parcel":4,"pieces":1},"options":{"md5":true},"calcId":4}}';
    const answer = await postFromPage(driver, "(call) => call", call);
    assert.deepEqual(JSON.parse(answer.ok ?? "null"), {
      status: "completed",
      hashes: [{ type: "MD5", hash: md5("a\u{1F600}\u0000b") }],
    }, JSON.stringify(answer));
  });

  test("calls reach the core in the order of invoke(), one with a long text included", async () => {
    // The cancel follows the calculation: it stops it only if it arrives after it (a cancel of no
    // calculation in particular that arrives first finds nothing to stop).
    const answer = await app.driver.executeAsyncScript(
      `const done = arguments[0];
       const tarnwick = window.__TARNWICK__;
       const text = "tarnwick ".repeat(4 * 1024 * 1024);
       const options = { sha512: true, sha3512: true, blake2b512: true, md4: true };
       const calculation = tarnwick.invoke("calculate_text_hash", { text, options, calcId: 1000000 });
       const cancel = tarnwick.invoke("cancel_text_hash", { calcId: null });
       Promise.all([calculation, cancel]).then(
         ([result]) => done({ ok: result.status }),
         (error) => done({ error: String(error) }));`,
    );
    assert.deepEqual(answer, { ok: "cancelled" });
  });

  test("a member named twice is refused as its argument's error, and nothing runs", async () => {
    const { driver } = app;
    const cases = [
      {
        call: '{"command":"export_hashes","args":{"format":"csv","defaultFileName":"x.csv",' +
          '"hashes":[{"type":"MD5","hash":"00"},{"type":"a","type":"b","hash":"00"}]}}',
        error: "invalid args `hashes` for command `export_hashes`: element 1: duplicate field `type`",
      },
      {
        call: '{"command":"shell:open_url","args":{"url":"https://example.org/a","url":"https://example.org/b"}}',
        error: "invalid args `url` for command `shell:open_url`: duplicate field `url`",
      },
      {
        call: '{"command":"is_flatpak","command":"shell:app_name","args":{}}',
        error: "malformed call: duplicate field `command`",
      },
    ];
    for (const { call, error } of cases) {
      assert.deepEqual(await postFromPage(driver, "(call) => call", call), { error }, call);
    }
    assert.equal(existsSync(dialogLog), false, "a dialog was asked for");
  });

  test("twenty exports at once show one save dialog; the others are refused at once", async () => {
    const { driver } = app;
    const mainWindows = programWindows();
    assert.equal(mainWindows.length, 1);
    const refused = await driver.executeAsyncScript(
      `const done = arguments[0];
       const args = { format: "txt", defaultFileName: "x.txt", hashes: [{ type: "MD5", hash: "00" }] };
       window.__exports = Array.from({ length: 20 }, () =>
         window.__TARNWICK__.invoke("export_hashes", args).then((ok) => ({ ok }), (error) => ({ error: String(error) })));
       let settled = 0;
       const answers = [];
       window.__exports.forEach((answer) => answer.then((value) => {
         answers.push(value);
         if (++settled === 19) done(answers);
       }));`,
    );
    assert.deepEqual(refused, Array(19).fill({ error: "Another export is waiting for its save dialog" }));
    await waitFor(() => programWindows().length === 2, "the save dialog did not appear");
    const dialog = programWindows().find((id) => !mainWindows.includes(id));
    const log = readFileSync(dialogLog, "utf8").trim().split("\n");
    assert.equal(log.length, 1, log.join("\n"));

    // Dismissed with Escape (pressed again until the dialog is gone, in case one press came
    // before it had the focus): the one export waiting for it answers false.
    await waitFor(() => {
      if (programWindows().length === 1) return true;
      xdotool("windowfocus", dialog);
      xdotool("key", "Escape");
      return false;
    }, "the save dialog did not close");
    const first = await driver.executeAsyncScript("Promise.all(window.__exports).then(arguments[0]);");
    assert.equal(first.filter((answer) => "ok" in answer).length, 1);
    assert.deepEqual(first.find((answer) => "ok" in answer), { ok: false });
    assert.deepEqual(await invoke(driver, "is_flatpak", {}), { ok: false });
  });
});
