// The language of the real program: a first start takes the desktop session's language and stores
// nothing for it; the core's errors are said in the language chosen, their English text and code
// travelling side by side through the bridge, also inside the answers that succeed (a verified
// list's entries).
import { test, describe, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { freshHome, invokeFailure, removeHome, startApp } from "./harness.js";
import { answerOpenDialog } from "./desktop.js";
import { By, button, click, dialog, field, find, goTo, text, waitForFieldValue } from "./ui.js";

const here = path.dirname(fileURLToPath(import.meta.url));
const table = (code) => JSON.parse(readFileSync(path.resolve(here, `../../ui/src/locales/${code}.json`), "utf8"));
const german = table("de");
const english = table("en");
const japanese = table("ja");

// The session's language as a desktop session sets it: LANG alone, the variables before it unset (as the harness
// leaves them).
const session = (lang) => ({ LANG: lang, LANGUAGE: undefined, LC_ALL: undefined, LC_MESSAGES: undefined });

const pageLanguage = (driver) => driver.executeScript("return document.documentElement.lang");
const storedKeys = (driver) => driver.executeScript("return Object.keys(localStorage).sort()");

describe("the language of a first start", () => {
  const home = freshHome();
  let app;
  after(async () => {
    await app?.stop();
    removeHome(home);
  });

  test("is the session's, German for de_DE.UTF-8, with nothing stored until the user chooses", async () => {
    app = await startApp({ home, env: session("de_DE.UTF-8") });
    const { driver } = app;
    assert.equal(await driver.executeScript("return window.__TARNWICK__.os.locale"), "de");
    await find(driver, text(german.fileSubtitle), 15000);
    assert.equal(await pageLanguage(driver), "de");
    // The settings page shows it chosen, and the page has stored no language of its own.
    await goTo(driver, "/settings");
    await find(driver, text(german.settings));
    assert.deepEqual(
      (await storedKeys(driver)).filter((key) => key === "locale" || key === "languageIndex"),
      [],
      "a language was stored",
    );
    await app.stop();

    // Nothing was stored, so the next start follows the session again: a C session is English.
    app = await startApp({ home, env: session("C.UTF-8") });
    assert.equal(await app.driver.executeScript("return window.__TARNWICK__.os.locale"), null);
    await find(app.driver, text(english.fileSubtitle), 15000);
    assert.equal(await pageLanguage(app.driver), "en");
    assert.ok(!(await storedKeys(app.driver)).includes("locale"));
  });

  test("gives way to the language the user chooses, which is stored", async () => {
    await app.stop();
    app = await startApp({ home, env: session("de_DE.UTF-8") });
    const { driver } = app;
    await goTo(driver, "/settings");
    const select = await find(driver, By.xpath(`//input[@aria-label='${german.language}' or @id=//label[normalize-space(.)='${german.language}']/@for]`));
    await select.click();
    await click(driver, By.xpath("//*[@role='option'][normalize-space(.)='日本語']"));
    await find(driver, text(japanese.settings));
    assert.equal(await driver.executeScript("return localStorage.getItem('locale')"), "ja");
    await app.stop();
    app = await startApp({ home, env: session("de_DE.UTF-8") });
    await find(app.driver, text(japanese.fileSubtitle), 15000);
  });
});

describe("the core's errors", () => {
  let app;
  after(async () => {
    await app?.close();
  });

  test("reach the page with their English text and, beside it, their code and values", async () => {
    app = await startApp({ env: session("C.UTF-8") });
    const missing = path.join(app.home.root, "never-there.bin");
    const failure = await invokeFailure(
      app.driver,
      "calculate_file_hash",
      { filePath: missing, options: { sha256: true }, calcId: 1 },
      "onProgress",
    );
    assert.deepEqual(failure, {
      name: "CallFailure",
      message: "Failed to open file: No such file or directory",
      text: "Failed to open file: No such file or directory",
      code: "file_open_failed",
      params: { reason: "No such file or directory", errno: "ENOENT" },
    });
    const refused = await invokeFailure(app.driver, "read_checksum_list", { listPath: app.home.root });
    assert.deepEqual(refused, {
      name: "CallFailure",
      message: "Selected path is a directory, not a file",
      text: "Selected path is a directory, not a file",
      code: "path_is_directory",
      params: {},
    });
    // Any other failure has its text alone (WebDriver hands back the missing code and params as null).
    const unknown = await invokeFailure(app.driver, "no_such_command", {});
    assert.deepEqual(unknown, {
      name: "CallFailure",
      message: "Command no_such_command not found",
      text: "Command no_such_command not found",
      code: null,
      params: null,
    });
  });

  test("are shown in the language chosen: a file removed before Calculate, in Japanese", async () => {
    const { driver, home } = app;
    await goTo(driver, "/settings");
    const select = await find(driver, By.xpath("//input[@aria-label='Language' or @id=//label[normalize-space(.)='Language']/@for]"));
    await select.click();
    await click(driver, By.xpath("//*[@role='option'][normalize-space(.)='日本語']"));
    await find(driver, text(japanese.settings));

    await goTo(driver, "/file");
    const vanishing = path.join(home.root, "消える-file.bin");
    writeFileSync(vanishing, "soon gone\n");
    await answerOpenDialog(vanishing, () => click(driver, button(japanese.select)));
    await driver.wait(
      async () => (await (await find(driver, field(japanese.filePath))).getAttribute("value")) === vanishing,
      10000,
      "the chosen file was not taken",
    );
    rmSync(vanishing);
    await click(driver, button(japanese.calculate));
    const shown = await find(driver, dialog(japanese.errorTitle));
    // The dialog's message and the line under it.
    const lines = await driver.executeScript(
      "return [...arguments[0].querySelectorAll('[role=alert] > *')].map((line) => line.textContent)",
      shown,
    );
    assert.ok(
      lines.includes("ファイルを開けませんでした：そのようなファイルやディレクトリはありません"),
      `not in Japanese: ${lines.join(" | ")}`,
    );
    assert.ok(lines.includes("消える-file.bin"), `the file is not named: ${lines.join(" | ")}`);
  });
});

describe("a verified list's entries", () => {
  let app;
  after(async () => {
    await app?.close();
  });

  test("say why a file is missing or unreadable in the session's language, German", async () => {
    app = await startApp({ env: session("de_DE.UTF-8") });
    const { driver, home } = app;
    const folder = path.join(home.root, "Liste");
    mkdirSync(folder);
    for (const name of ["da.txt", "weg.txt", "ordner"]) writeFileSync(path.join(folder, name), `${name}\n`);
    // The reference: sha256sum writes the list; then one file goes and another becomes a folder.
    writeFileSync(path.join(folder, "SHA256SUMS"), execFileSync("sha256sum", ["da.txt", "weg.txt", "ordner"], { cwd: folder }));
    rmSync(path.join(folder, "weg.txt"));
    rmSync(path.join(folder, "ordner"));
    mkdirSync(path.join(folder, "ordner"));

    await click(driver, button(german.checksums), 15000);
    const list = path.join(folder, "SHA256SUMS");
    await answerOpenDialog(list, () => click(driver, button(german.chooseList)));
    await waitForFieldValue(driver, german.checksumList, list);
    await click(driver, By.xpath(`//button[not(@role='tab')][normalize-space(.)='${german.verify}']`));

    // Each reason with the entry's row: the core's code said in German.
    const reasonOf = async (name, reason) => {
      const row = await find(
        driver,
        By.xpath(`//*[@role='row'][.//*[@role='cell'][normalize-space(.)='${name}']][.//*[normalize-space(text())='${reason}']]`),
        60000,
      );
      assert.equal(await (await row.findElement(By.xpath(`.//*[normalize-space(text())='${reason}']`))).getAttribute("title"), reason);
    };
    // A missing file's reason is the title of its status.
    const gone = "Die Datei konnte nicht geöffnet werden: Datei oder Verzeichnis nicht gefunden";
    await find(
      driver,
      By.xpath(`//*[@role='row'][.//*[@role='cell'][normalize-space(.)='weg.txt']]//*[@role='cell'][1]//*[@title='${gone}']`),
      60000,
    );
    await reasonOf("ordner", german["error.path_is_directory"]);
    // Nowhere the English the core sent beside the code.
    const shown = await driver.executeScript("return document.body.textContent");
    assert.ok(!shown.includes("No such file or directory"), "the English reason is shown");
  });
});
