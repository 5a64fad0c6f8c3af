// The desktop shell seen from its page: assets, policy, bridge, opener, dialogs, window.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { startApp, freshHome, installUrlCatcher, invoke, removeHome, imageSpread, imageSize, releaseOrigin } from "./harness.js";
import { screenshot } from "./ui.js";

const policy =
  `default-src 'self'; connect-src 'self' ${releaseOrigin}; style-src 'self' 'unsafe-inline'; ` +
  "img-src 'self' data:; font-src 'self' data:; object-src 'none'; base-uri 'self'";

describe("one running program", () => {
  let app;
  let catcherMarker;
  before(async () => {
    const home = freshHome();
    catcherMarker = path.join(home.root, "opened-url.txt");
    installUrlCatcher(home, catcherMarker);
    app = await startApp({
      home,
      env: {
        TARNWICK_E2E_DIALOG_ANSWERS: "/tmp/picked by test.txt\n\n",
        TARNWICK_E2E_DIALOG_LOG: path.join(home.root, "dialogs.log"),
      },
    });
  });
  after(async () => {
    await app?.close();
  });

  test("client-side routes and unknown paths are answered with the entry page", async () => {
    const answers = await app.driver.executeAsyncScript(`
      const done = arguments[0];
      Promise.all(["/", "/index.html", "/settings", "/foo", "/file"].map(async (p) => {
        const response = await fetch(p);
        return { path: p, status: response.status, type: response.headers.get("content-type"), body: await response.text() };
      })).then(done, (e) => done(String(e)));`);
    assert.ok(Array.isArray(answers), String(answers));
    for (const answer of answers) {
      assert.equal(answer.status, 200, answer.path);
      assert.equal(answer.type, "text/html", answer.path);
      assert.equal(answer.body, answers[0].body, answer.path);
    }
    const entryScript = await app.driver.executeScript(
      "return document.querySelector('script[type=module][src]').getAttribute('src')",
    );
    for (const route of ["/settings", "/foo"]) {
      await app.driver.get(`tarnwick://localhost${route}`);
      // The document's own load URL: the UI's router may rewrite location afterwards (unknown routes).
      const loaded = "return performance.getEntriesByType('navigation')[0]?.name";
      await app.driver.wait(async () => (await app.driver.executeScript(loaded)) === `tarnwick://localhost${route}`, 10000);
      const state = await app.driver.executeScript(
        "return { script: document.querySelector('script[type=module][src]')?.getAttribute('src'), " +
          "bridge: typeof window.__TARNWICK__.invoke }",
      );
      assert.equal(state.script, entryScript, route);
      assert.equal(state.bridge, "function", route);
    }
  });

  test("script modules are served with a JavaScript media type and the policy only on pages", async () => {
    const answer = await app.driver.executeAsyncScript(`
      const done = arguments[0];
      (async () => {
        const script = document.querySelector("script[type=module][src]");
        const page = await fetch("/");
        const module = await fetch(script.getAttribute("src"));
        return { page: page.headers.get("content-security-policy"), moduleType: module.headers.get("content-type"),
                 modulePolicy: module.headers.get("content-security-policy") };
      })().then(done, (e) => done({ failed: String(e) }));`);
    assert.equal(answer.page, policy);
    assert.equal(answer.moduleType, "text/javascript");
    assert.equal(answer.modulePolicy, null);
  });

  test("the policy stops an injected inline script and a fetch to another host", async () => {
    const outcome = await app.driver.executeAsyncScript(`
      const done = arguments[0];
      const violations = [];
      document.addEventListener("securitypolicyviolation", (e) => violations.push({ directive: e.violatedDirective, blocked: e.blockedURI }));
      window.__inlineRan = false;
      const inline = document.createElement("script");
      inline.textContent = "window.__inlineRan = true;";
      document.head.appendChild(inline);
      // Violation events come as tasks of their own: wait for both kinds (the test's time-out ends a wait for
      // one that never comes, and the assertions below say which).
      const both = () => violations.some((v) => v.directive.startsWith("script-src")) &&
        violations.some((v) => v.directive === "connect-src");
      fetch("https://example.org/").then(() => "fetched", (e) => "failed: " + e.name).then((fetchResult) => {
        const check = () => (both() ? done({ inlineRan: window.__inlineRan, fetchResult, violations }) : setTimeout(check, 20));
        check();
      });`);
    assert.equal(outcome.inlineRan, false);
    assert.match(outcome.fetchResult, /^failed/);
    const directives = outcome.violations.map((v) => v.directive);
    assert.ok(directives.some((d) => d.startsWith("script-src")), JSON.stringify(outcome.violations));
    assert.ok(
      outcome.violations.some((v) => v.directive === "connect-src" && v.blocked.startsWith("https://example.org")),
      JSON.stringify(outcome.violations),
    );
  });

  test("the release server is not blocked by the policy", async () => {
    const violations = await app.driver.executeAsyncScript(`
      const [origin, done] = arguments;
      const seen = [];
      document.addEventListener("securitypolicyviolation", (e) => seen.push(e.blockedURI));
      // A fetch the policy blocks comes after it: its violation, once seen, follows any the first one caused.
      fetch(origin + "/api/v1/version/probe").catch(() => {}).finally(() => {
        fetch("https://example.org/").catch(() => {});
        const check = () => (seen.some((uri) => uri.startsWith("https://example.org")) ? done(seen) : setTimeout(check, 20));
        check();
      });`,
      releaseOrigin,
    );
    assert.deepEqual(violations.filter((uri) => !uri.startsWith("https://example.org")), []);
  });

  test("the bridge answers the shell's reserved names and refuses the others", async () => {
    const { driver } = app;
    assert.deepEqual(await invoke(driver, "shell:app_version", {}), { ok: "3.0.0" });
    assert.deepEqual(await invoke(driver, "shell:app_name"), { ok: "Tarnwick" });
    for (const name of ["shell:save_file_dialog", "shell:message_dialog", "shell:set_window_size", "shell:close"]) {
      assert.deepEqual(await invoke(driver, name, {}), { error: `Shell command ${name} is not allowed` });
    }
    assert.deepEqual(await invoke(driver, "shell:open_url", {}), {
      error: "invalid args `url` for command `shell:open_url`: command shell:open_url missing required key url",
    });
    const facts = await driver.executeScript("return window.__TARNWICK__.os");
    // The tests' session is in none of the page's languages (harness.js).
    assert.deepEqual(facts, { platform: "linux", arch: "x86_64", family: "unix", eol: "\n", locale: null });
    const keys = await driver.executeScript("return Object.keys(window.__TARNWICK__).sort()");
    assert.deepEqual(keys, ["invoke", "listen", "os", "unlisten"]);
  });

  test("the opener refuses a file URL and hands https and mailto to the system", async () => {
    const { driver } = app;
    assert.deepEqual(await invoke(driver, "shell:open_url", { url: "file:///etc/passwd" }), {
      error: "Not allowed to open file:///etc/passwd: only http, https, mailto and tel URLs can be opened",
    });
    assert.deepEqual(await invoke(driver, "shell:open_url", { url: "ftp://example.org/x" }), {
      error: "Not allowed to open ftp://example.org/x: only http, https, mailto and tel URLs can be opened",
    });
    // A missing or null URL is refused by name (a null one was read as a string before).
    for (const args of [{}, { url: null }]) {
      assert.deepEqual(await invoke(driver, "shell:open_url", args), {
        error: "invalid args `url` for command `shell:open_url`: command shell:open_url missing required key url",
      });
    }
    assert.equal(existsSync(catcherMarker), false);
    assert.deepEqual(await invoke(driver, "shell:open_url", { url: "https://example.org/report?id=1" }), { ok: null });
    await waitFor(() => existsSync(catcherMarker) && readFileSync(catcherMarker, "utf8").length > 0);
    assert.equal(readFileSync(catcherMarker, "utf8"), "https://example.org/report?id=1");
  });

  test("a link meant for a new window goes to the system, not into the view", async () => {
    const { driver } = app;
    writeFileSync(catcherMarker, "");
    await driver.executeScript(`
      const link = document.createElement("a");
      link.href = "https://example.org/from-link"; link.target = "_blank"; link.id = "outbound"; link.textContent = "out";
      // Above whatever the page draws, so the click lands on the link itself.
      link.style.cssText = "position: fixed; left: 0; top: 0; z-index: 2147483647; padding: 8px; background: #fff";
      document.body.appendChild(link);`);
    await driver.findElement({ id: "outbound" }).click();
    await waitFor(() => readFileSync(catcherMarker, "utf8").length > 0);
    assert.equal(readFileSync(catcherMarker, "utf8"), "https://example.org/from-link");
    assert.equal(await driver.executeScript("return location.origin"), "tarnwick://localhost");
  });

  test("the view stays on the app's origin and opens no window", async () => {
    const { driver } = app;
    writeFileSync(catcherMarker, "");
    const opened = await driver.executeScript("return window.open('https://example.org/popup') === null");
    assert.equal(opened, true);
    // A scripted navigation away, then a click on a plain link away: the view decides them in
    // turn and hands only the clicked one to the system, so once the system has it, both are
    // decided.
    await driver.executeScript(`
      location.href = "https://example.org/elsewhere";
      const link = document.createElement("a");
      link.href = "https://example.org/plain-link"; link.id = "plain"; link.textContent = "away";
      link.style.cssText = "position: fixed; left: 0; top: 0; z-index: 2147483647; padding: 8px; background: #fff";
      document.body.appendChild(link);`);
    await driver.findElement({ id: "plain" }).click();
    await waitFor(() => readFileSync(catcherMarker, "utf8").length > 0);
    assert.equal(readFileSync(catcherMarker, "utf8"), "https://example.org/plain-link");
    assert.equal(await driver.executeScript("return location.origin"), "tarnwick://localhost");
    assert.equal((await driver.getAllWindowHandles()).length, 1);
  });

  test("the open dialog answers from the test script: a path, then dismissed", async () => {
    const { driver, home } = app;
    assert.deepEqual(await invoke(driver, "shell:open_file_dialog", { title: "Pick", filters: [{ name: "Text", extensions: ["txt"] }] }), {
      ok: "/tmp/picked by test.txt",
    });
    assert.deepEqual(await invoke(driver, "shell:open_file_dialog", { multiple: false, directory: false }), { ok: null });
    const log = readFileSync(path.join(home.root, "dialogs.log"), "utf8").trim().split("\n").map((line) => JSON.parse(line));
    assert.deepEqual(log[0], { dialog: "open", request: { title: "Pick", filters: [{ name: "Text", extensions: ["txt"] }] } });
    assert.deepEqual(log[1], { dialog: "open", request: { title: null, filters: [] } });
    assert.deepEqual(await invoke(driver, "shell:open_file_dialog", { multiple: "yes" }), {
      error: "invalid args `multiple` for command `shell:open_file_dialog`: expected a boolean, found string",
    });
    assert.deepEqual(await invoke(driver, "shell:open_file_dialog", { filters: "txt" }), {
      error: "invalid args `filters` for command `shell:open_file_dialog`: expected an array, found string",
    });
    // A title is one line of text, and a title's length.
    assert.deepEqual(await invoke(driver, "shell:open_file_dialog", { title: "Pick\nme" }), {
      error: "invalid args `title` for command `shell:open_file_dialog`: invalid value: a title with a control character",
    });
    assert.deepEqual(await invoke(driver, "shell:open_file_dialog", { title: "x".repeat(201) }), {
      error: "invalid args `title` for command `shell:open_file_dialog`: invalid value: a title of more than 200 characters",
    });
    assert.equal(readFileSync(path.join(home.root, "dialogs.log"), "utf8").trim().split("\n").length, 2, "a refused call asked for a dialog");
  });

  test("the window's inner size is 960 x 560 and its screenshot is not blank", async () => {
    const { driver, home } = app;
    await driver.get("tarnwick://localhost/");
    // The reloaded page has drawn its header before it is photographed.
    await driver.wait(
      () => driver.executeScript("const h = document.querySelector('header'); return !!h && h.getBoundingClientRect().height > 0"),
      20000,
      "the page drew no header",
    );
    await driver.executeAsyncScript("requestAnimationFrame(() => requestAnimationFrame(arguments[0]))");
    const size = await driver.executeScript("return [window.innerWidth, window.innerHeight]");
    assert.deepEqual(size, [960, 560]);

    const shot = path.join(home.root, "webdriver.png");
    writeFileSync(shot, await screenshot(driver));
    assert.ok(imageSpread(shot) > 0.01, "the page screenshot is one flat colour");

    const id = execFileSync("xdotool", ["search", "--onlyvisible", "--name", "^Tarnwick$"]).toString().trim().split("\n")[0];
    const window = path.join(home.root, "window.png");
    execFileSync("import", ["-window", id, window]);
    assert.equal(imageSize(window), "960x560");
    assert.ok(imageSpread(window) > 0.01, "the window is one flat colour");
  });
});

describe("separate runs", () => {
  test("local storage survives a restart in the per-user data folder", async () => {
    const home = freshHome();
    try {
      const first = await startApp({ home });
      await first.driver.executeScript("localStorage.setItem('uppercaseHashes', 'true')");
      await first.stop();
      assert.ok(existsSync(path.join(home.XDG_DATA_HOME, "com.quorlane.tarnwick")));

      const second = await startApp({ home });
      try {
        assert.equal(await second.driver.executeScript("return localStorage.getItem('uppercaseHashes')"), "true");
      } finally {
        await second.stop();
      }
      const fresh = await startApp();
      try {
        assert.equal(await fresh.driver.executeScript("return localStorage.getItem('uppercaseHashes')"), null);
      } finally {
        await fresh.stop();
        removeHome(fresh.home);
      }
    } finally {
      removeHome(home);
    }
  });
});

async function waitFor(condition, timeout = 10000) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    if (condition()) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.fail("condition not met in time");
}
