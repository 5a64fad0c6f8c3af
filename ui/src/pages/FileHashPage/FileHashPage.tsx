import { Button, Group, TextInput, Tooltip } from "@mantine/core";
import { useEffect, useMemo, useRef, useState } from "react";
import { selectFile } from "../../commands/client";
import { errorText } from "../../commands/errorText";
import { displayFileName, displayPath } from "../../commands/paths";
import { chosenFileName, CompareTargetContext, quickVerifyKeys } from "../../compare";
import { HashPageLayout } from "../../components/HashPageLayout";
import { useHashActions, useHashAlgorithms, useHashFile } from "../../hash";
import { useFocusWhenLost, useLatest, useShellDialog } from "../../hooks";
import { ariaKeyShortcuts, SHORTCUTS, useShortcut, withShortcut } from "../../keyboard";
import { ExportButton, VirusTotalButton } from "../../results";
import { useSettings } from "../../settings";
import { CalculationProgress } from "./CalculationProgress";
import { ExpectedHashOffer } from "./ExpectedHashOffer";
import { SignatureOffer } from "./SignatureOffer";
import { useFileSignature } from "./useFileSignature";

/**
 * The page at "/" and "/file": choose a file, optionally paste a hash to compare, calculate with progress and
 * cancel, then work with the results. The workflow's state lives in the hash store, so it is all still there when
 * the user comes back; the page keeps only whether its file dialog is open, the latest `loading` and whether it is
 * still shown. Ctrl+O chooses the file and Ctrl+Enter calculates, from anywhere on the page.
 */
export function FileHashPage() {
  const { t, quickVerify: quickVerifyOn } = useSettings();
  const { algorithms, hasEnabledAlgorithms } = useHashAlgorithms();
  const { file, runFileCalculation } = useHashFile();
  const { setFilePath, setFileComparing, setFileCompareHash, setFileError, clearFile, cancelFileCalculation } =
    useHashActions();
  const { path, hashes, stats, quickVerify, expected, comparing, compareHash, loading, cancelling, error, errorPath } =
    file;

  const signature = useFileSignature(path);

  const openDialog = useShellDialog();
  // A dialog answer is applied only if no calculation is under way when it arrives, not when the dialog was opened.
  const latestLoading = useLatest(loading);

  const chooseFile = () => {
    if (latestLoading.current) return;
    void openDialog(
      () => selectFile(t.selectFileTitle),
      (chosen) => {
        if (chosen !== null && !latestLoading.current) setFilePath(chosen);
      },
      (failure) => setFileError(errorText(failure)),
    );
  };

  const calculate = () => {
    void runFileCalculation(quickVerifyKeys(quickVerifyOn, comparing, compareHash, algorithms));
  };

  const calculateButton = useRef<HTMLButtonElement>(null);
  const compareField = useRef<HTMLInputElement>(null);
  const compareTarget = useMemo(() => ({ fileName: chosenFileName(path), field: compareField }), [path]);
  // Counts the presses of Use, whose button goes away once the compare field holds the expected hash.
  const [expectedTaken, setExpectedTaken] = useState(0);
  const takeExpectedHash = (hash: string) => {
    setFileCompareHash(hash);
    setFileComparing(true);
    setExpectedTaken((count) => count + 1);
  };
  // The next step is to calculate: the focus goes on to Calculate, or to the compare field when Calculate cannot
  // take it (no algorithm is on, or a calculation is under way), but never back to the page's body.
  useEffect(() => {
    if (expectedTaken === 0) return;
    const calculate = calculateButton.current;
    if (calculate !== null && !calculate.disabled) calculate.focus();
    else compareField.current?.focus();
  }, [expectedTaken]);

  const hasResults = hashes !== null && hashes.length > 0;
  const somethingToClear = Boolean(path) || hasResults || (comparing && compareHash !== "");
  const canCalculate = Boolean(path) && hasEnabledAlgorithms;

  const pathField = useRef<HTMLInputElement>(null);
  // Calculate comes back in the place of the progress row when the calculation ends.
  useFocusWhenLost(calculateButton, !loading);
  useShortcut(SHORTCUTS.chooseFile, chooseFile, !loading);
  useShortcut(SHORTCUTS.calculate, calculate, canCalculate && !loading);

  // Clear goes away with what it cleared: the keyboard goes on from the path field.
  const clear = () => {
    clearFile();
    pathField.current?.focus();
  };

  return (
    <CompareTargetContext.Provider value={compareTarget}>
      <HashPageLayout
        title={t.file}
        subtitle={t.fileSubtitle}
        error={error}
        errorDetail={errorPath === null ? undefined : displayFileName(errorPath)}
        onError={setFileError}
        input={
          <Group align="flex-end" gap="sm" wrap="nowrap">
            <TextInput
              ref={pathField}
              readOnly
              aria-label={t.filePath}
              placeholder={t.filePath}
              value={path === null ? "" : displayPath(path)}
              disabled={loading}
              onClick={chooseFile}
              onKeyDown={(event) => {
                if (event.key === "Enter") chooseFile();
              }}
              style={{ flex: 1 }}
              styles={{ input: { cursor: loading ? "default" : "pointer" } }}
            />
            <Tooltip label={withShortcut(t.select, SHORTCUTS.chooseFile, t)}>
              <Button
                disabled={loading}
                aria-keyshortcuts={ariaKeyShortcuts(SHORTCUTS.chooseFile)}
                onClick={chooseFile}
              >
                {t.select}
              </Button>
            </Tooltip>
          </Group>
        }
        comparing={comparing}
        compareHash={compareHash}
        onComparingChange={setFileComparing}
        onCompareHashChange={setFileCompareHash}
        belowCompare={
          <>
            <ExpectedHashOffer
              expected={expected}
              compareHash={compareHash}
              comparing={comparing}
              onUse={takeExpectedHash}
            />
            <SignatureOffer signature={signature} onError={setFileError} />
          </>
        }
        hasEnabledAlgorithms={hasEnabledAlgorithms}
        actions={
          loading ? (
            <CalculationProgress cancelling={cancelling} onCancel={cancelFileCalculation} cancelLabel={t.cancel} />
          ) : (
            <Group justify="space-between">
              <Group gap="xs">
                {somethingToClear && (
                  <Button variant="default" onClick={clear}>
                    {t.clear}
                  </Button>
                )}
                {hasResults && (
                  <>
                    <VirusTotalButton hashes={hashes} onError={setFileError} />
                    <ExportButton hashes={hashes} onError={setFileError} />
                  </>
                )}
              </Group>
              <Tooltip label={withShortcut(t.calculate, SHORTCUTS.calculate, t)}>
                <Button
                  ref={calculateButton}
                  disabled={!canCalculate}
                  aria-keyshortcuts={ariaKeyShortcuts(SHORTCUTS.calculate)}
                  onClick={calculate}
                >
                  {t.calculate}
                </Button>
              </Tooltip>
            </Group>
          )
        }
        hashes={hashes}
        stats={stats}
        quickVerify={quickVerify}
      />
    </CompareTargetContext.Provider>
  );
}
