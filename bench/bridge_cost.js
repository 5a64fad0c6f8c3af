// What the page's bridge costs when it sends a large text to calculate_text_hash, next to the
// time the core needs to hash the same bytes. Run through bridge_cost.sh, which provides the
// display, the D-Bus session and the builds.
//
// For each size and kind of text (ASCII, and non-ASCII text whose UTF-8 form mixes 2-, 3- and
// 4-byte sequences), the page builds the text once and times with performance.now() the whole
// invoke() round trip, interleaving three algorithm sets:
//   default  the twelve algorithms the app enables on a fresh installation
//   crc32    CRC32 alone, which hashes at tens of GB/s: the bytes are read but barely worked on
//   none     every algorithm off: the core answers without reading the text
// The same bytes are written to a file and hashed by text_job_timing (the engine's text job
// alone, release build). Every answer is checked against that tool's hashes, so a figure
// never comes from bytes that arrived wrong.
import { execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { writeFileSync, rmSync, mkdtempSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { startApp, removeHome } from "../tests/e2e/harness.js";

const { values: flags } = parseArgs({
  options: {
    sizes: { type: "string", default: "1,20,100" },
    runs: { type: "string", default: "5" },
    "timing-tool": { type: "string" },
    "max-load": { type: "string", default: "1.5" },
    "max-wait": { type: "string", default: "600" },
  },
});
const sizesMiB = flags.sizes.split(",").map(Number);
const runs = Number(flags.runs);
const timingTool = flags["timing-tool"];
const maxLoad = Number(flags["max-load"]);
const maxWaitMs = Number(flags["max-wait"]) * 1000;

const DEFAULT_SET = Object.fromEntries(
  ["sha224", "sha256", "sha384", "sha512", "blake2b512", "blake2s256", "blake3", "md4", "md5", "sha1", "ripemd160",
   "crc32"].map((key) => [key, true]),
);
const SETS = { default: DEFAULT_SET, crc32: { crc32: true }, none: {} };

// Each text is a unit repeated, then ASCII padding up to the exact byte count; the page and
// this script build it by the same rule.
const UNITS = {
  ascii: "The quick brown fox jumps over the lazy dog; 0123456789 +-*/=<>()[]{}.\n",
  "non-ascii": "Grüße aus Köln, naïve café; 東京の天気は晴れ; € ½ ¿Qué? 😀🎉 ĉiuĵaŭde Ωμέγα.\n",
};

function textPlan(kind, bytes) {
  const unit = UNITS[kind];
  const unitBytes = Buffer.byteLength(unit, "utf8");
  const repeats = Math.floor(bytes / unitBytes);
  return { unit, repeats, pad: bytes - repeats * unitBytes };
}

const buildText = ({ unit, repeats, pad }) => unit.repeat(repeats) + "x".repeat(pad);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Waits until the one-minute load average is at most maxLoad, or maxWait has passed.
async function waitForQuiet() {
  const deadline = Date.now() + maxWaitMs;
  while (os.loadavg()[0] > maxLoad && Date.now() < deadline) await sleep(5000);
  return os.loadavg()[0];
}

function timeHashing(file, options) {
  const out = execFileSync(timingTool, [file, JSON.stringify(options), String(runs)], { maxBuffer: 1 << 20 });
  return JSON.parse(out.toString());
}

async function roundTrip(driver, options, calcId) {
  const outcome = await driver.executeAsyncScript(
    `const [options, calcId, done] = arguments;
     const text = window.__benchText;
     const start = performance.now();
     window.__TARNWICK__.invoke("calculate_text_hash", { text, options, calcId }).then(
       (answer) => done({ ms: performance.now() - start, answer }),
       (error) => done({ error: String(error) }));`,
    options,
    calcId,
  );
  if (outcome.error !== undefined) throw new Error(`calculate_text_hash failed: ${outcome.error}`);
  if (outcome.answer.status !== "completed") throw new Error(`calculate_text_hash answered ${outcome.answer.status}`);
  return outcome;
}

const fixed = (value, digits = 1) => value.toFixed(digits);

async function main() {
  console.log(`machine: ${os.cpus().length} logical processors, ${os.cpus()[0].model}`);
  console.log(`uptime at start: ${execFileSync("uptime").toString().trim()}`);
  console.log(`${runs} timed runs per figure (after one warm-up round trip), medians in ms\n`);

  const scratch = mkdtempSync(path.join(os.tmpdir(), "tarnwick-bridge-cost-"));
  const app = await startApp();
  await app.driver.manage().setTimeouts({ script: 600000 });
  const rows = [];
  let calcId = 0;
  try {
    // The fixed cost of one call: an empty text with the default set.
    await app.driver.executeScript("window.__benchText = '';");
    const emptyTimes = [];
    for (let run = 0; run <= runs; ++run) {
      const { ms } = await roundTrip(app.driver, SETS.default, ++calcId);
      if (run > 0) emptyTimes.push(ms);
    }
    console.log(`empty text, default set: round trip median ${fixed(median(emptyTimes))} ms\n`);

    for (const mib of sizesMiB) {
      for (const kind of Object.keys(UNITS)) {
        const plan = textPlan(kind, mib * 1024 * 1024);
        const bytes = Buffer.from(buildText(plan), "utf8");
        if (bytes.length !== mib * 1024 * 1024) throw new Error("text plan is off");
        const file = path.join(scratch, "text.bin");
        writeFileSync(file, bytes);
        const sha256 = createHash("sha256").update(bytes).digest("hex");

        const loadBefore = await waitForQuiet();
        const hashing = { default: timeHashing(file, SETS.default), crc32: timeHashing(file, SETS.crc32) };
        if (hashing.default.hashes.find((h) => h.type === "SHA-256").hash !== sha256) {
          throw new Error("text_job_timing hashed other bytes than node");
        }

        // Built in the page (sending it through WebDriver would dwarf what is measured), and
        // read through once so that no deferred string building lands in a timed run.
        await app.driver.executeScript(
          `const [plan] = arguments;
           window.__benchText = (${buildText.toString()})(plan);
           return window.__benchText.lastIndexOf("\\u0007");`,
          plan,
        );
        const times = { default: [], crc32: [], none: [] };
        for (let run = 0; run <= runs; ++run) {
          for (const [name, options] of Object.entries(SETS)) {
            const { ms, answer } = await roundTrip(app.driver, options, ++calcId);
            const expected = hashing[name]?.hashes ?? [];
            if (JSON.stringify(answer.hashes) !== JSON.stringify(expected)) {
              throw new Error(`${mib} MiB ${kind} ${name}: the app's hashes differ from text_job_timing's`);
            }
            if (run > 0) times[name].push(ms);
          }
        }
        await app.driver.executeScript("delete window.__benchText;");
        const loadAfter = os.loadavg()[0];

        const roundTripMs = median(times.default);
        const hashingMs = hashing.default.medianMs;
        const bridgeMs = roundTripMs - hashingMs;
        const row = {
          mib, kind, loadBefore, loadAfter, roundTripMs, hashingMs, bridgeMs,
          ratio: bridgeMs / hashingMs,
          noneMs: median(times.none), crc32Ms: median(times.crc32), crc32HashingMs: hashing.crc32.medianMs,
          runs: times,
        };
        rows.push(row);
        console.log(`${mib} MiB ${kind}: default ${times.default.map((t) => fixed(t)).join(" ")} | crc32 ` +
                    `${times.crc32.map((t) => fixed(t)).join(" ")} | none ${times.none.map((t) => fixed(t)).join(" ")}` +
                    ` | text job ${hashing.default.runsMs.map((t) => fixed(t)).join(" ")}`);
      }
    }
  } finally {
    await app.stop();
    removeHome(app.home);
    rmSync(scratch, { recursive: true, force: true });
  }

  console.log(`\nuptime at end: ${execFileSync("uptime").toString().trim()}\n`);
  const header = ["size", "text", "load 1m", "round trip", "hashing", "bridge", "bridge/hash", "rt none", "rt crc32",
                  "hash crc32"];
  const lines = rows.map((r) => [
    `${r.mib} MiB`, r.kind, `${fixed(r.loadBefore, 2)}-${fixed(r.loadAfter, 2)}`, fixed(r.roundTripMs),
    fixed(r.hashingMs), fixed(r.bridgeMs), fixed(r.ratio, 2), fixed(r.noneMs), fixed(r.crc32Ms), fixed(r.crc32HashingMs),
  ]);
  const widths = header.map((h, i) => Math.max(h.length, ...lines.map((l) => l[i].length)));
  const format = (cells) => cells.map((c, i) => (i < 2 ? c.padEnd(widths[i]) : c.padStart(widths[i]))).join("  ");
  console.log(format(header));
  for (const line of lines) console.log(format(line));
  console.log("\nround trip: invoke() in the page with the default set; hashing: text_job_timing, same bytes and set;");
  console.log("bridge = round trip - hashing; rt none / rt crc32: round trips with every algorithm off / CRC32 alone.");
}

await main();
