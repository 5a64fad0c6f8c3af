import { act, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import de from "../locales/de.json";
import ja from "../locales/ja.json";
import { SettingsProvider, useLocale, useSettingsActions } from "../settings";
import { defaultAlgorithms } from "../settings/algorithms";
import { callFailure, deferred, installFakeBridge, removeBridge, type FakeBridge } from "../test-utils";
import { useHashActions, useHashAlgorithms, useHashFile, useHashProgress, useHashText } from "./contexts";
import { HashProvider } from "./HashProvider";
import { INITIAL_FILE_STATE } from "./state";

const HASHES = [{ type: "SHA-256", hash: "e3b0" }];
const COMPLETED = { status: "completed", hashes: HASHES, totalBytes: 10, elapsedMs: 2 };

let bridge: FakeBridge;
let fileAnswers: ReturnType<typeof deferred>[];
let textAnswers: ReturnType<typeof deferred>[];

beforeEach(() => {
  bridge = installFakeBridge();
  fileAnswers = [];
  textAnswers = [];
  bridge.respond("calculate_file_hash", () => {
    const answer = deferred();
    fileAnswers.push(answer);
    return answer.promise;
  });
  bridge.respond("calculate_text_hash", () => {
    const answer = deferred();
    textAnswers.push(answer);
    return answer.promise;
  });
  bridge.respond("cancel_file_hash", () => null);
  bridge.respond("cancel_text_hash", () => null);
});

afterEach(() => {
  removeBridge();
});

// The store as the program nests it, inside the settings store.
function renderStore() {
  const wrapper = ({ children }: { children: ReactNode }) => (
    <SettingsProvider>
      <HashProvider>{children}</HashProvider>
    </SettingsProvider>
  );
  return renderHook(
    () => ({
      settings: useSettingsActions(),
      locale: useLocale(),
      actions: useHashActions(),
      algorithms: useHashAlgorithms(),
      file: useHashFile(),
      progress: useHashProgress(),
      text: useHashText(),
    }),
    { wrapper },
  );
}

type Store = ReturnType<typeof renderStore>["result"];

function calls(command: string) {
  return bridge.invoke.mock.calls.filter(([name]) => name === command).map(([, args]) => args);
}

/** Starts a file calculation without waiting for its answer; the returned promise ends when it is handled. */
function startFile(result: Store): Promise<void> {
  let run!: Promise<void>;
  act(() => {
    run = result.current.file.runFileCalculation();
  });
  return run;
}

async function answerFile(index: number, settle: (answer: ReturnType<typeof deferred>) => void, run: Promise<void>) {
  await act(async () => {
    settle(fileAnswers[index]);
    await run;
  });
}

describe("file calculation", () => {
  // Choosing the path aborts (an idle abort still moves the sequence on), so the first file calculation is id 2.
  it("sends the path, the toggles and id 2, ignores a second run meanwhile, and takes the answer", async () => {
    const { result } = renderStore();
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    const run = startFile(result);
    expect(result.current.file.file).toMatchObject({ loading: true, cancelling: false, hashes: null });
    expect(result.current.progress).toEqual({ bytesProcessed: 0, totalBytes: 0, percentage: 0 });
    await act(() => result.current.file.runFileCalculation());
    expect(calls("calculate_file_hash")).toEqual([
      { filePath: "/data/a.iso", options: defaultAlgorithms(), calcId: 2, onProgress: expect.anything() },
    ]);

    await answerFile(0, (answer) => answer.resolve(COMPLETED), run);
    expect(result.current.file.file).toMatchObject({
      hashes: HASHES,
      stats: { totalBytes: 10, elapsedMs: 2 },
      loading: false,
      error: null,
    });
    expect(result.current.progress).toBeNull();
  });

  it("does nothing without a path or without an enabled algorithm", async () => {
    const { result } = renderStore();
    await act(() => result.current.file.runFileCalculation());
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    act(() => {
      for (const key of Object.keys(defaultAlgorithms())) {
        result.current.actions.setAlgorithmEnabled(key as keyof ReturnType<typeof defaultAlgorithms>, false);
      }
    });
    expect(result.current.algorithms.hasEnabledAlgorithms).toBe(false);
    await act(() => result.current.file.runFileCalculation());
    expect(calls("calculate_file_hash")).toHaveLength(0);
  });

  it("abandons the running calculation when the path changes: cancel sent, answer and progress dropped", async () => {
    const { result } = renderStore();
    // A compare text entered before any file was chosen waits for its file: it stays through every choice.
    act(() => result.current.actions.setFileCompareHash("e3b0"));
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    const run = startFile(result);
    const channel = bridge.progressChannel(0);
    act(() => channel.onmessage({ bytesProcessed: 5, totalBytes: 10, percentage: 50 }));
    expect(result.current.progress).toEqual({ bytesProcessed: 5, totalBytes: 10, percentage: 50 });

    act(() => result.current.actions.setFilePath("/data/b.iso"));
    expect(calls("cancel_file_hash")).toEqual([{ calcId: 2 }]);
    expect(result.current.file.file).toMatchObject({ path: "/data/b.iso", loading: false, compareHash: "e3b0" });
    expect(result.current.progress).toBeNull();

    act(() => channel.onmessage({ bytesProcessed: 9, totalBytes: 10, percentage: 90 }));
    await answerFile(0, (answer) => answer.resolve(COMPLETED), run);
    expect(result.current.progress).toBeNull();
    expect(result.current.file.file).toMatchObject({ hashes: null, stats: null, loading: false });

    void startFile(result);
    expect(calls("calculate_file_hash")[1]).toMatchObject({ filePath: "/data/b.iso", calcId: 4 });
  });

  it("drops a stale failure as well", async () => {
    const { result } = renderStore();
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    const run = startFile(result);
    act(() => result.current.actions.clearFile());
    await answerFile(0, (answer) => answer.reject("Failed to open file: gone"), run);
    expect(result.current.file.file).toEqual(INITIAL_FILE_STATE);
  });

  it("setting the same path again also clears the results", async () => {
    const { result } = renderStore();
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    await answerFile(0, (answer) => answer.resolve(COMPLETED), startFile(result));
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    expect(result.current.file.file).toMatchObject({ hashes: null, stats: null });
    expect(calls("cancel_file_hash")).toHaveLength(0);
  });

  it.each([
    ["a cancelled answer", { status: "cancelled" }, { hashes: null, stats: null, error: null }],
    ["an empty list", { ...COMPLETED, hashes: [] }, { hashes: null, stats: null, error: null }],
    ["missing statistics", { status: "completed", hashes: HASHES }, { hashes: HASHES, stats: null, error: null }],
  ])("handles %s", async (_name, answer, expected) => {
    const { result } = renderStore();
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    await answerFile(0, (pending) => pending.resolve(answer), startFile(result));
    expect(result.current.file.file).toMatchObject({ ...expected, loading: false, cancelling: false });
  });

  it.each([
    ["the core's error text unchanged", "Selected path is a directory, not a file", "Selected path is a directory, not a file"],
    ["an error object as name and message", new TypeError("bad answer"), "TypeError: bad answer"],
  ])("shows a failure as %s", async (_name, failure, expected) => {
    const { result } = renderStore();
    act(() => result.current.actions.setFilePath("/data"));
    await answerFile(0, (pending) => pending.reject(failure), startFile(result));
    expect(result.current.file.file).toMatchObject({ error: expected, loading: false, stats: null });
    expect(result.current.progress).toBeNull();
    act(() => result.current.actions.setFileError(null));
    expect(result.current.file.file.error).toBeNull();
  });

  it("cancel asks the core with the running id and still takes the answer that ends the calculation", async () => {
    const { result } = renderStore();
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    const run = startFile(result);
    act(() => result.current.actions.cancelFileCalculation());
    expect(calls("cancel_file_hash")).toEqual([{ calcId: 2 }]);
    expect(result.current.file.file).toMatchObject({ loading: true, cancelling: true });
    await answerFile(0, (answer) => answer.resolve(COMPLETED), run);
    expect(result.current.file.file).toMatchObject({ hashes: HASHES, loading: false, cancelling: false });
  });

  it("ignores a failing cancel command", async () => {
    bridge.respond("cancel_file_hash", () => Promise.reject("invalid args"));
    const unhandled = vi.fn();
    process.on("unhandledRejection", unhandled);
    const { result } = renderStore();
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    startFile(result);
    act(() => result.current.actions.cancelFileCalculation());
    act(() => result.current.actions.clearFile());
    await new Promise((resolve) => setTimeout(resolve, 0));
    process.off("unhandledRejection", unhandled);
    expect(unhandled).not.toHaveBeenCalled();
    expect(calls("cancel_file_hash")).toHaveLength(2);
  });

  it("takes a progress message that arrives after its own answer, and starts the next run from zero", async () => {
    const { result } = renderStore();
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    await answerFile(0, (answer) => answer.resolve(COMPLETED), startFile(result));
    act(() => bridge.progressChannel(0).onmessage({ bytesProcessed: 10, totalBytes: 10, percentage: 100 }));
    expect(result.current.progress).toEqual({ bytesProcessed: 10, totalBytes: 10, percentage: 100 });
    void startFile(result);
    expect(result.current.progress).toEqual({ bytesProcessed: 0, totalBytes: 0, percentage: 0 });
  });

  it.each<[string, (actions: Store["current"]["actions"]) => void, string]>([
    ["entered before any file was chosen, stays", (actions) => actions.setFileCompareHash("e3b0"), "e3b0"],
    [
      "entered while another file was chosen, goes with that file",
      (actions) => {
        actions.setFilePath("/data/a.iso");
        actions.setFileCompareHash("e3b0");
      },
      "",
    ],
    [
      "entered before, then edited while another file was chosen, goes with that file",
      (actions) => {
        actions.setFileCompareHash("e3b0");
        actions.setFilePath("/data/a.iso");
        actions.setFileCompareHash("e3b0c4");
      },
      "",
    ],
    [
      "entered while the same file was chosen, stays",
      (actions) => {
        actions.setFilePath("/data/b.iso");
        actions.setFileCompareHash("e3b0");
      },
      "e3b0",
    ],
  ])("choosing /data/b.iso: a compare text %s", (_name, arrange, expected) => {
    const { result } = renderStore();
    act(() => {
      result.current.actions.setFileComparing(true);
      arrange(result.current.actions);
    });
    act(() => result.current.actions.setFilePath("/data/b.iso"));
    expect(result.current.file.file).toMatchObject({ path: "/data/b.iso", compareHash: expected, comparing: true });
  });

  it("clearFile during a calculation turns the compare box off and empties the compare text", () => {
    const { result } = renderStore();
    act(() => {
      result.current.actions.setFilePath("/data/a.iso");
      result.current.actions.setFileComparing(true);
      result.current.actions.setFileCompareHash("e3b0");
    });
    void startFile(result);
    act(() => result.current.actions.clearFile());
    expect(result.current.file.file).toEqual(INITIAL_FILE_STATE);
    expect(calls("cancel_file_hash")).toEqual([{ calcId: 2 }]);
  });
});

describe("text calculation", () => {
  it("hashes the empty text, with ids of its own sequence", async () => {
    const { result } = renderStore();
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    void startFile(result);
    let run!: Promise<void>;
    act(() => {
      run = result.current.text.runTextCalculation();
    });
    expect(calls("calculate_text_hash")).toEqual([{ text: "", options: defaultAlgorithms(), calcId: 1 }]);
    await act(async () => {
      textAnswers[0].resolve(HASHES);
      await run;
    });
    expect(result.current.text.text).toMatchObject({ hashes: HASHES, loading: false });
  });

  it("drops the results on every edit and the answer of an abandoned calculation", async () => {
    const { result } = renderStore();
    act(() => result.current.actions.setTextInput("abc"));
    let run!: Promise<void>;
    act(() => {
      run = result.current.text.runTextCalculation();
    });
    act(() => result.current.actions.setTextInput("abcd"));
    expect(calls("cancel_text_hash")).toEqual([{ calcId: 2 }]);
    expect(result.current.text.text).toMatchObject({ input: "abcd", loading: false, hashes: null });
    await act(async () => {
      textAnswers[0].resolve({ status: "completed", hashes: HASHES });
      await run;
    });
    expect(result.current.text.text.hashes).toBeNull();
  });

  it("shows a failure and leaves a cancelled answer without results", async () => {
    const { result } = renderStore();
    const settle = async (index: number, how: (answer: ReturnType<typeof deferred>) => void) => {
      let run!: Promise<void>;
      act(() => {
        run = result.current.text.runTextCalculation();
      });
      await act(async () => {
        how(textAnswers[index]);
        await run;
      });
    };
    await settle(0, (answer) => answer.reject("Hash task failed: worker stopped"));
    expect(result.current.text.text).toMatchObject({ error: "Hash task failed: worker stopped", loading: false });
    await settle(1, (answer) => answer.resolve({ status: "cancelled" }));
    expect(result.current.text.text).toMatchObject({ hashes: null, error: null, loading: false });
  });
});

describe("the core's errors", () => {
  const gone = callFailure("Failed to open file: No such file or directory", "file_open_failed", {
    reason: "No such file or directory",
    errno: "ENOENT",
  });

  it("are said in the language chosen when they arrive, in English when its words need values not given", async () => {
    const { result } = renderStore();
    act(() => result.current.settings.setLocale("ja"));
    await waitFor(() => expect(result.current.locale.t.fileSubtitle).toBe(ja.fileSubtitle));
    act(() => result.current.actions.setFilePath("/data/gone.iso"));
    let run = startFile(result);
    await answerFile(0, (answer) => answer.reject(gone), run);
    expect(result.current.file.file.error).toBe("ファイルを開けませんでした：そのようなファイルやディレクトリはありません");

    act(() => result.current.settings.setLocale("de"));
    await waitFor(() => expect(result.current.locale.t.fileSubtitle).toBe(de.fileSubtitle));
    run = startFile(result);
    await answerFile(1, (answer) => answer.reject(gone), run);
    expect(result.current.file.file.error).toBe(
      "Die Datei konnte nicht geöffnet werden: Datei oder Verzeichnis nicht gefunden",
    );

    run = startFile(result);
    const short = callFailure("Failed to open file: gone", "file_open_failed", {});
    await answerFile(2, (answer) => answer.reject(short), run);
    expect(result.current.file.file.error).toBe("Failed to open file: gone");
  });
});

describe("the line-end setting", () => {
  async function calculateText(result: Store, answer: unknown = HASHES) {
    let run!: Promise<void>;
    act(() => {
      run = result.current.text.runTextCalculation();
    });
    await act(async () => {
      textAnswers[textAnswers.length - 1].resolve(answer);
      await run;
    });
  }

  it.each([
    ["off hashes the text as typed", null, "one\ntwo\n"],
    ["on hashes every line end as CR LF", "true", "one\r\ntwo\r\n"],
  ])("%s", async (_name, stored, hashed) => {
    if (stored !== null) localStorage.setItem("crlfLineEnds", stored);
    const { result } = renderStore();
    act(() => result.current.actions.setTextInput("one\ntwo\n"));
    await calculateText(result);
    expect(calls("calculate_text_hash")[0]).toMatchObject({ text: hashed });
  });

  it.each([
    ["turned on", null, true],
    ["turned off", "true", false],
  ])("%s, drops the results and abandons the calculation under way", async (_name, stored, turned) => {
    if (stored !== null) localStorage.setItem("crlfLineEnds", stored);
    const { result } = renderStore();
    act(() => result.current.actions.setTextInput("one\ntwo"));
    await calculateText(result);
    expect(result.current.text.text.hashes).toEqual(HASHES);

    let run!: Promise<void>;
    act(() => {
      run = result.current.text.runTextCalculation();
    });
    act(() => result.current.settings.setCrlfLineEnds(turned));
    expect(result.current.text.text).toMatchObject({ input: "one\ntwo", hashes: null, loading: false });
    // Ids 2 and 3: setting the input aborted with nothing running, which moved the sequence on.
    expect(calls("cancel_text_hash")).toEqual([{ calcId: 3 }]);
    // The answer for the text with the other line ends changes nothing.
    await act(async () => {
      textAnswers[1].resolve(HASHES);
      await run;
    });
    expect(result.current.text.text.hashes).toBeNull();
    await calculateText(result, [{ type: "SHA-256", hash: "1234" }]);
    expect(calls("calculate_text_hash")[2]).toMatchObject({ text: turned ? "one\r\ntwo" : "one\ntwo" });
    expect(result.current.text.text.hashes).toEqual([{ type: "SHA-256", hash: "1234" }]);
  });

  it("leaves the file results alone", async () => {
    const { result } = renderStore();
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    await answerFile(0, (answer) => answer.resolve(COMPLETED), startFile(result));
    act(() => result.current.settings.setCrlfLineEnds(true));
    expect(result.current.file.file.hashes).toEqual(HASHES);
  });
});

describe("algorithm toggles", () => {
  it("are stored, change the next calculation's options, and leave shown results alone", async () => {
    const { result } = renderStore();
    act(() => result.current.actions.setFilePath("/data/a.iso"));
    await answerFile(0, (answer) => answer.resolve(COMPLETED), startFile(result));
    act(() => result.current.actions.setAlgorithmEnabled("xxh364", true));
    expect(localStorage.getItem("xxh364")).toBe("true");
    expect(result.current.file.file.hashes).toEqual(HASHES);
    void startFile(result);
    expect(calls("calculate_file_hash")[1]).toMatchObject({ options: { xxh364: true } });

    act(() => result.current.actions.resetAlgorithms());
    expect(result.current.algorithms.algorithms).toEqual(defaultAlgorithms());
    expect(localStorage.getItem("xxh364")).toBe("false");
    expect(localStorage.getItem("sha256")).toBe("true");
  });

  it("leave the operations unchanged", () => {
    const { result } = renderStore();
    const before = result.current.actions;
    act(() => result.current.actions.setAlgorithmEnabled("md5", false));
    act(() => result.current.actions.setFilePath("/x"));
    expect(result.current.actions).toBe(before);
  });
});

describe("views read outside the provider", () => {
  it.each([
    ["useHashActions", useHashActions],
    ["useHashAlgorithms", useHashAlgorithms],
    ["useHashFile", useHashFile],
    ["useHashText", useHashText],
  ])("%s fails with its message", (name, hook) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => renderHook(() => hook())).toThrow(`${name} must be used within HashProvider`);
  });

  it("useHashProgress yields null", () => {
    expect(renderHook(() => useHashProgress()).result.current).toBeNull();
  });
});
