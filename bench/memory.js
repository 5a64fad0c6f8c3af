// Memory of the desktop program beside the bare WebKitGTK window: the proportional set size (PSS,
// /proc/PID/smaps_rollup) of the program's own process and of each WebKit process it starts, and
// their sum. Run through memory.sh, which provides the display, the D-Bus session and the builds.
//
//   after start    the release build of the program and the bare window (bench/bare_window.c,
//                  built only in the release tree), each started directly with fresh XDG folders
//                  and measured --settle seconds after its start; the two alternate in every round
//   a session      the test build of the program under WebKitWebDriver (the release build has no
//                  automation), measured --settle seconds after its start, then 5 s after each
//                  step of using it as a user does: hashing a --file-mib file (sparse, so it is
//                  read at memory speed) with the default algorithms on the File page, pasting a
//                  --text-mib text into the Text page with its Paste menu, hashing it, and Clear
// The bare window hashes nothing: its figure after a session is its figure after start. PSS
// shares a library's pages among every process that maps them, so WebKit processes of other
// programs running meanwhile lower the file-backed share; each line says how many there were, and
// the anonymous memory (anon) does not depend on them.
import { spawn, execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, readlinkSync, statSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { freshHome, removeHome, startApp } from "../tests/e2e/harness.js";
import { openContextMenu } from "../tests/e2e/desktop.js";
import { button, click, field, find, goTo, menuItem, readClipboard, text, waitGone, writeClipboard } from "../tests/e2e/ui.js";

const { values: flags } = parseArgs({
  options: {
    rounds: { type: "string", default: "3" },
    sessions: { type: "string", default: "1" },
    settle: { type: "string", default: "12" },
    "file-mib": { type: "string", default: "1024" },
    "text-mib": { type: "string", default: "20" },
    dir: { type: "string", default: "/tmp/tarnwick-memory" },
    release: { type: "string" },
    bare: { type: "string" },
  },
});
const rounds = Number(flags.rounds);
const sessions = Number(flags.sessions);
const settleMs = Number(flags.settle) * 1000;
const fileMib = Number(flags["file-mib"]);
const textMib = Number(flags["text-mib"]);
for (const [name, value, least] of [["rounds", rounds, 1], ["sessions", sessions, 0], ["settle", settleMs, 0],
  ["file-mib", fileMib, 1], ["text-mib", textMib, 1]]) {
  if (!Number.isInteger(value) || value < least) throw new Error(`--${name} must be a whole number of at least ${least}, not ${flags[name]}`);
}
const testBuild = process.env.TARNWICK_BINARY;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const mib = (kib) => kib / 1024;

// Parent of every process, from /proc.
function parents() {
  const map = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      map.set(Number(entry), Number(readFileSync(`/proc/${entry}/stat`, "utf8").split(") ")[1].split(" ")[1]));
    } catch {
      // ended meanwhile
    }
  }
  return map;
}

function below(pid, map = parents()) {
  return [...map].filter(([, parent]) => parent === pid).flatMap(([child]) => [child, ...below(child, map)]);
}

// PSS and its anonymous and file-backed shares, KiB.
function rollup(pid) {
  const fields = {};
  for (const line of readFileSync(`/proc/${pid}/smaps_rollup`, "utf8").split("\n")) {
    const match = /^(\w+):\s+(\d+) kB/.exec(line);
    if (match) fields[match[1]] = Number(match[2]);
  }
  return { pss: fields.Pss ?? 0, anon: fields.Pss_Anon ?? 0, file: fields.Pss_File ?? 0 };
}

const comm = (pid) => readFileSync(`/proc/${pid}/comm`, "utf8").trim();

