// A checksum list of many entries through the Checksums page: how much the program's processes
// (the program and its WebKit processes, resident memory from /proc) grow over their size before
// the list is opened, how long the read and the verification take, and the longest wait of a
// trivial command (is_flatpak, sent every 100 ms, never two at once) meanwhile. With --baseline,
// another build of the program (e.g. of an earlier commit) runs the same list in alternate rounds,
// and the ratios are printed. Run through long_list_page.sh, which provides the display and the
// D-Bus session.
//
// The list: --entries MD5 lines "HEX  f/N"; the first --present files exist (three of them
// changed), the rest are missing, which the verdict leaves out as sha256sum --ignore-missing does.
import { mkdirSync, writeFileSync, existsSync } from "node:fs";
import { createHash } from "node:crypto";
import path from "node:path";
import { parseArgs } from "node:util";
import { binary, freshHome, programPid, removeHome, startApp, watchProgram } from "../tests/e2e/harness.js";
import { answerOpenDialog } from "../tests/e2e/desktop.js";
import { By, button, click, find, tab, waitForFieldValue } from "../tests/e2e/ui.js";

const { values: flags } = parseArgs({
  options: {
    entries: { type: "string", default: "1000000" },
    present: { type: "string", default: "200" },
    rounds: { type: "string", default: "2" },
    baseline: { type: "string" },
    dir: { type: "string", default: "/tmp/tarnwick-long-list-page" },
    "max-wait": { type: "string", default: "900" },
  },
});
const entries = Number(flags.entries);
const present = Number(flags.present);
const rounds = Number(flags.rounds);
const maxWaitMs = Number(flags["max-wait"]) * 1000;
for (const [name, value, least] of [["entries", entries, 1], ["present", present, 4], ["rounds", rounds, 1]]) {
  if (!Number.isInteger(value) || value < least) throw new Error(`--${name} must be a whole number of at least ${least}`);
}
if (present > entries) throw new Error("--present must not exceed --entries");
const changed = new Set([1, 2, 3]);

const list = path.join(flags.dir, "MD5SUMS");
function makeList() {
  mkdirSync(path.join(flags.dir, "f"), { recursive: true });
  const lines = [];
  for (let i = 0; i < entries; i += 1) {
    const content = `file ${i}\n`;
    if (i < present) writeFileSync(path.join(flags.dir, "f", String(i)), changed.has(i) ? `${content}changed\n` : content);
    lines.push(`${createHash("md5").update(content).digest("hex")}  f/${i}\n`);
  }
  writeFileSync(list, lines.join(""));
}

async function run(program) {
  const home = freshHome();
  const app = await startApp({ home, program });
  try {
    const { driver } = app;
    await click(driver, button("Checksums"));
    await find(driver, tab("Verify"));
    const watch = await watchProgram(driver, programPid(home, program));
    try {
      const opened = performance.now();
      await answerOpenDialog(list, () => click(driver, button("Choose list")));
      await waitForFieldValue(driver, "Checksum list", list);
      await find(driver, By.xpath(`//p[normalize-space(.)='Entries: ${entries.toLocaleString("en")}']`), maxWaitMs);
      const read = performance.now() - opened;
      const started = performance.now();
      await click(driver, By.xpath("//button[not(@role='tab')][normalize-space(.)='Verify']"));
      await find(driver, By.xpath(`//*[normalize-space(text())='${changed.size} of ${present} files failed']`), maxWaitMs);
      const verified = performance.now() - started;
      const { idle, peak, longest } = await watch.stop();
      return { grown: (peak - idle) / 2 ** 20, idle: idle / 2 ** 20, read, verified, longest };
    } catch (error) {
      watch.abandon();
      throw error;
    }
  } finally {
    await app.close();
    removeHome(home);
  }
}

if (!existsSync(list)) makeList();
const programs = [["this build", binary], ...(flags.baseline ? [["baseline", flags.baseline]] : [])];
const results = new Map(programs.map(([name]) => [name, []]));
for (let round = 0; round < rounds; round += 1) {
  for (const [name, program] of round % 2 ? [...programs].reverse() : programs) {
    const result = await run(program);
    results.get(name).push(result);
    console.log(`round ${round + 1} ${name}: grew ${result.grown.toFixed(0)} MiB over ${result.idle.toFixed(0)} MiB, ` +
      `read ${(result.read / 1000).toFixed(2)} s, verified ${(result.verified / 1000).toFixed(2)} s, ` +
      `longest trivial call ${result.longest.toFixed(0)} ms`);
  }
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const summary = (name, key) => median(results.get(name).map((result) => result[key]));
console.log(`\n${entries.toLocaleString("en")} entries, ${present} present; medians of ${rounds} rounds`);
for (const [name] of programs) {
  console.log(`${name.padEnd(10)} grew ${summary(name, "grown").toFixed(0)} MiB, read ${(summary(name, "read") / 1000).toFixed(2)} s, ` +
    `verified ${(summary(name, "verified") / 1000).toFixed(2)} s, longest trivial call ${summary(name, "longest").toFixed(0)} ms`);
}
if (flags.baseline) {
  const ratio = (key) => (summary("this build", key) / summary("baseline", key)).toFixed(3);
  console.log(`ratio (this build / baseline): memory grown ${ratio("grown")}, read ${ratio("read")}, ` +
    `verified ${ratio("verified")}, longest trivial call ${ratio("longest")}`);
}
