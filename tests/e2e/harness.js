// Starts the real desktop program under WebKitWebDriver for one test and drives its page.
// Needs a display (run through run.sh, which wraps everything in xvfb-run and dbus-run-session).
import { spawn, execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, mkdirSync, writeFileSync, readdirSync, readFileSync, readlinkSync } from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Builder } from "selenium-webdriver";

const here = path.dirname(fileURLToPath(import.meta.url));
export const binary = process.env.TARNWICK_BINARY ?? path.resolve(here, "../../build/e2e/tarnwick");
export const releaseOrigin = process.env.TARNWICK_RELEASE_ORIGIN ?? "https://releases.quorlane.com";

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitForPort(port, deadline) {
  while (Date.now() < deadline) {
    const open = await new Promise((resolve) => {
      const socket = net.connect(port, "127.0.0.1", () => {
        socket.end();
        resolve(true);
      });
      socket.on("error", () => resolve(false));
    });
    if (open) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error(`WebKitWebDriver did not listen on port ${port}`);
}

// A fresh home for one run: XDG folders of its own, so no test sees another's storage.
export function freshHome() {
  const root = mkdtempSync(path.join(os.tmpdir(), "tarnwick-e2e-"));
  const dirs = {
    root,
    XDG_DATA_HOME: path.join(root, "data"),
    XDG_CACHE_HOME: path.join(root, "cache"),
    XDG_CONFIG_HOME: path.join(root, "config"),
  };
  for (const dir of [dirs.XDG_DATA_HOME, dirs.XDG_CACHE_HOME, dirs.XDG_CONFIG_HOME]) mkdirSync(dir, { recursive: true });
  // A caret that does not blink and no animations: a GTK window at rest does not change, which the
  // dialog helpers in desktop.js wait for.
  mkdirSync(path.join(dirs.XDG_CONFIG_HOME, "gtk-3.0"));
  writeFileSync(
    path.join(dirs.XDG_CONFIG_HOME, "gtk-3.0", "settings.ini"),
    "[Settings]\ngtk-cursor-blink = false\ngtk-enable-animations = false\n",
  );
  return dirs;
}

// Registers a stand-in handler for https and mailto URLs and PDF files that writes what it is given to
// `marker`, so a test sees what the system was asked to open without any network.
export function installUrlCatcher(home, marker) {
  const applications = path.join(home.XDG_DATA_HOME, "applications");
  mkdirSync(applications, { recursive: true });
  const catcher = path.join(home.root, "catch-url.sh");
  writeFileSync(catcher, `#!/bin/sh\nprintf '%s' "$1" > '${marker}'\n`, { mode: 0o755 });
  writeFileSync(
    path.join(applications, "tarnwick-test-catcher.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=URL catcher",
      `Exec=${catcher} %u`,
      "MimeType=x-scheme-handler/https;x-scheme-handler/mailto;application/pdf;",
      "NoDisplay=true",
      "",
    ].join("\n"),
  );
  writeFileSync(
    path.join(home.XDG_CONFIG_HOME, "mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/https=tarnwick-test-catcher.desktop\n" +
      "x-scheme-handler/mailto=tarnwick-test-catcher.desktop\napplication/pdf=tarnwick-test-catcher.desktop\n",
  );
}

// The environment the program runs in: this process's, with the home's XDG folders, and `env` on top.
export function programEnvironment(home, env = {}) {
  return {
    ...process.env,
    XDG_DATA_HOME: home.XDG_DATA_HOME,
    XDG_CACHE_HOME: home.XDG_CACHE_HOME,
    XDG_CONFIG_HOME: home.XDG_CONFIG_HOME,
    GSETTINGS_BACKEND: "memory",
    // Every run has a new home, so a shader cache there would only be written, never read.
    MESA_SHADER_CACHE_DISABLE: "true",
    // A session in none of the page's languages, whatever the one running the tests has: the page starts in
    // English unless a test gives the program a language (node leaves out the variables set to undefined).
    LANG: "C.UTF-8",
    LANGUAGE: undefined,
    LC_ALL: undefined,
    LC_MESSAGES: undefined,
    ...env,
  };
}

// Starts the program; returns { driver, home, stop, close, pid }. `env` adds variables for the program, `args`
// arguments after the automation flag.
// `program`: another build of the program than the one under test (a benchmark's baseline).
export async function startApp({ home = freshHome(), env = {}, args = [], program = binary } = {}) {
  const port = await freePort();
  const service = spawn("WebKitWebDriver", [`--port=${port}`], {
    env: programEnvironment(home, env),
    stdio: ["ignore", "ignore", "inherit"],
  });
  try {
    await waitForPort(port, Date.now() + 15000);
    const driver = await new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({
        browserName: "Tarnwick",
        "webkitgtk:browserOptions": { binary: program, args: ["--automation", ...args] },
      })
      .build();
    await driver.manage().setTimeouts({ script: 30000, pageLoad: 30000 });
    await waitForEntryPage(driver);
    const stop = async () => {
      // The program and its WebKit processes still write to the home folder while they end.
      const program = descendants(service.pid);
      try {
        await driver.quit();
      } finally {
        service.kill();
        await waitForExit(program, Date.now() + 20000);
      }
    };
    // The program itself: the driver's first child.
    const pid = () => descendants(service.pid)[0];
    // Stops the program and removes its home, at the end of the tests that share it.
    const close = async () => {
      try {
        await stop();
      } finally {
        removeHome(home);
      }
    };
    return { driver, home, stop, close, pid };
  } catch (error) {
    service.kill();
    throw error;
  }
}

// The id of the program's own process (the core runs in it, beside the GTK shell): the binary
// started with this test's home.
export function programPid(home, program = binary) {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) !== program) continue;
      const environment = readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
      if (environment.includes(`XDG_CONFIG_HOME=${home.XDG_CONFIG_HOME}`)) return Number(entry);
    } catch {
      // gone meanwhile, or not ours to read
    }
  }
  throw new Error("the program's process was not found");
}

