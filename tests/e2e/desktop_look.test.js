// The program as the desktop draws it, on a desktop of its own with a window manager (own_desktop.js):
// the window's title bar and the GTK file dialogs take the page's colour scheme, "Auto" follows the
// desktop's preference (its portal, live, else its GTK theme), the page is set in the desktop's
// fonts, and the window has its icon when run from the build tree. Screenshots of the light and
// the dark window are kept in the folder printed at the end, to look at.
import { test, describe, before, after, afterEach } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { startApp, freshHome, invoke } from "./harness.js";
import { mainWindow, startOwnDesktop, startPortal, until } from "./own_desktop.js";
import { button, click, field, find, goTo, text, By } from "./ui.js";

const shots = mkdtempSync(path.join(os.tmpdir(), "tarnwick-desktop-look-"));
let desktop;
let app;
let portal;

before(async () => {
  desktop = await startOwnDesktop();
});
after(() => {
  desktop?.stop();
  console.log(`screenshots of the window: ${shots}`);
});
afterEach(async () => {
  await app?.close();
  portal?.stop();
  app = undefined;
  portal = undefined;
});

// A fresh home whose GTK settings add `settings` (lines of settings.ini) and whose GSettings hold
// `keyfile` (read with GSETTINGS_BACKEND=keyfile).
function homeWith({ settings = [], keyfile = null } = {}) {
  const home = freshHome();
  writeFileSync(
    path.join(home.XDG_CONFIG_HOME, "gtk-3.0", "settings.ini"),
    ["[Settings]", "gtk-cursor-blink = false", "gtk-enable-animations = false", ...settings, ""].join("\n"),
  );
  if (keyfile !== null) {
    mkdirSync(path.join(home.XDG_CONFIG_HOME, "glib-2.0", "settings"), { recursive: true });
    writeFileSync(path.join(home.XDG_CONFIG_HOME, "glib-2.0", "settings", "keyfile"), keyfile);
  }
  return home;
}

async function start(options = {}, env = {}) {
  app = await startApp({ home: homeWith(options), env: { ...desktop.env, ...env } });
  return mainWindow(desktop);
}

const pageScheme = () =>
  app.driver.executeScript("return document.documentElement.getAttribute('data-mantine-color-scheme')");

// The variant GTK asked the window manager to draw the window's frame in: "dark", or "" for the theme's own.
function frameVariant(id) {
  const answer = desktop.run("xprop", "-id", id, "_GTK_THEME_VARIANT").toString();
  return /= "(\w*)"/.exec(answer)?.[1] ?? "";
}

async function waitForScheme(id, scheme) {
  await app.driver.wait(async () => (await pageScheme()) === scheme, 10000, `the page did not turn ${scheme}`);
  const variant = scheme === "dark" ? "dark" : "";
  await until(() => frameVariant(id) === variant, `the window's frame did not turn ${scheme}`, 10000);
}

// Mean brightness, 0 (black) to 1 (white), of a PNG file or a part of it (ImageMagick).
function brightness(file, crop = null) {
  const args = crop ? [file, "-crop", crop, "+repage"] : [file];
  return Number(execFileSync("convert", [...args, "-colorspace", "gray", "-format", "%[fx:mean]", "info:"]).toString());
}

// The title bar: the frame's band above the window's content, from a picture of the whole screen.
function titleBar(id, name) {
  const info = desktop.run("xwininfo", "-id", id).toString();
  const [x, y, width] = ["Absolute upper-left X", "Absolute upper-left Y", "Width"].map((label) =>
    Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]),
  );
  assert.ok(y >= 24, `the window has no room for a title bar above it (y = ${y})`);
  const file = path.join(shots, `${name}.png`);
  desktop.run("import", "-window", "root", file);
  // Rows 4 to 16 above the content, clear of the title's letters at the middle and of the buttons at the ends.
  return brightness(file, `${Math.round(width / 3)}x12+${x + 16}+${y - 16}`);
}

// Opens the File page's file dialog with the Select button, photographs it once drawn, and closes it.
async function fileDialogBrightness(main, name) {
  const windows = () => {
    try {
      // The program's windows by their class: the file dialog has a title of its own.
      return desktop.run("xdotool", "search", "--onlyvisible", "--classname", "^tarnwick$").toString().split("\n").filter(Boolean);
    } catch {
      return [];
    }
  };
  await goTo(app.driver, "/file");
  await click(app.driver, button("Select"));
  let dialog;
  await until(() => (dialog = windows().find((id) => id !== main)) !== undefined, "no file dialog appeared", 30000);
  // Drawn once the same picture comes twice in a row.
  const file = path.join(shots, `${name}.png`);
  let last = null;
  await until(() => {
    desktop.run("import", "-window", dialog, file);
    const now = execFileSync("identify", ["-format", "%#", file]).toString();
    const same = now === last;
    last = now;
    return same;
  }, "the file dialog never came to rest", 30000);
  desktop.run("xdotool", "windowactivate", "--sync", dialog, "key", "Escape");
  await until(() => !windows().includes(dialog), "the file dialog did not close");
  return brightness(file);
}

