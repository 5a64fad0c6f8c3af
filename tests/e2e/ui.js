// Drives the program's own pages the way a user does: by the texts and labels on screen.
import { By, Key, until } from "selenium-webdriver";

const quote = (text) => (text.includes("'") ? `concat('${text.split("'").join(`', "'", '`)}')` : `'${text}'`);

// A tab is a button as well; `button` leaves tabs out so that a tab and a button of one name differ.
export const button = (name) =>
  By.xpath(`//button[not(@role='tab')][normalize-space(.)=${quote(name)} or @aria-label=${quote(name)}]`);
export const tab = (name) => By.xpath(`//*[@role='tab'][normalize-space(.)=${quote(name)}]`);
export const checkbox = (label) => By.xpath(`//input[@type='checkbox'][@id=//label[normalize-space(.)=${quote(label)}]/@for]`);
export const radio = (label) => By.xpath(`//input[@type='radio'][@id=//label[normalize-space(.)=${quote(label)}]/@for]`);
export const field = (label) => By.xpath(`//*[(self::input or self::textarea) and (@aria-label=${quote(label)} or @placeholder=${quote(label)})]`);
export const text = (content) => By.xpath(`//*[not(self::script)][normalize-space(text())=${quote(content)}]`);
export const textContaining = (content) => By.xpath(`//*[not(self::script)][contains(text(), ${quote(content)})]`);
export const dialog = (title) =>
  By.xpath(`//*[@role='dialog'][.//*[normalize-space(.)=${quote(title)}]]`);
export const menuItem = (name) => By.xpath(`//*[@role='menuitem'][normalize-space(.)=${quote(name)}]`);

// React may replace an element between finding and using it; such a step is tried again.
const replaced = (error) => error?.name === "StaleElementReferenceError";

async function retryingReplaced(step, timeout) {
  const deadline = Date.now() + timeout;
  for (;;) {
    try {
      return await step(Math.max(1, deadline - Date.now()));
    } catch (error) {
      if (!replaced(error) || Date.now() >= deadline) throw error;
    }
  }
}

export function find(driver, locator, timeout = 10000) {
  return retryingReplaced(async (left) => {
    const element = await driver.wait(until.elementLocated(locator), left, `not found: ${locator}`);
    await driver.wait(until.elementIsVisible(element), left, `not visible: ${locator}`);
    return element;
  }, timeout);
}

// Resolves once the element has kept its place and size over two animation frames: a click on a
// control that is still moving in (a dialog scaling up) could land beside it.
function settled(driver, element) {
  return driver.executeAsyncScript(
    `const [element, done] = arguments;
     const place = () => JSON.stringify(element.getBoundingClientRect());
     let last = place();
     let still = 0;
     const next = () => requestAnimationFrame(() => {
       const now = place();
       still = now === last ? still + 1 : 0;
       last = now;
       if (still >= 2) done(true);
       else next();
     });
     next();`,
    element,
  );
}

export function click(driver, locator, timeout = 10000) {
  return retryingReplaced(async (left) => {
    const element = await find(driver, locator, left);
    await driver.wait(until.elementIsEnabled(element), left, `disabled: ${locator}`);
    await settled(driver, element);
    // A Cancel button that has just taken the place of the button pressed ignores presses for a moment (the end
    // of a double click); it says so with data-settling.
    await driver.wait(async () => (await element.getAttribute("data-settling")) === null, left, `settling: ${locator}`);
    await element.click();
    return element;
  }, timeout);
}

// Ticks or unticks a check box through its label, as a user does.
export async function setChecked(driver, label, wanted) {
  const box = await driver.wait(until.elementLocated(checkbox(label)), 10000, `no check box ${label}`);
  if ((await box.isSelected()) !== wanted) await click(driver, By.xpath(`//label[normalize-space(.)='${label}']`));
  await driver.wait(async () => (await box.isSelected()) === wanted, 5000, `${label} did not become ${wanted}`);
}

// WebKitWebDriver can fail a search with StaleElementReferenceError when a node it found is
// replaced before it is handed back; the search is made again.
export function isPresent(driver, locator, timeout = 10000) {
  return retryingReplaced(async () => (await driver.findElements(locator)).length > 0, timeout);
}

export async function waitGone(driver, locator, timeout = 10000) {
  await driver.wait(async () => !(await isPresent(driver, locator)), timeout, `still present: ${locator}`);
}

export function typeInto(driver, locator, value, timeout = 10000) {
  return retryingReplaced(async (left) => {
    const element = await find(driver, locator, left);
    await element.sendKeys(value);
    return element;
  }, timeout);
}

// Navigates inside the page the way the navigation does, keeping the page's state.
export async function goTo(driver, route) {
  await driver.executeScript("history.pushState(null, '', arguments[0]); dispatchEvent(new PopStateEvent('popstate'));", route);
}

// The value of the field labelled `label`, and a wait until it is `wanted`.
export function fieldValue(driver, label, timeout = 10000) {
  return retryingReplaced(async (left) => (await find(driver, field(label), left)).getAttribute("value"), timeout);
}

export async function waitForFieldValue(driver, label, wanted, timeout = 10000) {
  await driver.wait(async () => (await fieldValue(driver, label)) === wanted, timeout, `${label} did not become ${wanted}`);
}

// The clipboard as the page reads it (the text, or "failed: ..." when it cannot be read), and written
// from the page (true, or the failure's text).
export const readClipboard = (driver) =>
  driver.executeAsyncScript("const done = arguments[0]; navigator.clipboard.readText().then(done, (e) => done('failed: ' + e));");
export const writeClipboard = (driver, value) =>
  driver.executeAsyncScript("const [value, done] = arguments; navigator.clipboard.writeText(value).then(() => done(true), (e) => done(String(e)));", value);

// The page as WebDriver photographs it, PNG bytes. The screenshot waits for the view's next drawing,
// and a page at rest drawn without the compositor does not draw again by itself: an invisible
// change made in every frame until the screenshot is taken gives it one, whenever it starts waiting.
export async function screenshot(driver) {
  await driver.executeScript(`
    window.__redrawing = true;
    const redraw = () => {
      if (!window.__redrawing) return;
      document.body.style.outline = document.body.style.outline ? "" : "1px solid transparent";
      requestAnimationFrame(redraw);
    };
    requestAnimationFrame(redraw);`);
  try {
    return Buffer.from(await driver.takeScreenshot(), "base64");
  } finally {
    await driver.executeScript("window.__redrawing = false; document.body.style.outline = '';");
  }
}

export { By, Key };