// The program's process and the WebKit processes below it, each with its PSS.
function measure(main) {
  const tally = { ui: rollup(main), web: null, network: null, other: { pss: 0, anon: 0, file: 0 } };
  for (const pid of below(main)) {
    let name, figures;
    try {
      name = comm(pid);
      figures = rollup(pid);
    } catch {
      continue; // ended meanwhile
    }
    const slot = name.startsWith("WebKitWebProces") ? "web" : name.startsWith("WebKitNetworkPr") ? "network" : "other";
    if (slot !== "other" && tally[slot]) throw new Error(`two ${name} processes below ${main}`);
    if (slot === "other") for (const key of ["pss", "anon", "file"]) tally.other[key] += figures[key];
    else tally[slot] = figures;
  }
  if (!tally.web || !tally.network) throw new Error(`no web or network process below ${main}: the page is not loaded`);
  // WebKit processes of other programs share the libraries' pages and so lower the file-backed
  // share of this PSS; the anonymous memory does not depend on them.
  const ours = new Set([main, ...below(main)]);
  tally.foreign = readdirSync("/proc").filter((entry) => {
    if (!/^\d+$/.test(entry) || ours.has(Number(entry))) return false;
    try {
      return /^WebKit(WebProces|NetworkPr)/.test(comm(entry));
    } catch {
      return false;
    }
  }).length;
  tally.sum = tally.ui.pss + tally.web.pss + tally.network.pss + tally.other.pss;
  tally.anonSum = tally.ui.anon + tally.web.anon + tally.network.anon + tally.other.anon;
  return tally;
}

// Waits until every process in `pids` has ended; kills what is left at the deadline.
async function waitForExit(pids, deadline) {
  let left = pids.filter((pid) => existsSync(`/proc/${pid}`));
  while (left.length > 0 && Date.now() < deadline) {
    await sleep(50);
    left = left.filter((pid) => existsSync(`/proc/${pid}`));
  }
  for (const pid of left) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // ended meanwhile
    }
  }
}

// Starts `program` with fresh XDG folders, measures it --settle seconds later and ends it.
async function afterStart(program, env = {}) {
  const home = freshHome();
  const child = spawn(program, [], {
    env: {
      ...process.env,
      ...env,
      XDG_DATA_HOME: home.XDG_DATA_HOME,
      XDG_CACHE_HOME: home.XDG_CACHE_HOME,
      XDG_CONFIG_HOME: home.XDG_CONFIG_HOME,
    },
    stdio: "ignore",
  });
  const exited = new Promise((resolve) => child.on("exit", resolve));
  try {
    await sleep(settleMs);
    if (child.exitCode !== null) throw new Error(`${program} ended with status ${child.exitCode}`);
    return measure(child.pid);
  } finally {
    const helpers = below(child.pid);
    child.kill("SIGTERM");
    await exited;
    await waitForExit(helpers, Date.now() + 20000);
    removeHome(home);
  }
}

// The test build's own process, found by its executable and its home (it runs below WebKitWebDriver).
function programOf(home) {
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readlinkSync(`/proc/${entry}/exe`) !== testBuild) continue;
      if (readFileSync(`/proc/${entry}/environ`, "utf8").split("\0").includes(`XDG_CONFIG_HOME=${home.XDG_CONFIG_HOME}`)) {
        return Number(entry);
      }
    } catch {
      // not ours, or gone
    }
  }
  throw new Error("the program's process was not found");
}


// The results of a calculation are on screen (the heading over them).
const waitForResults = (driver, timeout) => find(driver, text("Output"), timeout);

