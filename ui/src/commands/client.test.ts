import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, removeBridge, type FakeBridge } from "../test-utils";
import {
  calculateFileHash,
  cancelChecksumList,
  cancelFileHash,
  checksumListRows,
  closeChecksumList,
  cancelTextHash,
  createChecksumList,
  defaultExportFileName,
  detectFlatpak,
  exportHashes,
  exportVerificationReport,
  findExpectedHash,
  getArch,
  getPlatform,
  checkSignature,
  importSigningKey,
  readChecksumList,
  readSigningKey,
  selectFile,
  selectPaths,
  subscribeDragDrop,
  verifyChecksumList,
} from "./client";
import { errorText } from "./errorText";
import type { HashOptions } from "./types";

const OPTIONS = { sha256: true } as HashOptions;
let bridge: FakeBridge;

beforeEach(() => {
  bridge = installFakeBridge();
});

afterEach(() => {
  removeBridge();
});

describe("coercions", () => {
  it.each([
    ["true", () => true, true],
    ["false", () => false, false],
    ["a missing value", () => undefined, false],
    ["null", () => null, false],
    ["a failure", () => Promise.reject("Command is_flatpak not found"), false],
  ])("detectFlatpak answers a boolean for %s", async (_name, answer, expected) => {
    bridge.respond("is_flatpak", answer);
    await expect(detectFlatpak()).resolves.toBe(expected);
  });

  it("detectFlatpak answers false without a bridge", async () => {
    removeBridge();
    await expect(detectFlatpak()).resolves.toBe(false);
  });

  it.each([
    ["a path", "/home/ana/a.iso", "/home/ana/a.iso"],
    ["a dismissed dialog", null, null],
    ["an empty text", "", null],
    ["a list of paths", ["/a", "/b"], null],
  ])("selectFile answers %s as %j", async (_name, answer, expected) => {
    bridge.respond("shell:open_file_dialog", () => answer);
    await expect(selectFile("Select a File")).resolves.toBe(expected);
    expect(bridge.invoke).toHaveBeenCalledWith("shell:open_file_dialog", {
      multiple: false,
      directory: false,
      title: "Select a File",
    });
  });
});

describe("the open dialog", () => {
  const FILTERS = [
    { name: "Checksum lists", patterns: ["*SUMS", "*.sha256"] },
    { name: "All files", patterns: ["*"] },
  ];

  it("passes the title and the filters of a single-file dialog", async () => {
    bridge.respond("shell:open_file_dialog", () => "/data/SHA256SUMS");
    await expect(selectFile("Choose a Checksum List", FILTERS)).resolves.toBe("/data/SHA256SUMS");
    expect(bridge.invoke).toHaveBeenCalledWith("shell:open_file_dialog", {
      multiple: false,
      directory: false,
      title: "Choose a Checksum List",
      filters: FILTERS,
    });
  });

  it.each([
    ["a list of paths", ["/a", "/b"], ["/a", "/b"]],
    ["one path", "/a", ["/a"]],
    ["a dismissed dialog", null, []],
    ["a list with empty and non-text items", ["/a", "", 3, null], ["/a"]],
    ["something else", { path: "/a" }, []],
  ])("selectPaths answers %s as %j", async (_name, answer, expected) => {
    bridge.respond("shell:open_file_dialog", () => answer);
    await expect(selectPaths(false, "Choose Files")).resolves.toEqual(expected);
  });

  it.each([
    ["files", false, "Choose Files"],
    ["folders", true, "Choose Folders"],
  ])("asks for several %s under its title, without filters", async (_name, directory, title) => {
    bridge.respond("shell:open_file_dialog", () => null);
    await selectPaths(directory, title);
    expect(bridge.invoke).toHaveBeenCalledWith("shell:open_file_dialog", { multiple: true, directory, title });
  });
});

