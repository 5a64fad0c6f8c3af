// The desktop around the program, driven with xdotool on the virtual X server: the real GTK
// file dialogs, and files dragged from another program's window.
import { spawn, execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { createInterface } from "node:readline";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
export const xdotool = (...args) => execFileSync("xdotool", args.map(String)).toString().trim();

// The program's windows: the main window and its file dialogs, which have titles of their own but
// the program's window class. The questions and notices GTK shows over a file dialog (a file to be
// replaced, a folder it cannot show) have the class too, but an empty title, and do not count.
export function shownProgramWindows() {
  let found;
  try {
    found = xdotool("search", "--onlyvisible", "--classname", "^tarnwick$").split("\n").filter(Boolean);
  } catch {
    return []; // xdotool exits 1 when nothing matches
  }
  return found.filter((id) => {
    try {
      return xdotool("getwindowname", id) !== "";
    } catch {
      return false; // gone since
    }
  });
}

async function waitForWindows(count, what, timeout = 10000) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    if (shownProgramWindows().length === count) return;
    await sleep(100);
  }
  throw new Error(`${what} (${shownProgramWindows().length} program windows shown)`);
}

// A right-click from the X server at a point of the page (the window's top left corner is the
// screen's). WebDriver's own right-click also sends a primary click, which no mouse does.
export function rightClickAt(x, y) {
  xdotool("mousemove", Math.round(x), Math.round(y));
  xdotool("click", 3);
}

// A right-click on an element from the X server, which opens the page's own Copy and Paste menu.
export async function openContextMenu(driver, element) {
  const [x, y] = await driver.executeScript(
    "const r = arguments[0].getBoundingClientRect(); return [Math.round(r.left + 12), Math.round(r.top + r.height / 2)];",
    element,
  );
  rightClickAt(x, y);
}

// The menus the program `pid` shows in windows of their own (the web view's context menu), as
// atspi_menus.py reads them over AT-SPI: next(what) gives the next report, {shown: [entries]} or
// {hidden: true}, in the order they came, and fails with `what` when none comes; call stop() when
// done.
export async function watchMenus(pid) {
  const watcher = spawn("/usr/bin/python3", [path.join(here, "atspi_menus.py"), String(pid)], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const reports = [];
  let arrived = () => {};
  let ready;
  const listening = new Promise((resolve) => (ready = resolve));
  createInterface({ input: watcher.stdout }).on("line", (line) => {
    if (line === "ready") ready();
    else reports.push(JSON.parse(line));
    arrived();
  });
  const ended = new Promise((resolve, reject) => {
    watcher.once("exit", (code) => reject(new Error(`the menu watcher ended with ${code}`)));
  });
  ended.catch(() => {});
  await Promise.race([listening, ended]);
  let taken = 0;
  const next = (what, timeout = 20000) =>
    new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        arrived = () => {};
        reject(new Error(what));
      }, timeout);
      const check = () => {
        if (taken >= reports.length) return;
        clearTimeout(timer);
        arrived = () => {};
        resolve(reports[taken++]);
      };
      arrived = check;
      check();
    });
  return { next, stop: () => watcher.kill() };
}

// What the window shows, as a digest of its pixels (ImageMagick); null while it cannot be read.
function picture(id) {
  try {
    return createHash("sha1").update(execFileSync("import", ["-silent", "-window", id, "rgb:-"], { maxBuffer: 1 << 26 })).digest("hex");
  } catch {
    return null;
  }
}

// Waits until the window has drawn what it was last asked to and stays still: the same picture in
// three looks in a row. The test home turns the caret's blinking and GTK's animations off, so a
// dialog at rest does not change.
async function stillness(id, what, timeout = 15000) {
  const deadline = Date.now() + timeout;
  let same = 0;
  let last = null;
  while (Date.now() < deadline) {
    const now = picture(id);
    same = now !== null && now === last ? same + 1 : 0;
    if (same === 2) return;
    last = now;
    await sleep(50);
  }
  throw new Error(`${what}: the dialog kept changing`);
}

// Opens a file dialog with `open` and waits until it is shown and drawn; gives the number of
// program windows before, the dialog's window and its title as the window system has it.
async function openDialog(open) {
  const before = shownProgramWindows();
  await open();
  // GTK's first file dialog of a session loads its icons and the folder's listing first, which
  // under a loaded machine has taken more than ten seconds.
  await waitForWindows(before.length + 1, "no file dialog appeared", 30000);
  const dialog = shownProgramWindows().find((id) => !before.includes(id));
  await stillness(dialog, "the dialog did not finish drawing");
  return { before: before.length, dialog, title: xdotool("getwindowname", dialog) };
}

// Answers the real open dialog that `open` brings up: the location field gets the path, Enter
// accepts it. Resolves to the dialog's title.
export async function answerOpenDialog(file, open) {
  const { before, dialog, title } = await openDialog(open);
  xdotool("key", "ctrl+l");
  xdotool("type", "--delay", 15, file);
  await stillness(dialog, "the typed path was not shown");
  xdotool("key", "Return");
  await waitForWindows(before, "the file dialog stayed open");
  return title;
}

// Answers the real save dialog that `open` brings up: the name field (focused, holding the
// suggested name) gets the full path instead, Enter saves. Resolves to the dialog's title.
export async function answerSaveDialog(file, open) {
  const { before, dialog, title } = await openDialog(open);
  xdotool("key", "ctrl+a");
  xdotool("type", "--delay", 15, file);
  await stillness(dialog, "the typed path was not shown");
  xdotool("key", "Return");
  await waitForWindows(before, "the file dialog stayed open");
  return title;
}