describe("the colour scheme", () => {
  test("Dark makes the title bar and the file dialog dark, Light makes them light", async () => {
    const id = await start();
    await goTo(app.driver, "/settings");
    await click(app.driver, By.xpath("//label[normalize-space(.)='Light']"));
    await waitForScheme(id, "light");
    const light = { title: titleBar(id, "light-window"), dialog: await fileDialogBrightness(id, "light-file-dialog") };

    await goTo(app.driver, "/settings");
    await click(app.driver, By.xpath("//label[normalize-space(.)='Dark']"));
    await waitForScheme(id, "dark");
    const dark = { title: titleBar(id, "dark-window"), dialog: await fileDialogBrightness(id, "dark-file-dialog") };

    assert.ok(light.title > 0.7 && dark.title < 0.3, `title bar light ${light.title}, dark ${dark.title}`);
    assert.ok(light.dialog > 0.7 && dark.dialog < 0.35, `file dialog light ${light.dialog}, dark ${dark.dialog}`);
  });

  test("Auto follows the desktop's portal as its preference changes", async () => {
    portal = await startPortal(desktop, 1);
    const id = await start();
    await waitForScheme(id, "dark");
    assert.ok(portal.reads() >= 1, "the program did not ask the portal");
    await portal.set(2);
    await waitForScheme(id, "light");
    assert.ok(titleBar(id, "auto-light-window") > 0.7);
    await portal.set(1);
    await waitForScheme(id, "dark");
    assert.ok(titleBar(id, "auto-dark-window") < 0.3);
    // No preference: the GTK theme's, which is light here.
    await portal.set(0);
    await waitForScheme(id, "light");
  });

  test("without a portal, Auto follows the GTK theme the desktop set", async () => {
    const id = await start({ settings: ["gtk-application-prefer-dark-theme = true"] });
    await waitForScheme(id, "dark");
    const answer = await invoke(app.driver, "shell:desktop_appearance", {});
    assert.equal(answer.ok?.colorScheme, "dark");
    // A chosen scheme wins over the desktop's, in the page and around it.
    await goTo(app.driver, "/settings");
    await click(app.driver, By.xpath("//label[normalize-space(.)='Light']"));
    await waitForScheme(id, "light");
  });
});

describe("the fonts", () => {
  test("the page is set in the GTK font and its hashes in GNOME's monospace font", async () => {
    await start(
      { settings: ["gtk-font-name = DejaVu Serif 13"], keyfile: "[org/gnome/desktop/interface]\nmonospace-font-name='Nimbus Mono PS 10'\n" },
      { GSETTINGS_BACKEND: "keyfile" },
    );
    const { driver } = app;
    await driver.wait(async () => (await driver.executeScript("return getComputedStyle(document.body).fontFamily")).startsWith('"DejaVu Serif"'), 10000);
    const body = await driver.executeScript("const s = getComputedStyle(document.body); return [s.fontFamily, s.fontSize]");
    assert.match(body[0], /^"DejaVu Serif", -apple-system,/);
    // The family is the desktop's; the sizes stay the page's own (its medium text, 16 CSS pixels).
    assert.equal(body[1], "16px");

    await goTo(driver, "/text");
    await (await find(driver, field("Your text here"))).sendKeys("abc");
    await click(driver, button("Calculate"));
    const hash = await find(driver, text("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"), 30000);
    const family = await driver.executeScript("return getComputedStyle(arguments[0]).fontFamily", hash);
    assert.match(family, /^"Nimbus Mono PS", ui-monospace,/);
  });
});

test("the window has the program's icon and class when run from the build tree", async () => {
  const id = await start();
  const icon = desktop.run("xprop", "-id", id, "-f", "_NET_WM_ICON", "32c", " = $0 x $1", "_NET_WM_ICON").toString();
  assert.match(icon, /= 256 x 256/);
  assert.match(desktop.run("xprop", "-id", id, "WM_CLASS").toString(), /"tarnwick", "Tarnwick"/);
});