describe("checksum-list commands", () => {
  it.each([
    ["readChecksumList", () => readChecksumList("\u0000L3Q="), "read_checksum_list", { listPath: "\u0000L3Q=" }],
    ["findExpectedHash", () => findExpectedHash("/data/a.iso"), "find_expected_hash", { filePath: "/data/a.iso" }],
    ["cancelChecksumList", () => cancelChecksumList(4), "cancel_checksum_list", { calcId: 4 }],
    ["cancelChecksumList", () => cancelChecksumList(), "cancel_checksum_list", { calcId: null }],
    [
      "checksumListRows",
      () => checksumListRows(3, { first: 40, count: 120, nameFilter: "iso", onlyProblems: true, ignoreMissing: false }),
      "checksum_list_rows",
      { listId: 3, first: 40, count: 120, nameFilter: "iso", onlyProblems: true, ignoreMissing: false },
    ],
    ["closeChecksumList", () => closeChecksumList(), "close_checksum_list", undefined],
  ])("%s sends %s with its arguments", async (_name, call, command, args) => {
    bridge.respond(command, () => null);
    await call();
    expect(bridge.invoke).toHaveBeenCalledWith(command, args);
  });

  it("gives the verification and the creation each a channel of their own", async () => {
    bridge.respond("verify_checksum_list", () => new Promise(() => {}));
    bridge.respond("create_checksum_list", () => new Promise(() => {}));
    const onVerify = vi.fn();
    const onCreate = vi.fn();
    void verifyChecksumList("/data/SHA256SUMS", 3, onVerify);
    void createChecksumList(["/data/a", "/data/b"], "sha512", "bsd", 4, onCreate, "Save the Checksum List");
    expect(bridge.callsOf("verify_checksum_list")).toEqual([
      { listPath: "/data/SHA256SUMS", calcId: 3, onProgress: expect.anything() },
    ]);
    expect(bridge.callsOf("create_checksum_list")).toEqual([
      {
        paths: ["/data/a", "/data/b"],
        algorithm: "sha512",
        style: "bsd",
        calcId: 4,
        onProgress: expect.anything(),
        dialogTitle: "Save the Checksum List",
      },
    ]);

    bridge.channelOf("create_checksum_list").onmessage({ filesDone: 1 });
    bridge.channelOf("verify_checksum_list").onmessage({ entriesDone: 2 });
    expect(onVerify.mock.calls).toEqual([[{ entriesDone: 2 }]]);
    expect(onCreate.mock.calls).toEqual([[{ filesDone: 1 }]]);
  });
});

describe("export", () => {
  const originalZone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = originalZone;
    vi.useRealTimers();
  });

  it("refuses a format outside the four codes, compared exactly, without calling the core", async () => {
    await expect(exportHashes("CSV", [], "Save the Results")).rejects.toThrow(new Error("Unsupported export format: CSV"));
    expect(bridge.invoke).not.toHaveBeenCalled();
  });

  // 7 March 2026 local time while the UTC date is the 6th (Auckland, morning) or the 8th (Los Angeles, night).
  it.each([
    ["Pacific/Auckland", 8, 30],
    ["America/Los_Angeles", 23, 30],
  ])("names the file from the local date in %s", async (zone, hour, minute) => {
    process.env.TZ = zone;
    const now = new Date(2026, 2, 7, hour, minute);
    expect(now.toISOString().slice(0, 10)).not.toBe("2026-03-07");
    vi.useFakeTimers({ now, toFake: ["Date"] });
    bridge.respond("export_hashes", () => true);
    const hashes = [{ type: "SHA-256", hash: "ab" }];
    await expect(exportHashes("json", hashes, "Save the Results")).resolves.toBe(true);
    expect(bridge.invoke).toHaveBeenCalledWith("export_hashes", {
      format: "json",
      defaultFileName: "Tarnwick-Export-2026-03-07.json",
      hashes,
      dialogTitle: "Save the Results",
    });
  });

  it("exports a verification report of the list the core holds with the name it is given, refusing a format outside the four codes", async () => {
    bridge.respond("export_verification_report", () => false);
    const report = {
      list: "/data/SHA256SUMS",
      listId: 7,
      algorithms: ["SHA-256"],
      date: "2026-03-07T08:30:00+13:00",
      ignoreMissing: true,
      uppercaseHashes: false,
    };
    const title = "Save the Verification Report";
    await expect(exportVerificationReport("txt", "SHA256SUMS-report-2026-03-07.txt", report, title)).resolves.toBe(false);
    expect(bridge.invoke).toHaveBeenCalledWith("export_verification_report", {
      format: "txt",
      defaultFileName: "SHA256SUMS-report-2026-03-07.txt",
      report,
      dialogTitle: title,
    });
    await expect(exportVerificationReport("pdf", "x", report, title)).rejects.toThrow(
      new Error("Unsupported export format: pdf"),
    );
    expect(bridge.invoke).toHaveBeenCalledTimes(1);
  });

  it("pads month and day to two digits", () => {
    expect(defaultExportFileName("csv", new Date(2027, 11, 25))).toBe("Tarnwick-Export-2027-12-25.csv");
    expect(defaultExportFileName("txt", new Date(2026, 0, 1))).toBe("Tarnwick-Export-2026-01-01.txt");
  });
});

