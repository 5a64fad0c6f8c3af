// The desktop around the program, driven with xdotool on the virtual X server: the real GTK
// file dialogs, and files dragged from another program's window.
import { spawn, execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
export const xdotool = (...args) => execFileSync("xdotool", args.map(String)).toString().trim();

// The file dialogs carry the program's name as their title, like the main window.
function shownProgramWindows() {
  try {
    return xdotool("search", "--onlyvisible", "--name", "^Tarnwick$").split("\n").filter(Boolean).length;
  } catch {
    return 0; // xdotool exits 1 when nothing matches
  }
}

async function waitForWindows(count, what, timeout = 10000) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    if (shownProgramWindows() === count) return;
    await sleep(100);
  }
  throw new Error(`${what} (${shownProgramWindows()} program windows shown)`);
}


// Opens a file dialog with `open` and waits until it is shown; gives the number of windows before.
async function openDialog(open) {
  const before = shownProgramWindows();
  await open();
  await waitForWindows(before + 1, "no file dialog appeared");
  return before;
}

// Answers the real open dialog that `open` brings up: the location field gets the path, Enter
// accepts it.
export async function answerOpenDialog(file, open) {
  const before = await openDialog(open);
  await sleep(300);
  xdotool("key", "ctrl+l");
  await sleep(200);
  xdotool("type", "--delay", 15, file);
  await sleep(200);
  xdotool("key", "Return");
  await waitForWindows(before, "the file dialog stayed open");
}

// Answers the real save dialog that `open` brings up: the name field (focused, holding the
// suggested name) gets the full path instead, Enter saves.
export async function answerSaveDialog(file, open) {
  const before = await openDialog(open);
  await sleep(300);
  xdotool("key", "ctrl+a");
  xdotool("type", "--delay", 15, file);
  await sleep(200);
  xdotool("key", "Return");
  await waitForWindows(before, "the file dialog stayed open");
}

// Answers the real folder dialog that `open` brings up. It opens on Recent, where a typed folder
// is not taken: Alt+Home goes to a folder view first; the location field then goes into the
// folder, and Enter with nothing typed chooses the folder shown.
export async function answerFolderDialog(folder, open) {
  const before = await openDialog(open);
  await sleep(300);
  xdotool("key", "alt+Home");
  await sleep(300);
  xdotool("key", "ctrl+l");
  await sleep(200);
  xdotool("type", "--delay", 15, `${folder}/`);
  await sleep(200);
  xdotool("key", "Return");
  await waitForWindows(before, "the folder dialog stayed open");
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

// A window of another program at (x, y) that offers `files` for dragging; call stop() when done.
// Names given as Buffers are bytes, not necessarily UTF-8.
export async function startDragSource(x, y, files) {
  const script = path.join(here, "drag_source.py");
  const bytes = files.some((file) => Buffer.isBuffer(file));
  const args = bytes
    ? ["-c", BYTE_NAMES_LAUNCHER, script, String(x), String(y), ...files.map((file) => Buffer.from(file).toString("hex"))]
    : [script, String(x), String(y), ...files];
  const source = spawn("/usr/bin/python3", args, { stdio: ["ignore", "pipe", "inherit"] });
  await new Promise((resolve, reject) => {
    source.stdout.once("data", resolve);
    source.once("exit", (code) => reject(new Error(`the drag source ended with ${code}`)));
  });
  await sleep(500);
  return { stop: () => source.kill() };
}

// Presses on the source window and moves the pointer in small steps to (x, y), as a hand would.
export async function dragTo(from, to, release) {
  xdotool("mousemove", from.x, from.y);
  await sleep(200);
  xdotool("mousedown", 1);
  const steps = 25;
  for (let i = 1; i <= steps; i++) {
    xdotool("mousemove", Math.round(from.x + ((to.x - from.x) * i) / steps), Math.round(from.y + ((to.y - from.y) * i) / steps));
    await sleep(40);
  }
  await sleep(300);
  if (release) xdotool("mouseup", 1);
}