// Closes the real file dialog that `open` brings up with Escape, as a user who changed their mind.
// Resolves to the dialog's title.
export async function dismissDialog(open) {
  const { before, dialog, title } = await openDialog(open);
  // Pressed again while the dialog stays, in case a press came before it had the focus.
  for (let press = 1; ; press += 1) {
    xdotool("windowfocus", dialog);
    xdotool("key", "Escape");
    try {
      await waitForWindows(before, "the file dialog stayed open", 3000);
      return title;
    } catch (stayed) {
      if (press === 5) throw stayed;
    }
  }
}

// Answers the real folder dialog that `open` brings up. It opens on Recent, where a typed folder
// is not taken: Alt+Home goes to a folder view first; the location field then goes into the
// folder, and Enter with nothing typed chooses the folder shown. Resolves to the dialog's title.
export async function answerFolderDialog(folder, open) {
  const { before, dialog, title } = await openDialog(open);
  xdotool("key", "alt+Home");
  await stillness(dialog, "the home folder was not shown");
  xdotool("key", "ctrl+l");
  xdotool("type", "--delay", 15, `${folder}/`);
  await stillness(dialog, "the typed folder was not shown");
  xdotool("key", "Return");
  await waitForWindows(before, "the folder dialog stayed open");
  return title;
}

// drag_source.py run with names given as hex bytes, which it gets through Python's file-system
// encoding, keeping every byte. GTK is started first with plain arguments: it takes them as UTF-8.
const BYTE_NAMES_LAUNCHER =
  "import os, runpy, sys\n" +
  "script, x, y, *names = sys.argv[1:]\n" +
  "sys.argv = [script]\n" +
  "import gi\n" +
  "gi.require_version('Gtk', '3.0')\n" +
  "gi.require_version('Gdk', '3.0')\n" +
  "from gi.repository import Gtk\n" +
  "sys.argv = [script, x, y, *[os.fsdecode(bytes.fromhex(name)) for name in names]]\n" +
  "runpy.run_path(script, run_name='__main__')";

// What the drag source reports, one word a line; waitFor() takes them in order.
function sourceEvents(stream) {
  const seen = [];
  let waiting = [];
  let next = 0;
  createInterface({ input: stream }).on("line", (line) => {
    seen.push(line.trim());
    waiting = waiting.filter((check) => !check());
  });
  return (event, what, timeout = 10000) =>
    new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        waiting = waiting.filter((entry) => entry !== check);
        reject(new Error(`${what}: the drag source reported ${seen.slice(next).join(", ") || "nothing more"}`));
      }, timeout);
      const check = () => {
        const at = seen.indexOf(event, next);
        if (at < 0) return false;
        next = at + 1;
        clearTimeout(timer);
        resolve();
        return true;
      };
      if (!check()) waiting.push(check);
    });
}

// A window of another program at (x, y) that offers `files` for dragging, shown when this
// resolves; call stop() when done. Names given as Buffers are bytes, not necessarily UTF-8.
export async function startDragSource(x, y, files) {
  const script = path.join(here, "drag_source.py");
  const bytes = files.some((file) => Buffer.isBuffer(file));
  const args = bytes
    ? ["-c", BYTE_NAMES_LAUNCHER, script, String(x), String(y), ...files.map((file) => Buffer.from(file).toString("hex"))]
    : [script, String(x), String(y), ...files];
  const source = spawn("/usr/bin/python3", args, { stdio: ["ignore", "pipe", "inherit"] });
  const waitFor = sourceEvents(source.stdout);
  const ended = new Promise((resolve, reject) => {
    source.once("exit", (code) => reject(new Error(`the drag source ended with ${code}`)));
  });
  ended.catch(() => {});
  await Promise.race([waitFor("ready", "the drag source's window was not shown"), ended]);
  return { stop: () => source.kill(), waitFor };
}

// Moves the pointer from where it is to (x, y) in small steps, as a hand would.
function glide(from, to) {
  const steps = 25;
  for (let i = 1; i <= steps; i++) {
    xdotool("mousemove", Math.round(from.x + ((to.x - from.x) * i) / steps), Math.round(from.y + ((to.y - from.y) * i) / steps));
  }
}

// Presses on the source's window at `from` and moves towards `to` until the drag has begun; the
// pointer is at `to` when this resolves.
export async function startDrag(source, from, to) {
  xdotool("mousemove", from.x, from.y);
  xdotool("mousedown", 1);
  glide(from, to);
  await source.waitFor("begin", "no drag began");
}

// Moves a drag under way from `from` to `to` and waits for the window there to answer whether it
// would take the drop: "accepted" or "refused".
export async function moveDrag(source, from, to, answer) {
  glide(from, to);
  await source.waitFor(answer, `the window at ${to.x}, ${to.y} was expected to answer ${answer}`);
}

// Releases the button and waits until the drag is over (dropped, or abandoned where nothing takes it).
export async function release(source) {
  xdotool("mouseup", 1);
  await source.waitFor("end", "the drag did not end");
}

// Drags from the source's window at `from` and drops at `to`, on a window that takes the drop.
export async function dragTo(source, from, to) {
  await startDrag(source, from, to);
  await source.waitFor("accepted", `the window at ${to.x}, ${to.y} did not accept the drop`);
  await release(source);
}
