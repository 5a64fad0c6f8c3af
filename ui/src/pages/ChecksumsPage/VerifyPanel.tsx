import { ActionIcon, Button, Checkbox, Group, Stack, Switch, TextInput } from "@mantine/core";
import { IconSearch, IconX } from "@tabler/icons-react";
import { useMemo, useRef, useState } from "react";
import {
  judgedName,
  listFolder,
  reportFileName,
  useChecksumActions,
  useChecksums,
  verificationReport,
} from "../../checksums";
import { exportVerificationReport, selectFile, type FileDialogFilter } from "../../commands/client";
import { errorText } from "../../commands/errorText";
import { displayPath } from "../../commands/paths";
import { BusyIndicator } from "../../components/BusyIndicator";
import { useFocusWhenLost, useShellDialog } from "../../hooks";
import type { Messages } from "../../i18n";
import { ExportButton } from "../../results";
import { useHashDisplay, useLocale, useSettings } from "../../settings";
import { ChecksumErrorDialog } from "./ChecksumErrorDialog";
import { ChecksumProgress } from "./ChecksumProgress";
import { EntryTable } from "./EntryTable";
import { ListDetails } from "./ListDetails";
import { ListSignature } from "./ListSignature";
import { VerifySummary } from "./VerifySummary";

/** The names lists usually have, as the open dialog's first filter; the second shows every file. */
export const LIST_PATTERNS = ["*SUMS", "*.sha256", "*.sha512", "*.sha1", "*.md5", "*.b3", "*.sfv", "CHECKSUM*", "*.txt"];

export function listFilters(t: Messages): FileDialogFilter[] {
  return [
    { name: t.checksumListsFilter, patterns: LIST_PATTERNS },
    { name: t.allFilesFilter, patterns: ["*"] },
  ];
}

/**
 * The Verify tab: choose a list (or drop one on the window), see what it holds, verify it with progress and cancel,
 * then read the verdict and the outcome per entry, problems first, and export the report. It takes the height of
 * the window: the entry table gets what the controls above it leave, and scrolls inside.
 */
export function VerifyPanel() {
  const { t } = useLocale();
  const { ignoreMissingFiles, setIgnoreMissingFiles } = useSettings();
  const { uppercaseHashes } = useHashDisplay();
  const { verify, create } = useChecksums();
  const { openList, verifyList, cancelVerification, clearVerification, setVerifyError } = useChecksumActions();
  const { listPath, list, reading, counts, running, cancelling, progress, active, outcome, error, signature } = verify;
  const [onlyProblems, setOnlyProblems] = useState(false);
  const [nameFilter, setNameFilter] = useState("");
  const openDialog = useShellDialog();
  // The button comes back when the run ends, in the place of Cancel, which may have had the focus.
  const startButton = useRef<HTMLButtonElement>(null);
  useFocusWhenLost(startButton, !running);

  const chooseList = () => {
    if (running) return;
    void openDialog(
      () => selectFile(t.chooseListTitle, listFilters(t)),
      (chosen) => {
        if (chosen !== null) openList(chosen);
      },
      (failure) => setVerifyError({ core: errorText(failure) }),
    );
  };

  // Only a completed verification has a report: a cancelled one would leave entries unverified.
  const endedAt = outcome?.status === "completed" ? outcome.endedAt : null;
  const report = useMemo(
    () =>
      endedAt === null || list === null || listPath === null
        ? null
        : verificationReport({
            listPath: displayPath(listPath),
            listId: list.listId,
            algorithms: list.algorithms,
            endedAt,
            ignoreMissing: ignoreMissingFiles,
            uppercaseHashes,
            signature,
          }),
    [endedAt, list, listPath, ignoreMissingFiles, uppercaseHashes, signature],
  );
  // The core runs one list job at a time: a creation under way would be stopped by a verification.
  const canVerify = list !== null && list.entryCount > 0 && !reading && !create.running;
  const showError = (text: string) => setVerifyError({ core: text });

  return (
    <Stack gap="sm" style={{ flex: 1, minHeight: 0 }}>
      <ChecksumErrorDialog error={error} onClose={() => setVerifyError(null)} />
      <Stack gap="sm" style={{ flexShrink: 0 }}>
        <Group gap="sm" wrap="nowrap">
          <TextInput
            readOnly
            aria-label={t.checksumList}
            placeholder={t.checksumList}
            value={listPath === null ? "" : displayPath(listPath)}
            disabled={running}
            onClick={chooseList}
            style={{ flex: 1 }}
            styles={{ input: { cursor: running ? "default" : "pointer" } }}
            rightSectionPointerEvents="all"
            rightSection={
              listPath !== null &&
              !running && (
                <ActionIcon variant="subtle" color="gray" aria-label={t.clear} onClick={clearVerification}>
                  <IconX size={16} />
                </ActionIcon>
              )
            }
          />
          <Button disabled={running} onClick={chooseList}>
            {t.chooseList}
          </Button>
          {!running && (
            <Button ref={startButton} disabled={!canVerify} onClick={() => void verifyList()}>
              {t.verify}
            </Button>
          )}
          {!running && report !== null && list !== null && endedAt !== null && (
            <ExportButton
              exportAs={(format) =>
                exportVerificationReport(format, reportFileName(list.listName, endedAt, format), report, t.saveReportTitle)
              }
              subject={report}
              onError={showError}
            />
          )}
        </Group>
        {reading && <BusyIndicator label={t.readingList} size="sm" />}
        {list !== null && (
          <ListDetails list={list} unsigned={signature?.kind === "unsigned"} signature={<ListSignature />} />
        )}
        {running ? (
          <ChecksumProgress
            label={t.verificationProgress}
            countTemplate={t.entriesProgress}
            counts={progress && { ...progress, done: progress.entriesDone, total: progress.entriesTotal }}
            cancelling={cancelling}
            onCancel={cancelVerification}
          />
        ) : (
          <VerifySummary
            outcome={outcome}
            ignoreMissing={ignoreMissingFiles}
            judgedName={outcome?.status === "completed" ? (judgedName(outcome.judgedNames, ignoreMissingFiles) ?? "") : ""}
            folder={listPath === null ? "" : listFolder(displayPath(listPath))}
            notAuthentic={signature?.kind === "checked" && signature.check.verdict === "bad"}
          />
        )}
        {list !== null && list.entryCount > 0 && (
          <Group gap="lg" wrap="wrap" style={{ rowGap: "var(--mantine-spacing-xs)" }}>
            <TextInput
              aria-label={t.filterByName}
              placeholder={t.filterByName}
              leftSection={<IconSearch size={16} />}
              value={nameFilter}
              onChange={(event) => setNameFilter(event.currentTarget.value)}
              style={{ flex: "0 1 16rem" }}
            />
            <Checkbox
              label={t.onlyProblems}
              checked={onlyProblems}
              onChange={(event) => setOnlyProblems(event.currentTarget.checked)}
            />
            <Switch
              label={t.ignoreMissingFiles}
              checked={ignoreMissingFiles}
              onChange={(event) => setIgnoreMissingFiles(event.currentTarget.checked)}
            />
          </Group>
        )}
      </Stack>
      {list !== null && (
        <EntryTable
          listId={list.listId}
          counts={counts}
          running={running}
          active={active}
          onlyProblems={onlyProblems}
          nameFilter={nameFilter}
          ignoreMissing={ignoreMissingFiles}
          onError={showError}
        />
      )}
    </Stack>
  );
}