// Hashes the file on the File page (the program was started with it), then pastes the text into
// the Text page with the page's own Paste menu and hashes it, then clears the Text page; the
// clipboard is emptied after the paste, so that the text is held by the page and not by the
// clipboard's owner. `point(label)` measures, a few seconds after each step.
async function useTheProgram(driver, point) {
  await click(driver, button("Calculate"));
  await waitForResults(driver, 600000);
  await point("after the file's hashes");

  await goTo(driver, "/text");
  const line = "Twenty mebibytes of pasted text – Zwanzig Mebibyte, line after line.\n";
  const count = Math.ceil((textMib * 1024 * 1024) / Buffer.byteLength(line));
  const copied = await driver.executeAsyncScript(
    "const [line, count, done] = arguments; navigator.clipboard.writeText(line.repeat(count)).then(() => done(true), (e) => done(String(e)));",
    line,
    count,
  );
  if (copied !== true) throw new Error(`the text could not be put on the clipboard: ${copied}`);
  const area = await find(driver, field("Your text here"));
  await openContextMenu(driver, area);
  await click(driver, menuItem("Paste"));
  const wanted = line.length * count;
  await driver.wait(async () => (await driver.executeScript("return arguments[0].value.length", area)) === wanted, 300000,
    "the pasted text did not arrive");
  await writeClipboard(driver, "");
  await driver.wait(async () => (await readClipboard(driver)) === "", 10000, "the clipboard was not emptied");
  await point("after the text's paste");

  await waitGone(driver, text("Output"));
  await click(driver, button("Calculate"));
  await waitForResults(driver, 300000);
  await point("after the text's hashes");

  await click(driver, button("Clear"));
  await driver.wait(async () => (await driver.executeScript("return arguments[0].value.length", area)) === 0, 30000,
    "Clear left text in the field");
  await waitGone(driver, text("Output"));
  await point("after Clear on the Text page");
}

// A moment for the page to finish drawing after a step.
const STEP_SETTLE_MS = 5000;

async function session(file) {
  const home = freshHome();
  const started = Date.now();
  const app = await startApp({ home, args: [file] });
  try {
    const main = programOf(home);
    await sleep(Math.max(0, started + settleMs - Date.now()));
    const points = [[`${flags.settle} s after start (WebDriver)`, measure(main)]];
    const before = Date.now();
    await useTheProgram(app.driver, async (label) => {
      await sleep(STEP_SETTLE_MS);
      points.push([label, measure(main)]);
    });
    return { points, used: (Date.now() - before) / 1000 };
  } finally {
    await app.stop();
    removeHome(home);
  }
}

function row(build, program, moment, figures) {
  const f = (kib) => mib(kib).toFixed(1).padStart(7);
  const other = (figures.other.pss ? ` (+${mib(figures.other.pss).toFixed(1)} other)` : "") +
    (figures.foreign ? `   ${figures.foreign} WebKit processes of other programs running` : "");
  return `${build.padEnd(8)}${program.padEnd(13)}${moment.padEnd(34)}${f(figures.ui.pss)}${f(figures.web.pss)}` +
    `${f(figures.network.pss)}${f(figures.sum)}   ${f(figures.anonSum)}${f(figures.web.anon)}${other}`;
}

// The differences program - bare window of measurements taken side by side in time, MiB.
function differences(pairs) {
  const of = (key) => median(pairs.map(([program, bare]) => (key === "sum" || key === "anonSum" ? program[key] - bare[key] : program[key].pss - bare[key].pss)));
  return { sum: of("sum"), web: of("web"), ui: of("ui"), anon: of("anonSum") };
}

