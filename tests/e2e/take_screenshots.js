// Takes the screenshots of the help document: node take_screenshots.js OUTPUT_DIR
// (run through tools/take-screenshots.sh, which provides the display and the test build).
import { createHash, randomBytes } from "node:crypto";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { startApp, removeHome } from "./harness.js";
import { button, click, field, find, goTo, screenshot, setChecked, text, textContaining } from "./ui.js";

const output = path.resolve(process.argv[2] ?? "docs/screenshots");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function shoot(driver, name) {
  await sleep(400); // let transitions finish
  writeFileSync(path.join(output, `${name}.png`), await screenshot(driver));
  console.log(`${name}.png`);
}

const download = path.join("/tmp", "tarnwick-3.0.0-linux-x86_64.tar.gz");
const bytes = randomBytes(48 * 1024 * 1024);
writeFileSync(download, bytes);
const published = createHash("sha256").update(bytes).digest("hex");

// A release folder with its SHA256SUMS, after one file was changed and one removed.
const release = path.join("/tmp", "tarnwick-3.0.0-release");
rmSync(release, { recursive: true, force: true });
mkdirSync(release);
const releaseFiles = ["tarnwick-3.0.0-linux-x86_64.tar.gz", "tarnwick-3.0.0-linux-aarch64.tar.gz",
  "tarnwick-3.0.0.tar.xz", "tarnwick-3.0.0-windows-x86_64.zip", "tarnwick-3.0.0.dsc", "tarnwick_3.0.0_amd64.deb",
  "tarnwick_3.0.0_arm64.deb", "CHANGES.txt"];
const sums = releaseFiles.map((name, i) => {
  const content = randomBytes(64 * 1024 + i * 4096);
  writeFileSync(path.join(release, name), content);
  return `${createHash("sha256").update(content).digest("hex")}  ${name}\n`;
});
writeFileSync(path.join(release, "SHA256SUMS"), sums.join(""));
writeFileSync(path.join(release, "tarnwick-3.0.0.dsc"), "changed after the list was made\n");
rmSync(path.join(release, "tarnwick_3.0.0_arm64.deb"));

const app = await startApp({
  env: { TARNWICK_E2E_DIALOG_ANSWERS: `${download}\n${path.join(release, "SHA256SUMS")}\n` },
});
const { driver } = app;
try {
  await click(driver, button("Select"));
  await click(driver, button("Calculate"));
  await find(driver, text("Output"), 60000);
  await setChecked(driver, "Compare", true);
  const compare = await find(driver, field("Your hash here"));
  await compare.sendKeys(published);
  await find(driver, textContaining("Match found"));
  await shoot(driver, "file-page");

  await goTo(driver, "/text");
  const input = await find(driver, field("Your text here"));
  await input.sendKeys("The quick brown fox jumps over the lazy dog");
  await click(driver, button("Calculate"));
  await find(driver, text("Output"), 60000);
  await shoot(driver, "text-page");

  await goTo(driver, "/checksums");
  await click(driver, button("Choose list"));
  await find(driver, text("SHA256SUMS"));
  await click(driver, button("Verify"));
  await find(driver, text("1 of 7 files failed"), 60000);
  // The list's details, the summary and the first rows of the table in view.
  const listName = await find(driver, text("SHA256SUMS"));
  await driver.executeScript("arguments[0].scrollIntoView({ block: 'start' })", listName);
  await shoot(driver, "checksums-page");

  await goTo(driver, "/settings");
  await find(driver, text("General"));
  await shoot(driver, "settings-page");
} finally {
  await app.stop();
  removeHome(app.home);
}
