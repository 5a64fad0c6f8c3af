import { describe, expect, it } from "vitest";
import { ENGLISH_MESSAGES, type Messages } from "../i18n";
import de from "../locales/de.json";
import ja from "../locales/ja.json";
import { callFailure } from "../test-utils";
import { errorText, isCallFailure } from "./errorText";

const missing = callFailure("Failed to open file: No such file or directory", "file_open_failed", {
  reason: "No such file or directory",
  errno: "ENOENT",
});

describe("errorText", () => {
  it.each([
    ["a core error string", "Selected path is a directory, not a file", "Selected path is a directory, not a file"],
    ["a call's failure", missing, "Failed to open file: No such file or directory"],
    ["a call's failure without a code", callFailure("Command x not found"), "Command x not found"],
    ["an error object", new TypeError("x is not a function"), "TypeError: x is not a function"],
    ["anything else", 42, "42"],
  ])("turns %s into the English display text", (_name, failure, expected) => {
    expect(errorText(failure)).toBe(expected);
    expect(errorText(failure, ENGLISH_MESSAGES)).toBe(expected);
  });

  it("says an engine error in the table's language, the system's reason too when the table knows its errno", () => {
    expect(errorText(missing, ja as Messages)).toBe(
      "ファイルを開けませんでした：そのようなファイルやディレクトリはありません",
    );
    expect(errorText(missing, de as Messages)).toBe(
      "Die Datei konnte nicht geöffnet werden: Datei oder Verzeichnis nicht gefunden",
    );
    const signature = callFailure("This is a signature of SHA256SUMS; open the list itself", "list_is_signature", {
      name: "SHA256SUMS",
    });
    expect(errorText(signature, ja as Messages)).toBe("これは SHA256SUMS の署名です。リスト本体を開いてください");
    const tooLarge = callFailure("Checksum list is larger than 64 MB", "list_too_large", { megabytes: "64" });
    expect(errorText(tooLarge, de as Messages)).toBe("Die Prüfsummenliste ist größer als 64 MB");
  });

  it("keeps the system's words for an errno the table does not know, and for a reason without one", () => {
    const overflow = callFailure(
      "Failed to read file metadata: Value too large for defined data type",
      "file_metadata_failed",
      { reason: "Value too large for defined data type", errno: "EOVERFLOW" },
    );
    expect(errorText(overflow, ja as Messages)).toBe(
      "ファイルの情報を読み取れませんでした：Value too large for defined data type",
    );
    const lost = callFailure("Failed to read file: std::bad_alloc", "file_read_failed", { reason: "std::bad_alloc" });
    expect(errorText(lost, de as Messages)).toBe("Die Datei konnte nicht gelesen werden: std::bad_alloc");
  });

  it("keeps the English text of a code the table does not know or whose values did not come", () => {
    const later = callFailure("Failed to frobnicate: it broke", "frobnicate_failed", { reason: "it broke" });
    expect(errorText(later, ja as Messages)).toBe("Failed to frobnicate: it broke");
    const short = callFailure("Failed to open file: gone", "file_open_failed", {});
    expect(errorText(short, ja as Messages)).toBe("Failed to open file: gone");
    const prototypeName = callFailure("Odd", "__proto__", {});
    expect(errorText(prototypeName, ja as Messages)).toBe("Odd");
  });

  it("puts a value in as it is, never reading it for placeholders", () => {
    const odd = callFailure("This is a signature of {reason} $&; open the list itself", "list_is_signature", {
      name: "{reason} $&",
    });
    expect(errorText(odd, de as Messages)).toBe("Dies ist eine Signatur von {reason} $&; öffnen Sie die Liste selbst");
  });
});

it("tells the bridge's failures from other errors and strings", () => {
  expect(isCallFailure(missing)).toBe(true);
  expect(String(missing)).toBe("Failed to open file: No such file or directory");
  expect(isCallFailure(new Error("Failed to open file"))).toBe(false);
  expect(isCallFailure("Failed to open file")).toBe(false);
});
