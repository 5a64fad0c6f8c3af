// Files dragged onto the window from another program reach the page's listeners.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync } from "node:fs";
import path from "node:path";
import { startApp } from "./harness.js";
import { dragTo, moveDrag, release, startDrag, startDragSource } from "./desktop.js";

// Points on the drag source's window, on the program's window, and on neither.
const onSource = { x: 1100, y: 650 };
const onWindow = { x: 480, y: 280 };
const outside = { x: 1150, y: 700 };

// The page's record of drag events once it holds one of type `last` at its end.
async function eventsEndingWith(driver, last) {
  let events = [];
  await driver.wait(async () => {
    events = await driver.executeScript("return window.__dragEvents");
    return events.at(-1)?.type === last;
  }, 10000).catch(() => {
    throw new Error(`the page heard ${JSON.stringify(events.map((e) => e.type))}, not ending with ${last}`);
  });
  return events;
}

describe("drag and drop", () => {
  let app;
  let source;
  let dropped;
  before(async () => {
    app = await startApp();
    dropped = path.join(app.home.root, "dropped file.txt");
    writeFileSync(dropped, "abc");
    source = await startDragSource(1000, 600, [dropped]);
    await app.driver.executeScript(`
      window.__dragEvents = [];
      for (const type of ["enter", "over", "drop", "leave"]) {
        window.__TARNWICK__.listen(type, (event) => window.__dragEvents.push(event));
      }`);
  });
  after(async () => {
    source?.stop();
    await app?.close();
  });

  test("a drop reports enter with the paths, over, then drop with the paths and no leave", async () => {
    await app.driver.executeScript("window.__dragEvents = []");
    await dragTo(source, onSource, onWindow);
    const events = await eventsEndingWith(app.driver, "drop");
    const types = events.map((e) => e.type);
    assert.equal(types[0], "enter", JSON.stringify(types));
    assert.deepEqual(events[0].paths, [dropped]);
    assert.ok(types.includes("over"), JSON.stringify(types));
    assert.equal(types.at(-1), "drop", JSON.stringify(types));
    assert.deepEqual(events.at(-1).paths, [dropped]);
    assert.ok(!types.includes("leave"), JSON.stringify(types));
    assert.equal(await app.driver.executeScript("return location.origin"), "tarnwick://localhost");
  });

  test("dragging across and out again reports enter and then leave", async () => {
    await app.driver.executeScript("window.__dragEvents = []");
    await startDrag(source, onSource, onWindow);
    await source.waitFor("accepted", "the window did not accept the drag");
    await moveDrag(source, onWindow, outside, "refused");
    await release(source);
    const types = (await eventsEndingWith(app.driver, "leave")).map((e) => e.type);
    assert.equal(types[0], "enter", JSON.stringify(types));
    assert.equal(types.at(-1), "leave", JSON.stringify(types));
    assert.ok(!types.includes("drop"), JSON.stringify(types));
  });

  test("a removed listener hears nothing more", async () => {
    const count = await app.driver.executeScript(`
      let heard = 0;
      const stop = window.__TARNWICK__.listen("drop", () => heard++);
      stop();
      window.__countHeard = () => heard;
      return heard;`);
    assert.equal(count, 0);
    await dragTo(source, onSource, onWindow);
    await eventsEndingWith(app.driver, "drop");
    assert.equal(await app.driver.executeScript("return window.__countHeard()"), 0);
  });
});
