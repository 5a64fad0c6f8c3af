// Verifying a checksum list of many small files in the desktop program, beside the command-line
// tool on the same list. Run through checksums_bridge.sh, which provides the display, the D-Bus
// session and the builds.
//
// The set: --count files of --kib KiB (different random bytes each), cached, and their SHA256SUMS
// written by sha256sum. Three ways of verifying it alternate in every round:
//   cli     tarnwick-cli -c SHA256SUMS in the set's folder (wall time of the process; every file
//           must be reported OK)
//   page    the Checksums page as a user drives it: the list was chosen once in the real open
//           dialog; a run is a press of Verify until the frame that shows "All N files are
//           intact", timed in the page with performance.now() (the list is read again, hashed,
//           every result travels over the bridge, into the page's state and the table)
//   bridge  verify_checksum_list invoked from a script, in a second instance of the program, with
//           a progress channel that only counts: the core and the bridge without the page's work
// Beside the wall times, the CPU time of the program's process (core and shell) and of the
// processes it started (WebKit's web view) during each run, from /proc.
//
// A fourth run per round, not timed against the others, measures how the window answers while it
// verifies: a requestAnimationFrame loop records the gaps between frames, and a trivial command
// (is_flatpak) is sent every --probe-ms (never two at once) and its round trip timed. Both are
// taken at rest too, for reference. --no-compositing runs the web view without its compositor.
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, readlinkSync, statSync, writeFileSync } from "node:fs";
import { randomBytes } from "node:crypto";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { startApp, removeHome } from "../tests/e2e/harness.js";
import { answerOpenDialog } from "../tests/e2e/desktop.js";
import { button, click, find, By } from "../tests/e2e/ui.js";

const { values: flags } = parseArgs({
  options: {
    count: { type: "string", default: "20000" },
    kib: { type: "string", default: "4" },
    runs: { type: "string", default: "5" },
    dir: { type: "string", default: "/tmp/tarnwick-bridge-verify" },
    cli: { type: "string" },
    "probe-ms": { type: "string", default: "100" },
    "max-load": { type: "string", default: "1.5" },
    "max-wait": { type: "string", default: "600" },
    "no-compositing": { type: "boolean", default: false },
  },
});
const count = Number(flags.count);
// The count as the page shows it in English.
const shownCount = count.toLocaleString("en");
const size = Number(flags.kib) * 1024;
const runs = Number(flags.runs);
const probeMs = Number(flags["probe-ms"]);
const maxLoad = Number(flags["max-load"]);
const maxWaitMs = Number(flags["max-wait"]) * 1000;
const cli = flags.cli;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const fixed = (value, digits = 0) => value.toFixed(digits);

async function waitForQuiet() {
  const deadline = Date.now() + maxWaitMs;
  while (os.loadavg()[0] > maxLoad && Date.now() < deadline) await sleep(5000);
  return os.loadavg()[0];
}

// The set's files, kept from an earlier run when they are all there with the right size; the list
// is written anew by sha256sum every time.
function prepareSet() {
  const folder = path.join(flags.dir, `${count}x${size}`);
  mkdirSync(folder, { recursive: true });
  const names = Array.from({ length: count }, (_, i) => `f${String(i).padStart(5, "0")}`);
  for (const name of names) {
    const file = path.join(folder, name);
    if (!existsSync(file) || statSync(file).size !== size) writeFileSync(file, randomBytes(size));
  }
  const sums = [];
  for (let start = 0; start < names.length; start += 2000) {
    sums.push(execFileSync("sha256sum", names.slice(start, start + 2000), { cwd: folder, maxBuffer: 1 << 26 }));
  }
  writeFileSync(path.join(folder, "SHA256SUMS"), Buffer.concat(sums));
  return folder;
}

// CPU time in ms (user + system) of a process and of all its threads, from /proc.
const TICK_MS = 1000 / Number(execFileSync("getconf", ["CLK_TCK"]).toString());
function cpuMs(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, "utf8").split(") ")[1].split(" ");
  return (Number(fields[11]) + Number(fields[12])) * TICK_MS;
}

