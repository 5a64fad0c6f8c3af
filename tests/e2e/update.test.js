// The update check in the real program against a release server on the loopback interface (the
// test build's release origin is http://127.0.0.1:47613), with links handed to a stand-in handler.
import { test, describe, afterEach } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import path from "node:path";
import { startApp, freshHome, installUrlCatcher, removeHome } from "./harness.js";
import { startReleaseServer } from "./release_server.js";
import { button, click, dialog, find, goTo, isPresent, setChecked, text, waitGone } from "./ui.js";

const newer = (platforms) => ({ semver: "9.9.9", platforms });
const linuxInstaller = {
  name: "Linux",
  arch: "amd64",
  portable: false,
  downloadUrl: "https://example.org/tarnwick_9.9.9_amd64.deb",
  infoUrl: "https://example.org/releases/9.9.9",
};

let server;
let app;
afterEach(async () => {
  await app?.close();
  await server?.close();
  app = undefined;
  server = undefined;
});

async function waitForFile(file, timeout = 10000) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    if (existsSync(file) && readFileSync(file, "utf8") !== "") return readFileSync(file, "utf8");
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`nothing was written to ${file}`);
}

// The start-up check has had its chance once the page has settled for a while after the request.
const settle = () => new Promise((resolve) => setTimeout(resolve, 1500));

async function startWithCatcher(env = {}) {
  const home = freshHome();
  const marker = path.join(home.root, "opened-url");
  installUrlCatcher(home, marker);
  app = await startApp({ home, env });
  return marker;
}

describe("the start-up check", () => {
  test("offers a newer build; Information keeps the dialog, Download opens and closes it", async () => {
    server = await startReleaseServer({ json: newer([{ ...linuxInstaller, portable: true }, linuxInstaller]) });
    const marker = await startWithCatcher();
    const { driver } = app;
    const offer = await find(driver, dialog("Update available"));
    assert.match(await offer.getText(), /Version 9\.9\.9 is now available/);
    assert.deepEqual(server.requests, ["/api/v1/version/36774bac-7a01-4abc-bf08-33500959b8bb"]);

    await click(driver, button("Information"));
    assert.equal(await waitForFile(marker), linuxInstaller.infoUrl);
    assert.ok(await isPresent(driver, dialog("Update available")));

    writeFileSync(marker, "");
    await click(driver, button("Download"));
    assert.equal(await waitForFile(marker), linuxInstaller.downloadUrl);
    await waitGone(driver, dialog("Update available"));
  });

  test("shows nothing when the server has no newer version, no build for Linux, or fails", async () => {
    for (const reply of [
      { json: { semver: "3.0.0", platforms: [linuxInstaller] } },
      { json: newer([{ ...linuxInstaller, name: "Windows" }]) },
      { status: 503, statusText: "Service Unavailable" },
    ]) {
      server = await startReleaseServer(reply);
      app = await startApp();
      await app.driver.wait(async () => server.requests.length === 1, 10000, "no start-up request");
      await settle();
      assert.equal((await app.driver.findElements({ css: "[role=dialog]" })).length, 0, JSON.stringify(reply));
      await app.stop();
      removeHome(app.home);
      app = undefined;
      await server.close();
      server = undefined;
    }
  });

  test("sends no request when automatic checks are off, and none inside the sandbox", async () => {
    server = await startReleaseServer({ json: newer([linuxInstaller]) });
    app = await startApp();
    await find(app.driver, dialog("Update available"));
    await click(app.driver, button("Cancel"));
    await waitGone(app.driver, dialog("Update available"));
    await goTo(app.driver, "/settings");
    await setChecked(app.driver, "Automatically check for updates", false);
    const home = app.home;
    await app.stop();
    app = await startApp({ home });
    await goTo(app.driver, "/settings");
    await find(app.driver, text("Check for updates"));
    await settle();
    assert.equal(server.requests.length, 1, "only the first start checked");

    await app.stop();
    removeHome(home);
    const sandboxHome = freshHome();
    const marker = path.join(sandboxHome.root, "flatpak-info");
    writeFileSync(marker, "[Application]\n");
    app = await startApp({ home: sandboxHome, env: { TARNWICK_E2E_SANDBOX_MARKER: marker } });
    await goTo(app.driver, "/settings");
    await find(app.driver, button("Reset"));
    await settle();
    assert.equal(server.requests.length, 1, "the sandboxed start did not check");
    assert.equal(await isPresent(app.driver, text("Automatically check for updates")), false);
    assert.equal(await isPresent(app.driver, button("Check for updates")), false);
  });
});

describe("the manual check on the Settings page", () => {
  const cases = [
    { name: "no newer version", reply: { json: { semver: "3.0.0" } }, title: "No updates available",
      message: "You are using the latest version of Tarnwick." },
    { name: "no build for this platform", reply: { json: newer([{ ...linuxInstaller, arch: "aarch64" }]) },
      title: "No build available", message: "No build is available for this platform." },
    { name: "an HTTP error", reply: { status: 502, statusText: "Bad Gateway" }, title: "An error occurred",
      message: "Error: Bad Gateway" },
  ];
  for (const { name, reply, title, message } of cases) {
    test(`reports ${name}`, async () => {
      server = await startReleaseServer(reply);
      app = await startApp();
      await app.driver.wait(async () => server.requests.length === 1, 10000, "no start-up request");
      await goTo(app.driver, "/settings");
      await click(app.driver, button("Check for updates"));
      const shown = await find(app.driver, dialog(title));
      assert.match(await shown.getText(), new RegExp(message.replace(/[.]/g, "\\.")));
      assert.equal(server.requests.length, 2);
    });
  }

  test("a server that does not answer ends in a time-out error", async () => {
    server = await startReleaseServer({ hang: true });
    app = await startApp();
    await goTo(app.driver, "/settings");
    await click(app.driver, button("Check for updates"));
    const shown = await find(app.driver, dialog("An error occurred"), 20000);
    assert.match(await shown.getText(), /timed out/i);
  });
});
