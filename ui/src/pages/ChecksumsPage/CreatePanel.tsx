import { Alert, Button, Card, Group, Radio, Select, Stack, Text } from "@mantine/core";
import { IconCheck, IconFiles, IconFolderOpen } from "@tabler/icons-react";
import { useRef } from "react";
import { useChecksumActions, useChecksums, type CreateOutcome, type PathNote } from "../../checksums";
import { selectPaths } from "../../commands/client";
import { shownCoreText } from "../../commands/coreText";
import { errorText } from "../../commands/errorText";
import { displayPath } from "../../commands/paths";
import type { AlgorithmKey, ChecksumListStyle } from "../../commands/types";
import { useFocusWhenLost, useShellDialog } from "../../hooks";
import type { Messages } from "../../i18n/messages";
import { fillMessage } from "../../i18n/placeholders";
import { formatCount } from "../../results";
import { ALL_ALGORITHMS, useLocale } from "../../settings";
import { ChecksumErrorDialog } from "./ChecksumErrorDialog";
import { RunRow } from "./RunRow";

const ALGORITHM_OPTIONS = ALL_ALGORITHMS.map(({ key, label }) => ({ value: key, label }));

/** Paths listed in full before the rest is only counted. */
export const LISTED_PATHS = 20;

function isAlgorithmKey(value: string | null): value is AlgorithmKey {
  return ALL_ALGORITHMS.some(({ key }) => key === value);
}

function isStyle(value: string): value is ChecksumListStyle {
  return value === "gnu" || value === "bsd";
}

/** The first paths in full, then how many more there are. */
function PathLines({ lines, colour }: { lines: readonly string[]; colour?: string }) {
  const { locale, t } = useLocale();
  return (
    <>
      {lines.slice(0, LISTED_PATHS).map((line, index) => (
        <Text key={`${index}:${line}`} size="xs" c={colour} truncate title={line}>
          {line}
        </Text>
      ))}
      {lines.length > LISTED_PATHS && (
        <Text size="xs" c="dimmed">
          {fillMessage(t.moreNotShown, { n: formatCount(lines.length - LISTED_PATHS, locale) })}
        </Text>
      )}
    </>
  );
}

function noteLines(t: Messages, notes: readonly PathNote[]): string[] {
  return notes.map(({ path, reason }) =>
    reason === null ? displayPath(path) : `${displayPath(path)}: ${shownCoreText(t, reason)}`,
  );
}

/** A titled group of the paths the creation left out (orange title) or could not read (red title and paths). */
function PathNotes({ notes, template, colour }: { notes: readonly PathNote[]; template: string; colour: string }) {
  const { locale, t } = useLocale();
  if (notes.length === 0) return null;
  const title = fillMessage(template, { n: formatCount(notes.length, locale) });
  return (
    <Stack gap={2} role="group" aria-label={title}>
      <Text size="sm" fw={500} c={colour}>
        {title}
      </Text>
      <PathLines lines={noteLines(t, notes)} colour={colour === "red" ? "red" : undefined} />
    </Stack>
  );
}

function OutcomeNotice({ outcome }: { outcome: CreateOutcome }) {
  const { locale, t } = useLocale();
  if (outcome.status !== "completed") {
    return (
      <Alert role="status" variant="light" color="gray">
        <Text size="sm">{outcome.status === "dismissed" ? t.listNotSaved : t.creationCancelled}</Text>
      </Alert>
    );
  }
  return (
    <Stack gap="sm">
      <Alert role="status" variant="light" color="green" icon={<IconCheck />}>
        <Text size="sm" fw={500} style={{ overflowWrap: "anywhere" }}>
          {fillMessage(t.listSaved, { x: displayPath(outcome.listPath) })}
        </Text>
        <Text size="sm">{fillMessage(t.listFileCount, { n: formatCount(outcome.fileCount, locale) })}</Text>
      </Alert>
      <PathNotes notes={outcome.skipped} template={t.skippedPaths} colour="orange" />
      <PathNotes notes={outcome.failed} template={t.failedPaths} colour="red" />
    </Stack>
  );
}

/**
 * The Create tab: choose files or folders, the algorithm and the line form; Create hashes them with progress and
 * cancel, then the core asks where to save the list, and the tab tells where it went and what was left out.
 */
export function CreatePanel() {
  const { t } = useLocale();
  const { create, verify } = useChecksums();
  const { setCreatePaths, setCreateAlgorithm, setCreateStyle, createList, cancelCreation, clearCreation, setCreateError } =
    useChecksumActions();
  const { paths, algorithm, style, running, cancelling, progress, outcome, error } = create;
  const openDialog = useShellDialog();
  // The button comes back when the run ends, in the place of Cancel, which may have had the focus.
  const startButton = useRef<HTMLButtonElement>(null);
  useFocusWhenLost(startButton, !running);

  const choose = (directory: boolean) => {
    if (running) return;
    void openDialog(
      () => selectPaths(directory, directory ? t.chooseFoldersTitle : t.chooseFilesTitle),
      (chosen) => {
        if (chosen.length > 0) setCreatePaths(chosen);
      },
      (failure) => setCreateError({ core: errorText(failure) }),
    );
  };

  return (
    <Stack gap="md">
      <ChecksumErrorDialog error={error} onClose={() => setCreateError(null)} />
      <Card withBorder>
        <Stack gap="md">
          <Group gap="sm">
            <Button leftSection={<IconFiles size={16} />} disabled={running} onClick={() => choose(false)}>
              {t.chooseFiles}
            </Button>
            <Button
              variant="default"
              leftSection={<IconFolderOpen size={16} />}
              disabled={running}
              onClick={() => choose(true)}
            >
              {t.chooseFolders}
            </Button>
          </Group>
          <Stack gap={2} role="group" aria-label={t.chosenPaths}>
            {paths.length === 0 ? (
              <Text size="sm" c="dimmed">
                {t.noPathsChosen}
              </Text>
            ) : (
              <PathLines lines={paths.map(displayPath)} />
            )}
          </Stack>
          <Group align="flex-start" gap="xl">
            <Select
              label={t.algorithm}
              data={ALGORITHM_OPTIONS}
              value={algorithm}
              allowDeselect={false}
              disabled={running}
              onChange={(value) => {
                if (isAlgorithmKey(value)) setCreateAlgorithm(value);
              }}
            />
            <Radio.Group
              label={t.listStyle}
              value={style}
              onChange={(value) => {
                if (isStyle(value)) setCreateStyle(value);
              }}
            >
              <Group mt="xs">
                <Radio value="gnu" label={t.styleGnu} disabled={running} />
                <Radio value="bsd" label={t.styleBsd} disabled={running} />
              </Group>
            </Radio.Group>
          </Group>
        </Stack>
      </Card>
      <RunRow
        progress={
          running
            ? {
                label: t.creationProgress,
                countTemplate: t.filesProgress,
                counts: progress && { ...progress, done: progress.filesDone, total: progress.filesTotal },
                cancelling,
                onCancel: cancelCreation,
              }
            : null
        }
        actions={
          (paths.length > 0 || outcome !== null) && (
            <Button variant="default" onClick={clearCreation}>
              {t.clear}
            </Button>
          )
        }
        start={
          <Button
            ref={startButton}
            disabled={paths.length === 0 || verify.running}
            onClick={() => void createList(t.saveListTitle)}
          >
            {t.create}
          </Button>
        }
      />
      {outcome !== null && <OutcomeNotice outcome={outcome} />}
    </Stack>
  );
}