// The program's own process (the core runs in it, beside the GTK shell), found by its binary and
// its home, and the processes it started (WebKit's web and network processes).
function programProcesses(home) {
  const parents = new Map();
  let main = null;
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      parents.set(Number(entry), Number(readFileSync(`/proc/${entry}/stat`, "utf8").split(") ")[1].split(" ")[1]));
      if (readlinkSync(`/proc/${entry}/exe`) !== process.env.TARNWICK_BINARY) continue;
      const environment = readFileSync(`/proc/${entry}/environ`, "utf8").split("\0");
      if (environment.includes(`XDG_CONFIG_HOME=${home.XDG_CONFIG_HOME}`)) main = Number(entry);
    } catch {
      // gone meanwhile
    }
  }
  if (main === null) throw new Error("the program's process was not found");
  const below = (pid) => [...parents].filter(([, parent]) => parent === pid).flatMap(([child]) => [child, ...below(child)]);
  return { main, helpers: below(main) };
}

// Runs `work` and adds the CPU time the program's processes spent meanwhile.
async function withCpu(processes, work) {
  const helpers = () => processes.helpers.reduce((sum, pid) => sum + cpuMs(pid), 0);
  const before = { main: cpuMs(processes.main), helpers: helpers() };
  const result = await work();
  return { ...result, mainCpu: cpuMs(processes.main) - before.main, helperCpu: helpers() - before.helpers };
}

function runCli(folder) {
  // GNU time reports the command's CPU time on the last line of standard error.
  const start = process.hrtime.bigint();
  const done = spawnSync("/usr/bin/time", ["-f", "%e %U %S", cli, "-c", "SHA256SUMS"], { cwd: folder, maxBuffer: 1 << 26 });
  const [, user, system] = done.stderr.toString().trim().split("\n").pop().split(" ").map(Number);
  const ok = done.stdout.toString().split("\n").filter((line) => line.endsWith(": OK")).length;
  if (done.status !== 0 || ok !== count) {
    throw new Error(`tarnwick-cli -c answered ${done.status} with ${ok} OK lines: ${done.stderr.toString().slice(0, 500)}`);
  }
  return { ms: Number(process.hrtime.bigint() - start) / 1e6, cpu: (user + system) * 1000 };
}

// Runs in the page: samples the frame gaps and a trivial command's round trip until stop() is
// called, and hands back what it saw.
const SAMPLER = `
  window.__startSampling = (probeMs) => {
    const sample = { gaps: [], probes: [], running: true };
    let last = null;
    const frame = (now) => {
      if (last !== null) sample.gaps.push(now - last);
      last = now;
      if (sample.running) requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
    let waiting = false;
    const timer = probeMs > 0 ? setInterval(() => {
      if (waiting) return;
      waiting = true;
      const start = performance.now();
      window.__TARNWICK__.invoke("is_flatpak").then(() => {
        if (sample.running) sample.probes.push(performance.now() - start);
        waiting = false;
      });
    }, probeMs) : null;
    return () => {
      sample.running = false;
      if (timer !== null) clearInterval(timer);
      return { gaps: sample.gaps, probes: sample.probes };
    };
  };`;

function summarise({ gaps, probes }) {
  return {
    longestGap: gaps.length ? Math.max(...gaps) : NaN,
    frames: gaps.length,
    gapsOver50: gaps.filter((gap) => gap > 50).length,
    probeMedian: probes.length ? median(probes) : NaN,
    probeMax: probes.length ? Math.max(...probes) : NaN,
    probes: probes.length,
  };
}

async function atRest(driver, ms) {
  const sample = await driver.executeAsyncScript(
    `const [probeMs, ms, done] = arguments;
     const stop = window.__startSampling(probeMs);
     setTimeout(() => done(stop()), ms);`,
    probeMs,
    ms,
  );
  return summarise(sample);
}

