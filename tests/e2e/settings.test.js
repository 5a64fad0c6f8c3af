// The Settings and About pages and the Help entry in the real program: what the user changes is
// stored and comes back after a restart, Reset asks first, and links go to the system's handlers.
import { test, describe, afterEach } from "node:test";
import assert from "node:assert/strict";
import { existsSync, readFileSync } from "node:fs";
import path from "node:path";
import { startApp, freshHome, installUrlCatcher } from "./harness.js";
import { button, checkbox, click, dialog, find, goTo, radio, setChecked, text, waitGone, By } from "./ui.js";

let app;
afterEach(async () => {
  await app?.close();
  app = undefined;
});

const changed = {
  "Show page headers": false,
  "Uppercase hashes": true,
  MD4: true,
  "SHA-256": false,
  CRC32: false,
};

async function checkedStates(driver, labels) {
  const states = {};
  for (const label of labels) states[label] = await driver.findElement(checkbox(label)).isSelected();
  return states;
}

async function colourScheme(driver) {
  return driver.executeScript("return document.documentElement.getAttribute('data-mantine-color-scheme')");
}

describe("settings", () => {
  test("changes persist across a restart; Reset then No keeps them, Reset then Yes restores the defaults", async () => {
    app = await startApp();
    let { driver } = app;
    await goTo(driver, "/settings");
    await find(driver, text("General"));
    const defaults = await checkedStates(driver, Object.keys(changed));
    for (const [label, value] of Object.entries(changed)) await setChecked(driver, label, value);
    await click(driver, By.xpath("//label[normalize-space(.)='Dark']"));
    await driver.wait(async () => (await colourScheme(driver)) === "dark", 5000);

    const home = app.home;
    await app.stop();
    app = await startApp({ home });
    driver = app.driver;
    await goTo(driver, "/settings");
    await find(driver, checkbox("Uppercase hashes"));
    assert.deepEqual(await checkedStates(driver, Object.keys(changed)), changed);
    assert.equal(await driver.findElement(radio("Dark")).isSelected(), true);
    assert.equal(await colourScheme(driver), "dark");

    await click(driver, button("Reset"));
    await find(driver, dialog("Confirmation"));
    await click(driver, button("No"));
    await waitGone(driver, dialog("Confirmation"));
    assert.deepEqual(await checkedStates(driver, Object.keys(changed)), changed);

    await click(driver, button("Reset"));
    await click(driver, button("Yes"));
    await waitGone(driver, dialog("Confirmation"));
    await driver.wait(async () => JSON.stringify(await checkedStates(driver, Object.keys(changed))) === JSON.stringify(defaults), 5000);
    assert.equal(await driver.findElement(radio("System")).isSelected(), true);
    const stored = await driver.executeScript("return localStorage.getItem('exportFormat')");
    assert.ok(stored === null || stored === "csv" || stored === '"csv"', String(stored));
  });

  test("choosing Nederlands switches the interface to Dutch and stores nl", async () => {
    app = await startApp();
    const { driver } = app;
    await goTo(driver, "/settings");
    const select = await find(driver, By.xpath("//input[@aria-label='Language' or @id=//label[normalize-space(.)='Language']/@for]"));
    await select.click();
    await click(driver, By.xpath("//*[@role='option'][normalize-space(.)='Nederlands']"));
    await find(driver, text("Instellingen"));
    const locale = await driver.executeScript("return localStorage.getItem('locale')");
    assert.match(String(locale), /^"?nl"?$/);
    const home = app.home;
    await app.stop();
    app = await startApp({ home });
    await goTo(app.driver, "/settings");
    await find(app.driver, text("Instellingen"));
  });
});

describe("links to the system", () => {
  test("Help opens docs/help.pdf and the About page's buttons open the maker's pages", async () => {
    const home = freshHome();
    const marker = path.join(home.root, "opened-url");
    installUrlCatcher(home, marker);
    app = await startApp({ home });
    const { driver } = app;
    const opened = async (expected) => {
      await driver.wait(() => existsSync(marker) && expected.test(readFileSync(marker, "utf8")), 10000,
        `the handler was not given ${expected}`);
    };
    await click(driver, By.xpath("//*[self::a or self::button][normalize-space(.)='Help']"));
    await opened(/docs\/help\.pdf$/);

    await goTo(driver, "/about");
    await find(driver, By.xpath("//*[contains(normalize-space(.), 'Tarnwick 3.0.0')]"));
    await click(driver, button("License"));
    await opened(/^https:\/\/www\.quorlane\.com\/Software\/Tarnwick\/gpl\.pdf$/);
    await click(driver, button("Quorlane"));
    await opened(/^https:\/\/www\.quorlane\.com\/$/);
  });
});
