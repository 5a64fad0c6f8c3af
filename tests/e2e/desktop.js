// The desktop around the program, driven with xdotool on the virtual X server: the real GTK
// file dialogs, and files dragged from another program's window.
import { spawn, execFileSync } from "node:child_process";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
export const xdotool = (...args) => execFileSync("xdotool", args.map(String)).toString().trim();

function focusedWindowName() {
  try {
    return xdotool("getwindowname", xdotool("getwindowfocus"));
  } catch {
    return "";
  }
}

// Waits until the focused window is a file dialog (the main window is titled "Tarnwick").
async function waitForDialogFocus(timeout = 10000) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    if (focusedWindowName() !== "Tarnwick") return;
    await sleep(100);
  }
  throw new Error("no file dialog took the focus");
}

// Answers the real open dialog: the location field gets the path, Enter accepts it.
export async function answerOpenDialog(file) {
  await waitForDialogFocus();
  await sleep(300);
  xdotool("key", "ctrl+l");
  await sleep(200);
  xdotool("type", "--delay", 15, file);
  await sleep(200);
  xdotool("key", "Return");
}

// Answers the real save dialog: the name field (focused, holding the suggested name) gets the
// full path instead, Enter saves.
export async function answerSaveDialog(file) {
  await waitForDialogFocus();
  await sleep(300);
  xdotool("key", "ctrl+a");
  xdotool("type", "--delay", 15, file);
  await sleep(200);
  xdotool("key", "Return");
}

// A window of another program at (x, y) that offers `files` for dragging; call stop() when done.
export async function startDragSource(x, y, files) {
  const source = spawn("/usr/bin/python3", [path.join(here, "drag_source.py"), String(x), String(y), ...files], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  await new Promise((resolve) => source.stdout.once("data", resolve));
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