describe("commands", () => {
  it.each([
    ["cancelFileHash", () => cancelFileHash(), "cancel_file_hash", null],
    ["cancelFileHash", () => cancelFileHash(7), "cancel_file_hash", 7],
    ["cancelTextHash", () => cancelTextHash(), "cancel_text_hash", null],
    ["cancelTextHash", () => cancelTextHash(0), "cancel_text_hash", 0],
  ])("%s sends calcId %j", async (_name, call, command, calcId) => {
    bridge.respond(command, () => null);
    await call();
    expect(bridge.invoke).toHaveBeenCalledWith(command, { calcId });
  });

  it("passes the core's error text through unchanged", async () => {
    bridge.respond("calculate_file_hash", () => Promise.reject("Failed to open file: Permission denied"));
    await expect(calculateFileHash("/root/x", OPTIONS, undefined, 1)).rejects.toBe(
      "Failed to open file: Permission denied",
    );
  });

  it("gives each file calculation its own progress channel", async () => {
    bridge.respond("calculate_file_hash", () => new Promise(() => {}));
    const first = vi.fn();
    const second = vi.fn();
    void calculateFileHash("/a", OPTIONS, first, 1);
    void calculateFileHash("/b", OPTIONS, second, 2);
    const [channelA, channelB] = [bridge.progressChannel(0), bridge.progressChannel(1)];
    expect(channelA.id).not.toBe(channelB.id);
    expect(bridge.invoke.mock.calls[0][1]).toMatchObject({ filePath: "/a", options: OPTIONS, calcId: 1 });

    channelB.onmessage({ bytesProcessed: 5, totalBytes: 10, percentage: 50 });
    channelA.onmessage({ bytesProcessed: 1, totalBytes: 4, percentage: 25 });
    expect(first.mock.calls).toEqual([[{ bytesProcessed: 1, totalBytes: 4, percentage: 25 }]]);
    expect(second.mock.calls).toEqual([[{ bytesProcessed: 5, totalBytes: 10, percentage: 50 }]]);
  });

  it("drops progress when the caller gave no callback", async () => {
    bridge.respond("calculate_file_hash", () => new Promise(() => {}));
    void calculateFileHash("/a", OPTIONS, undefined, 1);
    expect(() => bridge.progressChannel(0).onmessage({ bytesProcessed: 0, totalBytes: 0, percentage: 0 })).not.toThrow();
  });
});

describe("shell facilities", () => {
  it("reads the platform and architecture from the facts placed in the page", async () => {
    await expect(getPlatform()).resolves.toBe("linux");
    await expect(getArch()).resolves.toBe("x86_64");
  });

  it("subscribes to the four drag-and-drop events and removes all four at once", async () => {
    const handler = vi.fn();
    const unsubscribe = await subscribeDragDrop(handler);
    expect(bridge.listenerCount()).toBe(4);
    bridge.emit({ type: "drop", paths: ["/x"] });
    expect(handler).toHaveBeenCalledWith({ type: "drop", paths: ["/x"] });
    unsubscribe();
    expect(bridge.listenerCount()).toBe(0);
  });

  it("leaves no listener behind when subscribing fails part-way", async () => {
    const listen = bridge.listen.bind(bridge);
    bridge.listen = (type, listener) => {
      if (type === "drop") throw new Error("no drop target");
      listen(type, listener);
    };
    await expect(subscribeDragDrop(vi.fn())).rejects.toThrow("no drop target");
    expect(bridge.listenerCount()).toBe(0);
  });
});

it.each([
  ["a core error string", "Selected path is a directory, not a file", "Selected path is a directory, not a file"],
  ["an error object", new TypeError("x is not a function"), "TypeError: x is not a function"],
  ["anything else", 42, "42"],
])("errorText turns %s into display text", (_name, failure, expected) => {
  expect(errorText(failure)).toBe(expected);
});

describe("signature commands", () => {
  const PIN = "843938DF228D22F7B3742BC0D94AA3F0EFE21092";

  it.each([
    ["no pins and no key file, as before", { pinned: [] }, {}],
    ["the pins", { pinned: [PIN] }, { pinned: [PIN] }],
    ["a key file", { pinned: [], keyPath: "/k/minisign.pub" }, { keyPath: "/k/minisign.pub" }],
    ["both", { pinned: [PIN], keyPath: "/k/minisign.pub" }, { pinned: [PIN], keyPath: "/k/minisign.pub" }],
    ["no key file given as null", { pinned: [], keyPath: null }, {}],
  ])("pass %s to each check of a signature", async (_name, keys, args) => {
    for (const command of ["read_checksum_list", "verify_checksum_list", "check_signature"]) bridge.respond(command, () => null);
    await readChecksumList("/data/SHA256SUMS", keys);
    await verifyChecksumList("/data/SHA256SUMS", 5, vi.fn(), keys);
    await expect(checkSignature("/data/a.iso", keys)).resolves.toBeNull();
    expect(bridge.callsOf("read_checksum_list")).toEqual([{ listPath: "/data/SHA256SUMS", ...args }]);
    expect(bridge.callsOf("verify_checksum_list")).toEqual([
      { listPath: "/data/SHA256SUMS", calcId: 5, onProgress: expect.anything(), ...args },
    ]);
    expect(bridge.callsOf("check_signature")).toEqual([{ path: "/data/a.iso", ...args }]);
  });

  it("read a key file, and import only the keys named", async () => {
    bridge.respond("read_signing_key", () => ({ keys: [] }));
    bridge.respond("import_signing_key", () => ({ imported: 1 }));
    await expect(readSigningKey("/k/ubuntu.asc")).resolves.toEqual({ keys: [] });
    await expect(importSigningKey("/k/ubuntu.asc", [PIN])).resolves.toEqual({ imported: 1 });
    expect(bridge.callsOf("read_signing_key")).toEqual([{ keyPath: "/k/ubuntu.asc" }]);
    expect(bridge.callsOf("import_signing_key")).toEqual([{ keyPath: "/k/ubuntu.asc", fingerprints: [PIN] }]);
  });
});
