// Takes the screenshots of the help document: node take_screenshots.js OUTPUT_DIR
// (run through tools/take-screenshots.sh, which provides the display and the test build).
import { createHash, randomBytes } from "node:crypto";
import { writeFileSync } from "node:fs";
import path from "node:path";
import { startApp, removeHome } from "./harness.js";
import { button, click, field, find, goTo, setChecked, text, textContaining } from "./ui.js";

const output = path.resolve(process.argv[2] ?? "docs/screenshots");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function shoot(driver, name) {
  await sleep(400); // let transitions finish
  writeFileSync(path.join(output, `${name}.png`), Buffer.from(await driver.takeScreenshot(), "base64"));
  console.log(`${name}.png`);
}

const download = path.join("/tmp", "tarnwick-3.0.0-linux-x86_64.tar.gz");
const bytes = randomBytes(48 * 1024 * 1024);
writeFileSync(download, bytes);
const published = createHash("sha256").update(bytes).digest("hex");

const app = await startApp({ env: { TARNWICK_E2E_DIALOG_ANSWERS: `${download}\n` } });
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

  await goTo(driver, "/settings");
  await find(driver, text("General"));
  await shoot(driver, "settings-page");
} finally {
  await app.stop();
  removeHome(app.home);
}
