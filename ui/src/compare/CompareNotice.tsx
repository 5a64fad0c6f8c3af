import { Alert, Text } from "@mantine/core";
import { IconCheck, IconX } from "@tabler/icons-react";
import { useLocale } from "../settings";
import type { CompareMatch } from "./compareHash";
import { useCompareTarget } from "./compareTarget";
import { fillMessage } from "../i18n/placeholders";
import { joinAlgorithmLabels, joinLabels } from "./hintText";
import { otherFileHint } from "./otherFile";

export interface CompareNoticeProps {
  /** The match of the compare text against the results shown; nothing is drawn without one. */
  match: CompareMatch | null;
}

/**
 * The outcome of the comparison above the results: which results equal the compare text, or that none does and why
 * one may be missing (a pasted line for another file than the chosen one says that, rather than name algorithms). It is a polite live region that is there, empty, while there is no outcome, so that a screen
 * reader reads the outcome when it appears (after a calculation) and each time it changes (with every edit of the
 * compare text), without interrupting.
 */
export function CompareNotice({ match }: CompareNoticeProps) {
  return (
    <div role="status" aria-live="polite" aria-atomic="true">
      {match !== null && <Outcome match={match} />}
    </div>
  );
}

// The region above is what announces: the notice inside is no live region of its own.
function Outcome({ match }: { match: CompareMatch }) {
  const { locale, t } = useLocale();
  const { fileName } = useCompareTarget();
  if (match.matched) {
    return (
      <Alert role="none" variant="light" color="green" icon={<IconCheck />}>
        <Text size="sm">{fillMessage(t.compareMatch, { x: joinLabels(match.matchedTypes, locale) })}</Text>
      </Alert>
    );
  }
  const reasons: string[] = [];
  const { missingUncalculatedCandidates: uncalculated, missingDisabledCandidates: disabled } = match;
  const otherFile = otherFileHint(match.analysis, fileName, t);
  if (!match.analysis.isValidHex) {
    reasons.push(t.compareInvalidHex);
  } else if (otherFile !== null) {
    reasons.push(otherFile);
  } else {
    if (uncalculated.length > 0) {
      reasons.push(fillMessage(t.compareRecalculateHint, { x: joinAlgorithmLabels(uncalculated, locale) }));
    }
    if (disabled.length > 0) {
      reasons.push(fillMessage(t.compareDisabledHint, { x: joinAlgorithmLabels(disabled, locale) }));
    }
  }
  return (
    <Alert role="none" variant="light" color="red" icon={<IconX />}>
      <Text size="sm" fw={500}>
        {t.compareNoMatch}
      </Text>
      {reasons.map((reason) => (
        <Text key={reason} size="xs">
          {reason}
        </Text>
      ))}
    </Alert>
  );
}