async function main() {
  const load = () => os.loadavg().map((value) => value.toFixed(2)).join(" ");
  console.log(`machine: ${os.cpus().length} logical processors, ${Math.round(os.totalmem() / 2 ** 30)} GiB; load average before: ${load()}`);
  console.log(`release build: ${flags.release}\nbare window:   ${flags.bare}\ntest build:    ${testBuild}`);
  console.log(`PSS in MiB, ${flags.settle} s after start; a session hashes a ${fileMib} MiB file and a ${textMib} MiB text\n`);
  console.log(`${"build".padEnd(8)}${"program".padEnd(13)}${"moment".padEnd(34)}${"UI".padStart(7)}${"web".padStart(7)}` +
    `${"network".padStart(8)}${"sum".padStart(7)}   ${"anon".padStart(7)}${"(web)".padStart(7)}`);
  const bareRow = (figures) => console.log(row("release", "bare window", `${flags.settle} s after start`, figures));

  // Each round measures both after start, the order alternating; each session is measured beside
  // a bare window started just before it.
  const pairs = [];
  for (let round = 1; round <= rounds; round += 1) {
    let program, bare;
    for (const which of round % 2 ? ["tarnwick", "bare"] : ["bare", "tarnwick"]) {
      if (which === "tarnwick") {
        program = await afterStart(flags.release);
        console.log(row("release", "tarnwick", `${flags.settle} s after start`, program));
      } else {
        bare = await afterStart(flags.bare);
        bareRow(bare);
      }
    }
    pairs.push([program, bare]);
  }

  const runs = [];
  if (sessions > 0) {
    mkdirSync(flags.dir, { recursive: true });
    const file = path.join(flags.dir, `${fileMib}MiB.img`);
    if (!existsSync(file) || statSync(file).size !== fileMib * 1024 * 1024) execFileSync("truncate", ["-s", `${fileMib}M`, file]);
    for (let index = 0; index < sessions; index += 1) {
      const bare = await afterStart(flags.bare);
      bareRow(bare);
      // The bare window showing the same text in a text area: what the web view itself needs for it.
      const bareText = await afterStart(flags.bare, { BARE_TEXT_MIB: String(textMib) });
      console.log(row("release", "bare + text", `${flags.settle} s after start, ${textMib} MiB text`, bareText));
      const run = await session(file);
      runs.push({ ...run, bare, bareText });
      for (const [label, figures] of run.points) console.log(row("e2e", "tarnwick", label, figures));
      console.log(`(the session took ${run.used.toFixed(0)} s)`);
    }
  }
  console.log(`\nload average after: ${load()}`);

  const sums = (list, key = "sum") => list.map((figures) => (key === "sum" || key === "anonSum" ? figures[key] : figures[key].pss));
  console.log(`\nmedians (MiB)${"".padEnd(39)}${"sum".padStart(7)}${"anon".padStart(8)}${"web".padStart(8)}${"UI".padStart(7)}`);
  const line = (label, list) =>
    console.log(`${label.padEnd(52)}${mib(median(sums(list))).toFixed(1).padStart(7)}` +
      `${mib(median(sums(list, "anonSum"))).toFixed(1).padStart(8)}${mib(median(sums(list, "web"))).toFixed(1).padStart(8)}` +
      `${mib(median(sums(list, "ui"))).toFixed(1).padStart(7)}`);
  line(`release tarnwick, ${flags.settle} s after start`, pairs.map(([program]) => program));
  line(`release bare window, ${flags.settle} s after start`, pairs.map(([, bare]) => bare));
  for (let index = 0; runs.length && index < runs[0].points.length; index += 1) {
    line(`e2e tarnwick, ${runs[0].points[index][0]}`, runs.map((run) => run.points[index][1]));
  }

  const over = (value) => `${mib(value).toFixed(1)} MiB (${((value * 1024) / 1e6).toFixed(1)} MB)`;
  const show = ({ sum, web, ui, anon }) => `${over(sum)}; web process ${over(web)}; UI process ${over(ui)}; anonymous ${over(anon)}`;
  console.log(`\nabove the bare window, medians of the differences of measurements side by side:`);
  console.log(`  release tarnwick ${flags.settle} s after start: ${show(differences(pairs))}`);
  for (let index = 0; runs.length && index < runs[0].points.length; index += 1) {
    // The bare window hashes nothing: its figure after start stands for every step.
    console.log(`  e2e tarnwick, ${runs[0].points[index][0]}: ${show(differences(runs.map((run) => [run.points[index][1], run.bare])))}`);
  }
  console.log(`\nabove the bare window showing the same ${textMib} MiB text in a text area, while the program shows it:`);
  for (let index = 0; runs.length && index < runs[0].points.length; index += 1) {
    if (!runs[0].points[index][0].startsWith("after the text's")) continue;
    console.log(`  e2e tarnwick, ${runs[0].points[index][0]}: ${show(differences(runs.map((run) => [run.points[index][1], run.bareText])))}`);
  }
}

await main();
