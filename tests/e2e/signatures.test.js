// A checksum list's signature in the real program: a folder as Ubuntu publishes its images
// (SHA256SUMS and its detached signature SHA256SUMS.gpg), signed by a key this test makes with gpg
// in a GnuPG home of its own, handed to the program as GNUPGHOME. The list checks green while the
// key is in the keyring; without it amber, until the key is imported through the real open dialog
// and the page's question (the keyring then holds it, as gpg itself says); changed after signing,
// red. GnuPG is the reference: gpg --verify says what the program must say.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { chmodSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { startApp } from "./harness.js";
import { answerOpenDialog, answerSaveDialog } from "./desktop.js";
import {
  By, Key, button, click, dialog, field, find, goTo, isPresent, menuItem, screenshot, typeInto, waitForFieldValue,
  waitGone,
} from "./ui.js";

const USER_ID = "Tarnwick Test Publisher <publisher@example.org>";
const quote = (value) => (value.includes("'") ? `concat('${value.split("'").join(`', "'", '`)}')` : `'${value}'`);
// The signature's notice: the alert that says who signed, or that the list was changed after it was signed.
const notice = By.xpath("//*[contains(@class, 'mantine-Alert-root')][contains(normalize-space(.), 'igned')]");
const noticeSaying = (words) =>
  By.xpath(`//*[contains(@class, 'mantine-Alert-root')][contains(normalize-space(.), ${quote(words)})]`);
const entryTable = By.css("[role='table']");

const gpg = (home, ...args) => execFileSync("gpg", ["--homedir", home, "--batch", ...args], { stdio: ["ignore", "pipe", "pipe"] });

// A GnuPG home as gpg wants it: a folder only its owner may enter.
function gnupgHome(root, name) {
  const home = path.join(root, name);
  mkdirSync(home);
  chmodSync(home, 0o700);
  return home;
}

// The fingerprint of the one key of a home, as gpg lists it.
function fingerprintIn(home) {
  const listed = gpg(home, "--with-colons", "--list-keys").toString();
  return /^fpr:+([0-9A-F]{40}):/m.exec(listed)[1];
}

const grouped = (hex) => hex.match(/.{4}/g).join(" ");

// The colour the toolkit gives the notice ("green", "orange", "red"), read from its style.
async function noticeColour(driver) {
  const style = await (await find(driver, notice)).getAttribute("style");
  return /--mantine-color-(\w+)-light/.exec(style)?.[1];
}

async function shoot(driver, name) {
  const file = path.join(os.tmpdir(), `tarnwick-signature-${name}.png`);
  writeFileSync(file, await screenshot(driver));
  return file;
}

async function openList(driver, list) {
  await answerOpenDialog(list, () => click(driver, button("Choose list")));
  await waitForFieldValue(driver, "Checksum list", list);
}

describe("a checksum list's signature", () => {
  let root;
  let publisher;
  let fingerprint;
  let release;
  let keyFile;

  before(() => {
    root = mkdtempSync(path.join(os.tmpdir(), "tarnwick-e2e-signatures-"));
    publisher = gnupgHome(root, "publisher");
    gpg(publisher, "--passphrase", "", "--pinentry-mode", "loopback", "--quick-gen-key", USER_ID, "ed25519", "sign", "never");
    fingerprint = fingerprintIn(publisher);
    keyFile = path.join(root, "publisher-key.asc");
    writeFileSync(keyFile, gpg(publisher, "--armor", "--export", fingerprint));

    // The images and their list, written by coreutils' sha256sum and signed as Ubuntu signs theirs.
    release = path.join(root, "release");
    mkdirSync(release);
    writeFileSync(path.join(release, "desktop-amd64.iso"), Buffer.alloc(300_000, 0x5a));
    writeFileSync(path.join(release, "server-amd64.iso"), Buffer.from("a server image\n".repeat(5000)));
    const sums = execFileSync("sha256sum", ["desktop-amd64.iso", "server-amd64.iso"], { cwd: release });
    writeFileSync(path.join(release, "SHA256SUMS"), sums);
    gpg(publisher, "--local-user", fingerprint, "--output", path.join(release, "SHA256SUMS.gpg"), "--detach-sign",
      path.join(release, "SHA256SUMS"));
    // The reference agrees the list is signed by that key.
    const verified = spawnSync("gpg", ["--homedir", publisher, "--batch", "--status-fd", "1", "--verify",
      path.join(release, "SHA256SUMS.gpg"), path.join(release, "SHA256SUMS")]);
    assert.match(verified.stdout.toString(), new RegExp(`VALIDSIG ${fingerprint}`));
  });

  after(() => {
    for (const home of [publisher, path.join(root, "user"), path.join(root, "downloader")]) {
      spawnSync("gpgconf", ["--homedir", home, "--kill", "all"], { env: { ...process.env, GNUPGHOME: home } });
    }
    rmSync(root, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
  });

  test("is green with the key in the keyring, with its fingerprint, then the files verify", async () => {
    const app = await startApp({ env: { GNUPGHOME: publisher } });
    try {
      const { driver } = app;
      await click(driver, By.xpath("//a[normalize-space(.)='Checksums'] | //button[normalize-space(.)='Checksums']"));
      await openList(driver, path.join(release, "SHA256SUMS"));
      await find(driver, noticeSaying(`Signed by ${USER_ID}`), 20000);
      assert.equal(await noticeColour(driver), "green");
      const said = await (await find(driver, notice)).getText();
      assert.match(said, new RegExp(`Fingerprint: ${grouped(fingerprint)}`));
      // The test's own key: gpg holds it valid (ultimately trusted), so the program calls it certified.
      assert.match(said, /Key certified in your keyring/);
      await find(driver, entryTable);
      await click(driver, By.xpath("//button[not(@role='tab')][normalize-space(.)='Verify']"));
      await find(driver, By.xpath("//*[normalize-space(.)='All 2 files are intact']"), 30000);
      console.log(`screenshot: ${await shoot(driver, "good")}`);
      const report = path.join(root, "report.json");
      await click(driver, button("Export (CSV, JSON, HTML, TXT)"));
      await answerSaveDialog(report, () => click(driver, menuItem("JSON")));
      await driver.wait(() => existsSync(report), 10000, "the report was not written");
      assert.equal(JSON.parse(readFileSync(report, "utf8")).signature, `good, by ${USER_ID}, key ${fingerprint}`);
    } finally {
      await app.close();
    }
  });

  test("is amber without the key, and green once the key is imported after the user agreed", async () => {
    const user = gnupgHome(root, "user");
    const inKeyring = () => spawnSync("gpg", ["--homedir", user, "--batch", "--list-keys", fingerprint]).status === 0;
    const app = await startApp({ env: { GNUPGHOME: user } });
    try {
      const { driver } = app;
      await click(driver, By.xpath("//a[normalize-space(.)='Checksums'] | //button[normalize-space(.)='Checksums']"));
      await openList(driver, path.join(release, "SHA256SUMS"));
      await find(driver, noticeSaying("Signed with a key you do not have"), 20000);
      assert.equal(await noticeColour(driver), "orange");
      // The files can be shown and verified all the same.
      await find(driver, entryTable);
      console.log(`screenshot: ${await shoot(driver, "unknown-key")}`);

      // Cancel brings nothing into the keyring.
      await answerOpenDialog(keyFile, () => click(driver, button("Import key…")));
      await find(driver, dialog("Import the Key?"));
      await click(driver, By.xpath("//*[@role='dialog']//button[normalize-space(.)='Cancel']"));
      await waitGone(driver, dialog("Import the Key?"));
      assert.equal(inKeyring(), false, "the key was imported without the user's consent");

      await answerOpenDialog(keyFile, () => click(driver, button("Import key…")));
      const question = await find(driver, dialog("Import the Key?"));
      const asked = await question.getText();
      assert.match(asked, new RegExp(grouped(fingerprint)));
      assert.match(asked, new RegExp(USER_ID.replace(/[<>]/g, ".")));
      console.log(`screenshot: ${await shoot(driver, "import-question")}`);
      await click(driver, By.xpath("//*[@role='dialog']//button[normalize-space(.)='Import']"));
      await find(driver, noticeSaying(`Signed by ${USER_ID}`), 20000);
      assert.equal(await noticeColour(driver), "green");
      assert.match(await (await find(driver, notice)).getText(), /Compare this fingerprint with the publisher’s/);
      assert.equal(inKeyring(), true, "gpg does not find the imported key");
      console.log(`screenshot: ${await shoot(driver, "imported")}`);
    } finally {
      await app.close();
    }
  });

  test("is red when the list was changed after it was signed; the verification says the list is not authentic", async () => {
    const altered = path.join(root, "altered");
    mkdirSync(altered);
    for (const name of ["desktop-amd64.iso", "server-amd64.iso", "SHA256SUMS.gpg"]) {
      execFileSync("cp", [path.join(release, name), path.join(altered, name)]);
    }
    // Someone put the hash of their own image in the list: the files beside it match it, the signature does not.
    writeFileSync(path.join(altered, "desktop-amd64.iso"), Buffer.alloc(300_000, 0x66));
    writeFileSync(path.join(altered, "SHA256SUMS"),
      execFileSync("sha256sum", ["desktop-amd64.iso", "server-amd64.iso"], { cwd: altered }));
    const reference = spawnSync("gpg", ["--homedir", publisher, "--batch", "--status-fd", "1", "--verify",
      path.join(altered, "SHA256SUMS.gpg"), path.join(altered, "SHA256SUMS")]);
    assert.match(reference.stdout.toString(), /BADSIG/);

    const app = await startApp({ env: { GNUPGHOME: publisher } });
    try {
      const { driver } = app;
      await click(driver, By.xpath("//a[normalize-space(.)='Checksums'] | //button[normalize-space(.)='Checksums']"));
      await openList(driver, path.join(altered, "SHA256SUMS"));
      await find(driver, noticeSaying("The list was changed after it was signed: do not trust its hashes"), 20000);
      assert.equal(await noticeColour(driver), "red");
      await click(driver, By.xpath("//button[not(@role='tab')][normalize-space(.)='Verify']"));
      const summary = await find(driver, noticeSaying("All 2 files are intact"), 30000);
      assert.match(await summary.getText(), /The list is not authentic: these results prove nothing/);
      assert.equal(await isPresent(driver, noticeSaying("Signed by")), false);
      console.log(`screenshot: ${await shoot(driver, "bad")}`);

      // The report says so too, in the core's words.
      const report = path.join(root, "altered report.txt");
      await click(driver, button("Export (CSV, JSON, HTML, TXT)"));
      await answerSaveDialog(report, () => click(driver, menuItem("TXT")));
      await driver.wait(() => existsSync(report), 10000, "the report was not written");
      assert.match(readFileSync(report, "utf8"), /^Signature: BAD: the list was changed after it was signed$/m);
    } finally {
      await app.close();
    }
  });

  test("is offered on the File page for a file with its signature beside it; a key pinned there shows in Settings", async () => {
    const image = path.join(release, "desktop-amd64.iso");
    gpg(publisher, "--local-user", fingerprint, "--output", `${image}.sig`, "--detach-sign", image);
    // A keyring that holds the key, imported but not certified: the user is asked to compare the fingerprint.
    const downloader = gnupgHome(root, "downloader");
    gpg(downloader, "--import", keyFile);
    const app = await startApp({ env: { GNUPGHOME: downloader } });
    try {
      const { driver } = app;
      await answerOpenDialog(image, () => click(driver, button("Select")));
      await waitForFieldValue(driver, "File path", image);
      await find(driver, By.xpath("//*[normalize-space(text())='A signature is beside this file: desktop-amd64.iso.sig']"), 20000);
      console.log(`screenshot: ${await shoot(driver, "file-offer")}`);
      await click(driver, button("Check signature"));
      await find(driver, noticeSaying(`Signed by ${USER_ID}`));
      assert.equal(await noticeColour(driver), "green");
      assert.match(await (await find(driver, notice)).getText(), /Compare this fingerprint with the publisher’s/);

      // The publisher's fingerprint pasted as it is printed: the signature is then one by a pinned key.
      await typeInto(driver, field("Publisher’s fingerprint or key ID"), `${grouped(fingerprint).toLowerCase()}${Key.ENTER}`);
      await find(driver, noticeSaying("One of your pinned keys"), 20000);
      console.log(`screenshot: ${await shoot(driver, "file-pinned")}`);
      await goTo(driver, "/settings");
      await find(driver, By.xpath(`//li[normalize-space(.)=${quote(grouped(fingerprint))}]`));
      await driver.executeScript("document.querySelector(\"[aria-label='Pinned signing keys']\").scrollIntoView({ block: 'center' })");
      console.log(`screenshot: ${await shoot(driver, "settings-pins")}`);
    } finally {
      await app.close();
    }
  });

  test("of a clear-signed list covers only its signed text: a line added after it is unreadable, not an entry", async () => {
    const folder = path.join(root, "clear-signed");
    mkdirSync(folder);
    for (const name of ["desktop-amd64.iso", "server-amd64.iso", "SHA256SUMS"]) {
      execFileSync("cp", [path.join(release, name), path.join(folder, name)]);
    }
    const list = path.join(folder, "SHA256SUMS.txt");
    gpg(publisher, "--local-user", fingerprint, "--output", list, "--clearsign", path.join(folder, "SHA256SUMS"));
    const added = `${"0".repeat(64)}  evil.iso`;
    writeFileSync(list, `${readFileSync(list, "utf8")}${added}\n`);
    const app = await startApp({ env: { GNUPGHOME: publisher } });
    try {
      const { driver } = app;
      await click(driver, By.xpath("//a[normalize-space(.)='Checksums'] | //button[normalize-space(.)='Checksums']"));
      await openList(driver, list);
      await find(driver, noticeSaying(`Signed by ${USER_ID}`), 20000);
      assert.equal(await noticeColour(driver), "green");
      const unreadable = await find(driver, By.css("[role='group'][aria-label='Unreadable lines: 1']"));
      assert.match(await unreadable.getText(), new RegExp(`${added}.*\\(not covered by the signature\\)`));
      await find(driver, By.xpath("//*[normalize-space(.)='Entries: 2']"));
      assert.equal(await isPresent(driver, By.xpath("//*[@role='cell'][normalize-space(.)='evil.iso']")), false);
      console.log(`screenshot: ${await shoot(driver, "clear-signed")}`);
    } finally {
      await app.close();
    }
  });
});
