import { Button, Checkbox, Group, Textarea, Tooltip } from "@mantine/core";
import { useMemo, useRef } from "react";
import {
  clipboardFailureText,
  copyFieldSelection,
  CopyPasteMenu,
  insertAtSelection,
  readClipboardText,
} from "../../clipboard";
import { quickVerifyKeys } from "../../compare";
import { BusyIndicator } from "../../components/BusyIndicator";
import { HashPageLayout } from "../../components/HashPageLayout";
import { textToHash, useHashActions, useHashAlgorithms, useHashText } from "../../hash";
import { useFocusWhenLost, useIsShown, useLatest } from "../../hooks";
import { ariaKeyShortcuts, SHORTCUTS, useShortcut, withShortcut } from "../../keyboard";
import { ExportButton } from "../../results";
import { useSettings } from "../../settings";
import { TextBytes } from "./TextBytes";
import { useGrowingRows } from "./useGrowingRows";

const MIN_ROWS = 3;
const MAX_ROWS = 6;

/**
 * Hashes typed or pasted text. Everything it shows lives in the text workflow of the hash store, so text, results
 * and compare text are still there when the user comes back. Under the text area it tells how many UTF-8 bytes are
 * hashed and which line ends they hold: those of the text as typed, or all CR LF while the setting asks for that.
 * The setting's check box sits there too, bound to the same stored setting as the one on the Settings page; turning
 * it either way drops the results, which were those of the other text. Ctrl+Enter calculates, from the text field too.
 */
export function TextHashPage() {
  const { t, quickVerify: quickVerifyOn, crlfLineEnds, setCrlfLineEnds } = useSettings();
  const { algorithms, hasEnabledAlgorithms } = useHashAlgorithms();
  const { text, runTextCalculation } = useHashText();
  const { setTextInput, setTextComparing, setTextCompareHash, setTextError, clearText } = useHashActions();
  const { input, hashes, quickVerify, comparing, compareHash, loading, error } = text;
  // The web platform turns every line end typed or pasted into the field into LF, so the input holds LF alone; the
  // line under the field still reads whatever the hashed text holds.
  const hashedText = useMemo(() => textToHash(input, crlfLineEnds), [input, crlfLineEnds]);
  const calculate = () => runTextCalculation(quickVerifyKeys(quickVerifyOn, comparing, compareHash, algorithms));

  const area = useRef<HTMLTextAreaElement>(null);
  useGrowingRows(area, input, MIN_ROWS, MAX_ROWS);
  const isShown = useIsShown();
  // Read by clipboard answers, which may arrive after a calculation has started.
  const loadingNow = useLatest(loading);

  const reportFailure = (failure: unknown) => {
    if (isShown()) setTextError(clipboardFailureText(failure, t));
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

  const calculateButton = useRef<HTMLButtonElement>(null);
  // Calculate comes back in the place of the spinner when the calculation ends.
  useFocusWhenLost(calculateButton, !loading);
  useShortcut(SHORTCUTS.calculate, () => void calculate(), hasEnabledAlgorithms && !loading);

  // Clear goes away with what it cleared: the keyboard goes on from the text field.
  const clear = () => {
    clearText();
    area.current?.focus();
  };

  return (
    <HashPageLayout
      title={t.text}
      subtitle={t.textSubtitle}
      error={error}
      onError={setTextError}
      input={
        <>
          <CopyPasteMenu onCopy={input === "" ? undefined : copy} onPaste={loading ? undefined : paste}>
            <Textarea
              ref={area}
              aria-label={t.yourTextHere}
              placeholder={t.yourTextHere}
              value={input}
              disabled={loading}
              onChange={(event) => setTextInput(event.currentTarget.value)}
              inputWrapperOrder={["label", "input", "description", "error"]}
              descriptionProps={{ component: "div" }}
              description={<TextBytes text={hashedText} />}
            />
          </CopyPasteMenu>
          <Checkbox
            label={t.crlfLineEnds}
            checked={crlfLineEnds}
            disabled={loading}
            onChange={(event) => setCrlfLineEnds(event.currentTarget.checked)}
          />
        </>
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
              <Button variant="default" onClick={clear}>
                {t.clear}
              </Button>
            )}
            {hashes !== null && <ExportButton hashes={hashes} onError={setTextError} />}
          </Group>
          {loading ? (
            <BusyIndicator label={t.calculationProgress} size="sm" />
          ) : (
            <Tooltip label={withShortcut(t.calculate, SHORTCUTS.calculate, t)}>
              <Button
                ref={calculateButton}
                disabled={!hasEnabledAlgorithms}
                aria-keyshortcuts={ariaKeyShortcuts(SHORTCUTS.calculate)}
                onClick={() => void calculate()}
              >
                {t.calculate}
              </Button>
            </Tooltip>
          )}
        </Group>
      }
      hashes={hashes}
      stats={null}
      quickVerify={quickVerify}
    />
  );
}