// One press of Verify, until the summary of a completed run is drawn; with `sampled`, the frame
// gaps and probes are taken meanwhile (they cost the page some work of their own, so the timed
// runs go without).
async function runPage(driver, sampled) {
  const outcome = await driver.executeAsyncScript(
    `const [probeMs, wanted, sampled, done] = arguments;
     const verify = [...document.querySelectorAll("button:not([role='tab'])")].find((b) => b.textContent.trim() === "Verify");
     if (!verify || verify.disabled) return done({ error: "no Verify button to press" });
     const summary = () => [...document.querySelectorAll("[role='status']")].some((e) => e.textContent.includes(wanted));
     const busy = () => document.querySelector("[role='progressbar']") !== null;
     const stop = sampled ? window.__startSampling(probeMs) : () => ({ gaps: [], probes: [] });
     let started = false;
     let start = 0;
     const check = () => {
       started = started || busy();
       if (!started || busy() || !summary()) return;
       observer.disconnect();
       // Until the frame that shows it.
       requestAnimationFrame(() => done({ ms: performance.now() - start, sample: stop() }));
     };
     const observer = new MutationObserver(check);
     observer.observe(document.body, { childList: true, subtree: true, characterData: true });
     start = performance.now();
     verify.click();
     check();`,
    probeMs,
    `All ${shownCount} files are intact`,
    sampled,
  );
  if (outcome.error) throw new Error(outcome.error);
  return { ms: outcome.ms, ...summarise(outcome.sample) };
}

// verify_checksum_list from a script, with a channel that only counts what arrives.
async function runBridge(driver, listPath, calcId) {
  const outcome = await driver.executeAsyncScript(
    `const [listPath, calcId, done] = arguments;
     let messages = 0, results = 0, chars = 0;
     const onProgress = { id: 0, onmessage: (message) => {
       messages += 1;
       results += message.results.length;
       chars += JSON.stringify(message).length;
     } };
     const start = performance.now();
     window.__TARNWICK__.invoke("verify_checksum_list", { listPath, calcId, onProgress }).then(
       (answer) => done({ ms: performance.now() - start, messages, results, chars, answerChars: JSON.stringify(answer).length,
                          summary: answer.summary ?? null, status: answer.status }),
       (error) => done({ error: String(error) }));`,
    listPath,
    calcId,
  );
  if (outcome.error) throw new Error(`verify_checksum_list failed: ${outcome.error}`);
  if (outcome.status !== "completed" || outcome.summary?.ok !== count) {
    throw new Error(`verify_checksum_list answered ${outcome.status} with ${JSON.stringify(outcome.summary)}`);
  }
  return outcome;
}