// The resident memory of the process `pid` and every process below it (the program's WebKit
// processes), in bytes.
function treeResidentBytes(pid) {
  let total = 0;
  for (const each of [pid, ...descendants(pid)]) {
    try {
      total += Number(/^VmRSS:\s+(\d+) kB$/m.exec(readFileSync(`/proc/${each}/status`, "utf8"))?.[1] ?? 0) * 1024;
    } catch {
      // ended meanwhile
    }
  }
  return total;
}

// In the page: a trivial command (is_flatpak) every 100 ms, never two at once.
const TRIVIAL_CALLS = `
  const probe = { longest: 0, count: 0, waitingSince: null };
  probe.timer = setInterval(() => {
    if (probe.waitingSince !== null) return;
    probe.waitingSince = performance.now();
    window.__TARNWICK__.invoke("is_flatpak").then(() => {
      probe.longest = Math.max(probe.longest, performance.now() - probe.waitingSince);
      probe.count += 1;
      probe.waitingSince = null;
    });
  }, 100);
  window.__stopTrivialCalls = () => {
    clearInterval(probe.timer);
    const pending = probe.waitingSince === null ? 0 : performance.now() - probe.waitingSince;
    return { longest: Math.max(probe.longest, pending), count: probe.count };
  };`;

// Watches the program while it works: the resident memory of its processes (`pid` and below,
// sampled every 100 ms) and how long the page waits for a trivial command sent every 100 ms.
// stop() gives { idle, peak } in bytes (idle: before the watch began) and { longest, count } of
// the calls, one still waiting counted as waiting until then.
export async function watchProgram(driver, pid) {
  const idle = treeResidentBytes(pid);
  let peak = idle;
  const sampler = setInterval(() => {
    peak = Math.max(peak, treeResidentBytes(pid));
  }, 100);
  await driver.executeScript(TRIVIAL_CALLS);
  return {
    async stop() {
      clearInterval(sampler);
      const { longest, count } = await driver.executeScript("return window.__stopTrivialCalls();");
      return { idle, peak, longest, count };
    },
    // The sampler alone, when the page cannot be asked any more.
    abandon: () => clearInterval(sampler),
  };
}

// Every process below `pid`, read from /proc.
function descendants(pid) {
  let children = [];
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      children = children.concat(
        readFileSync(`/proc/${pid}/task/${task}/children`, "utf8").split(" ").filter(Boolean).map(Number),
      );
    }
  } catch {
    return [];  // it has ended
  }
  return children.flatMap((child) => [child, ...descendants(child)]);
}

function running(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2)[0] !== "Z";
  } catch {
    return false;
  }
}

// Waits until every process in `pids` has ended; kills what is left at the deadline.
async function waitForExit(pids, deadline) {
  let left = pids.filter(running);
  while (left.length > 0 && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    left = left.filter(running);
  }
  for (const pid of left) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // ended meanwhile
    }
  }
}

async function waitForEntryPage(driver) {
  const deadline = Date.now() + 30000;
  while (Date.now() < deadline) {
    const ready = await driver.executeScript(
      "return location.origin === 'tarnwick://localhost' && document.readyState === 'complete' && !!window.__TARNWICK__",
    );
    if (ready) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  throw new Error("the entry page did not load");
}

// invoke() in the page; resolves to { ok: value } or { error: text } (the text of the CallFailure it rejects
// with; anything else says what it was instead).
export function invoke(driver, command, args) {
  return driver.executeAsyncScript(
    `const [command, args, done] = arguments;
     window.__TARNWICK__.invoke(command, args).then(
       (value) => done({ ok: value === undefined ? "undefined" : value }),
       (error) => done({
         error: error instanceof Error && error.name === "CallFailure" && String(error) === error.message
           ? error.message
           : "not a CallFailure: " + String(error),
       }));`,
    command,
    args,
  );
}

// invoke() in the page for a call that fails; resolves to the CallFailure's { name, message, text, code, params }
// (text: what String() makes of it). `channel` names an argument that gets a progress channel of the page.
export function invokeFailure(driver, command, args, channel = null) {
  return driver.executeAsyncScript(
    `const [command, args, channel, done] = arguments;
     if (channel !== null) args[channel] = { id: 1, onmessage: () => {} };
     window.__TARNWICK__.invoke(command, args).then(
       (value) => done({ resolved: value === undefined ? "undefined" : value }),
       (error) => done({ name: error.name, message: error.message, text: String(error), code: error.code,
                         params: error.params }));`,
    command,
    args,
    channel,
  );
}

export function removeHome(home) {
  rmSync(home.root, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
}

// Standard deviation of the image's intensity, 0 for a single flat colour (ImageMagick).
export function imageSpread(file) {
  return Number(execFileSync("convert", [file, "-colorspace", "gray", "-format", "%[fx:standard_deviation]", "info:"]).toString());
}

export function imageSize(file) {
  return execFileSync("identify", ["-format", "%wx%h", file]).toString().trim();
}
