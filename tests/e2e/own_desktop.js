// A desktop of its own for the tests that look at the window as the desktop draws it: a virtual X
// server with a window manager (metacity), which gives the window its frame and title bar and
// moves the keyboard focus to it, and a D-Bus session of its own, where a test can put stand-ins
// for the desktop's services (portal_settings.py). Nothing of it reaches the suite's shared
// display or bus, so the other tests run as they always do.
import { spawn, execFileSync } from "node:child_process";
import { createInterface } from "node:readline";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The first line a process prints, once it has printed it.
function firstLine(child, what) {
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    lines.once("line", (line) => resolve(line.trim()));
    child.once("exit", (code) => reject(new Error(`${what} ended with ${code} before it was ready`)));
  });
}

// Resolves once `check()` holds, polling with a deadline; throws `what` when it never does.
export async function until(check, what, timeout = 20000) {
  const deadline = Date.now() + timeout;
  while (Date.now() < deadline) {
    if (check()) return;
    await sleep(100);
  }
  throw new Error(what);
}

// Starts the X server, the bus and the window manager; resolves to { env, run, stop }: `env` is
// what the program needs to live there (DISPLAY, DBUS_SESSION_BUS_ADDRESS), `run(tool, ...args)`
// runs an X tool (xdotool, xprop, import...) on that display and gives its output.
export async function startOwnDesktop() {
  const children = [];
  const stop = () => {
    for (const child of children.reverse()) child.kill();
  };
  try {
    // -displayfd: the server picks a free display and writes its number on the pipe.
    const server = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    children.push(server);
    const display = `:${await firstLine(server, "Xvfb")}`;
    const bus = spawn("dbus-daemon", ["--session", "--nofork", "--print-address=1"], { stdio: ["ignore", "pipe", "ignore"] });
    children.push(bus);
    const address = await firstLine(bus, "dbus-daemon");
    const env = { DISPLAY: display, DBUS_SESSION_BUS_ADDRESS: address };
    const run = (tool, ...args) =>
      execFileSync(tool, args.map(String), { env: { ...process.env, ...env }, maxBuffer: 1 << 27 });
    const manager = spawn("metacity", ["--replace"], {
      env: { ...process.env, ...env, GSETTINGS_BACKEND: "memory", NO_AT_BRIDGE: "1" },
      stdio: "ignore",
    });
    children.push(manager);
    // A window manager says so on the root window (EWMH's _NET_SUPPORTING_WM_CHECK).
    await until(() => {
      try {
        return !run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK").toString().includes("not found");
      } catch {
        return false;
      }
    }, "metacity did not start");
    return { env, run, stop };
  } catch (error) {
    stop();
    throw error;
  }
}

// The program's main window on that desktop, once shown (its title is the program's name).
export async function mainWindow(desktop, timeout = 20000) {
  let id = null;
  await until(() => {
    try {
      id = desktop.run("xdotool", "search", "--onlyvisible", "--name", "^Tarnwick$").toString().split("\n")[0] || null;
    } catch {
      id = null;
    }
    return id !== null;
  }, "the program's window was not shown", timeout);
  return id;
}

// The portal stand-in on the desktop's bus, answering `value` for color-scheme: set(value) changes
// it and announces the change, reads() counts the answers it gave. Call stop() when done.
export async function startPortal(desktop, value) {
  const portal = spawn("/usr/bin/python3", [path.join(here, "portal_settings.py"), String(value)], {
    env: { ...process.env, ...desktop.env },
    stdio: ["pipe", "pipe", "inherit"],
  });
  const lines = [];
  let arrived = () => {};
  createInterface({ input: portal.stdout }).on("line", (line) => {
    lines.push(line.trim());
    arrived();
  });
  // Resolves once the stand-in has said `wanted` at or after line `from`.
  const waitFor = (wanted, from, what) =>
    new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${what}: the portal said ${lines.join(", ")}`)), 20000);
      arrived = () => {
        if (!lines.slice(from).includes(wanted)) return;
        clearTimeout(timer);
        arrived = () => {};
        resolve();
      };
      arrived();
    });
  await waitFor("ready", 0, "the portal stand-in did not own its name");
  return {
    reads: () => lines.filter((line) => line === "read").length,
    async set(next) {
      const from = lines.length;
      portal.stdin.write(`${next}\n`);
      await waitFor(`changed ${next}`, from, "the portal did not announce the change");
    },
    stop: () => portal.kill(),
  };
}