async function main() {
  console.log(`machine: ${os.cpus().length} logical processors, ${os.cpus()[0].model}`);
  console.log(`program: ${process.env.TARNWICK_BINARY}`);
  console.log(`command line: ${cli}`);
  console.log(`set: ${count} files of ${size / 1024} KiB in ${flags.dir}; ${runs} timed rounds after one warm-up, medians in ms`);
  console.log(`web view: ${flags["no-compositing"] ? "without its compositor (WEBKIT_DISABLE_COMPOSITING_MODE=1)" : "as configured"}\n`);

  const folder = prepareSet();
  const list = path.join(folder, "SHA256SUMS");
  runCli(folder); // reads every file once: the set is cached for what follows

  // The script's runs go to a second instance: the core admits a run only with an id above every
  // id before it, and the page numbers its own runs from 1.
  // Mesa keeps the shaders it compiles in a cache, as it does on a desktop; the harness turns that
  // off because the cache would live in the home it removes, so it goes beside the set instead.
  // Without it, software rendering compiles them anew in every run.
  const env = { MESA_SHADER_CACHE_DISABLE: "false", MESA_SHADER_CACHE_DIR: path.join(flags.dir, "mesa-shader-cache") };
  // For finding where the page's time goes: WebKit draws without its compositor (on a machine
  // without a GPU, the compositor's GL runs on the processors, as llvmpipe).
  if (flags["no-compositing"]) env.WEBKIT_DISABLE_COMPOSITING_MODE = "1";
  const app = await startApp({ env });
  let scriptApp;
  const rows = { cli: [], page: [], sampled: [], bridge: [] };
  let rest;
  let loadBefore;
  try {
    const { driver } = app;
    await driver.manage().setTimeouts({ script: 600000 });
    await driver.executeScript(SAMPLER);
    await click(driver, button("Checksums"));
    await answerOpenDialog(list, () => click(driver, button("Choose list")));
    await find(driver, By.xpath(`//p[normalize-space(.)='Entries: ${shownCount}']`), 120000);
    rest = await atRest(driver, 2000);
    // Started once the dialog is answered, so that the keys typed there reach it.
    scriptApp = await startApp({ env });
    await scriptApp.driver.manage().setTimeouts({ script: 600000 });
    const pageProcesses = programProcesses(app.home);
    const scriptProcesses = programProcesses(scriptApp.home);

    loadBefore = await waitForQuiet();
    console.log(`uptime before: ${execFileSync("uptime").toString().trim()}`);
    let calcId = 0;
    for (let round = 0; round <= runs; ++round) {
      const cliRun = runCli(folder);
      const pageRun = await withCpu(pageProcesses, () => runPage(driver, false));
      const bridgeRun = await withCpu(scriptProcesses, () => runBridge(scriptApp.driver, list, ++calcId));
      const sampledRun = await runPage(driver, true);
      if (round === 0) continue;
      rows.cli.push(cliRun);
      rows.page.push(pageRun);
      rows.bridge.push(bridgeRun);
      rows.sampled.push(sampledRun);
      console.log(`round ${round}: cli ${fixed(cliRun.ms)}  page ${fixed(pageRun.ms)}  bridge ${fixed(bridgeRun.ms)}  ` +
                  `sampled page ${fixed(sampledRun.ms)} (longest frame gap ${fixed(sampledRun.longestGap)}, ` +
                  `probe median ${fixed(sampledRun.probeMedian)} max ${fixed(sampledRun.probeMax)})`);
    }
  } finally {
    for (const each of [app, scriptApp]) {
      if (!each) continue;
      await each.stop();
      removeHome(each.home);
    }
  }
  const loadAfter = os.loadavg()[0];
  console.log(`uptime after: ${execFileSync("uptime").toString().trim()}\n`);

  const mid = (kind, key) => median(rows[kind].map((r) => r[key]));
  const cliMs = mid("cli", "ms");
  const b = rows.bridge[0];
  console.log(`load average (1 min): ${fixed(loadBefore, 2)} before, ${fixed(loadAfter, 2)} after`);
  console.log("          wall ms  / cli   CPU ms: program  web view and helpers  (cli: the process)");
  console.log(`cli       ${fixed(cliMs).padStart(7)}  ${"1.00".padStart(5)}   ${fixed(mid("cli", "cpu")).padStart(15)}`);
  for (const kind of ["page", "bridge"]) {
    console.log(`${kind.padEnd(8)}  ${fixed(mid(kind, "ms")).padStart(7)}  ${fixed(mid(kind, "ms") / cliMs, 2).padStart(5)}   ` +
                `${fixed(mid(kind, "mainCpu")).padStart(15)}  ${fixed(mid(kind, "helperCpu")).padStart(20)}`);
  }
  console.log(`bridge: ${b.messages} progress messages (${fixed(b.chars / 1024)} KiB as JSON), answer ${fixed(b.answerChars / 1024)} KiB`);
  const ratio = mid("page", "ms") / cliMs;
  console.log(`target page / cli <= 1.30: ${ratio <= 1.3 ? "met" : "missed"} (${fixed(ratio, 2)})`);
  console.log(`\nresponsiveness during the sampled page runs (medians over the runs; wall ${fixed(mid("sampled", "ms"))} ms):`);
  console.log(`  longest gap between frames ${fixed(mid("sampled", "longestGap"))} ms; frames ${fixed(mid("sampled", "frames"))}, ` +
              `gaps over 50 ms ${fixed(mid("sampled", "gapsOver50"))}`);
  console.log(`  is_flatpak round trip: median ${fixed(mid("sampled", "probeMedian"), 1)} ms, longest ` +
              `${fixed(mid("sampled", "probeMax"), 1)} ms (${fixed(mid("sampled", "probes"))} probes a run)`);
  console.log(`at rest (2 s): longest frame gap ${fixed(rest.longestGap)} ms, frames ${rest.frames}, is_flatpak median ` +
              `${fixed(rest.probeMedian, 1)} ms, longest ${fixed(rest.probeMax, 1)} ms`);
}

await main();
