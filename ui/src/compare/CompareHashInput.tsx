import { Text, TextInput } from "@mantine/core";
import { useMergedRef } from "@mantine/hooks";
import { useMemo, useRef } from "react";
import {
  clipboardFailureText,
  copyFieldSelection,
  CopyPasteMenu,
  insertAtSelection,
  readClipboardText,
} from "../clipboard";
import { useHashAlgorithms } from "../hash";
import { useIsShown } from "../hooks";
import { useLocale } from "../settings";
import { analyseCompareHash } from "./compareHash";
import { useCompareTarget } from "./compareTarget";
import { fillMessage } from "../i18n/placeholders";
import { joinAlgorithmLabels } from "./hintText";
import { otherFileHint } from "./otherFile";

export interface CompareHashInputProps {
  /** The compare text as the user typed or pasted it; the field never rewrites it. */
  value: string;
  /** Receives the whole new text after every edit or paste. */
  onChange: (text: string) => void;
  /** Receives the text of a failed copy or paste, while the field is still shown. */
  onError: (text: string) => void;
}

interface Hint {
  text: string;
  colour: "orange" | "dimmed";
}

/**
 * The field for a known hash, with hints under it: whether the text is hexadecimal, which algorithms produce a hash
 * of its length, and whether all of those are switched off, or, for a pasted line for another file, that it is.
 */
export function CompareHashInput({ value, onChange, onError }: CompareHashInputProps) {
  const { locale, t } = useLocale();
  const { algorithms } = useHashAlgorithms();
  const field = useRef<HTMLInputElement>(null);
  const target = useCompareTarget();
  const fieldRef = useMergedRef(field, target.field);
  const isShown = useIsShown();

  const analysis = useMemo(() => analyseCompareHash(value, algorithms), [value, algorithms]);
  const otherFile = otherFileHint(analysis, target.fileName, t);
  const hints: Hint[] = [];
  if (analysis !== null && !analysis.isValidHex) {
    hints.push({ text: t.compareInvalidHex, colour: "orange" });
  } else if (analysis !== null && analysis.candidates.length > 0) {
    const algos = joinAlgorithmLabels(analysis.candidates, locale);
    hints.push({ text: fillMessage(t.compareLengthHint, { len: analysis.length, algos }), colour: "dimmed" });
    // A line for another file cannot match whatever is switched on: that is what to tell.
    if (otherFile !== null) {
      hints.push({ text: otherFile, colour: "orange" });
    } else if (analysis.allCandidatesDisabled) {
      hints.push({ text: fillMessage(t.compareDisabledHint, { x: algos }), colour: "orange" });
    }
  }

  const reportFailure = (failure: unknown) => {
    if (isShown()) onError(clipboardFailureText(failure, t));
  };
  const copy = () => {
    copyFieldSelection(field.current, value).catch(reportFailure);
  };
  const paste = () => {
    readClipboardText().then((text) => {
      const current = field.current;
      if (!isShown() || current === null) return;
      onChange(insertAtSelection(current, current.value, text));
    }, reportFailure);
  };

  return (
    <CopyPasteMenu onCopy={value === "" ? undefined : copy} onPaste={paste}>
      <TextInput
        ref={fieldRef}
        w="100%"
        value={value}
        onChange={(event) => onChange(event.currentTarget.value)}
        placeholder={t.compareHash}
        aria-label={t.compareHash}
        spellCheck={false}
        autoComplete="off"
        // The hints describe the field for assistive technology too; they hold one block per line.
        inputWrapperOrder={["input", "description"]}
        descriptionProps={{ component: "div" }}
        description={
          hints.length === 0
            ? undefined
            : hints.map((hint) => (
                <Text key={hint.text} size="xs" c={hint.colour}>
                  {hint.text}
                </Text>
              ))
        }
      />
    </CopyPasteMenu>
  );
}
