import { Button, Group, Loader, Textarea } from "@mantine/core";
import { useRef } from "react";
import { copyFieldSelection, CopyPasteMenu, insertAtSelection, readClipboardText } from "../../clipboard";
import { errorText } from "../../commands/errorText";
import { quickVerifyKeys } from "../../compare";
import { HashPageLayout } from "../../components/HashPageLayout";
import { useHashActions, useHashAlgorithms, useHashText } from "../../hash";
import { useIsShown, useLatest } from "../../hooks";
import { ExportButton } from "../../results";
import { useSettings } from "../../settings";
import { useGrowingRows } from "./useGrowingRows";

const MIN_ROWS = 3;
const MAX_ROWS = 6;

/**
 * Hashes typed or pasted text. Everything it shows lives in the text workflow of the hash store, so text, results
 * and compare text are still there when the user comes back.
 */
export function TextHashPage() {
  const { t, quickVerify: quickVerifyOn } = useSettings();
  const { algorithms, hasEnabledAlgorithms } = useHashAlgorithms();
  const { text, runTextCalculation } = useHashText();
  const { setTextInput, setTextComparing, setTextCompareHash, setTextError, clearText } = useHashActions();
  const { input, hashes, quickVerify, comparing, compareHash, loading, error } = text;

  const area = useRef<HTMLTextAreaElement>(null);
  useGrowingRows(area, input, MIN_ROWS, MAX_ROWS);
  const isShown = useIsShown();
  // Read by clipboard answers, which may arrive after a calculation has started.
  const loadingNow = useLatest(loading);

  const reportFailure = (failure: unknown) => {
    if (isShown()) setTextError(errorText(failure));
  };

  const copy = () => {
    copyFieldSelection(area.current, area.current?.value ?? input).catch(reportFailure);
  };

  // The text area is disabled during a calculation; a paste must not slip in behind it either.
  const paste = () => {
    if (loadingNow.current) return;
    readClipboardText().then((clipboardText) => {
      if (!isShown() || loadingNow.current) return;
      const field = area.current;
      setTextInput(insertAtSelection(field, field?.value ?? input, clipboardText));
    }, reportFailure);
  };

  const somethingToClear = input !== "" || hashes !== null || (comparing && compareHash !== "");

  return (
    <HashPageLayout
      title={t.text}
      subtitle={t.textSubtitle}
      error={error}
      onError={setTextError}
      input={
        <CopyPasteMenu onCopy={input === "" ? undefined : copy} onPaste={loading ? undefined : paste}>
          <Textarea
            ref={area}
            aria-label={t.yourTextHere}
            placeholder={t.yourTextHere}
            value={input}
            disabled={loading}
            onChange={(event) => setTextInput(event.currentTarget.value)}
          />
        </CopyPasteMenu>
      }
      comparing={comparing}
      compareHash={compareHash}
      onComparingChange={setTextComparing}
      onCompareHashChange={setTextCompareHash}
      hasEnabledAlgorithms={hasEnabledAlgorithms}
      actions={
        <Group justify="space-between">
          <Group gap="xs">
            {somethingToClear && !loading && (
              <Button variant="default" onClick={clearText}>
                {t.clear}
              </Button>
            )}
            {hashes !== null && <ExportButton hashes={hashes} onError={setTextError} />}
          </Group>
          {loading ? (
            <Loader size="sm" />
          ) : (
            <Button
              disabled={!hasEnabledAlgorithms}
              onClick={() => void runTextCalculation(quickVerifyKeys(quickVerifyOn, comparing, compareHash, algorithms))}
            >
              {t.calculate}
            </Button>
          )}
        </Group>
      }
      hashes={hashes}
      stats={null}
      quickVerify={quickVerify}
    />
  );
}
