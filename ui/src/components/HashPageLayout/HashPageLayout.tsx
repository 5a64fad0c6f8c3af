import { Card, Container, Stack, Text } from "@mantine/core";
import type { ReactNode } from "react";
import { CompareBox } from "../../compare";
import { HashResultList, type HashResultListProps } from "../../results";
import { useLocale } from "../../settings";
import { MessageDialog } from "../MessageDialog";
import { PageHeader } from "../PageHeader";

export interface HashPageLayoutProps {
  title: string;
  subtitle: string;
  /** The page's error, shown in a dialog until closed. */
  error: string | null;
  /** The line under the error, naming the file it is about. */
  errorDetail?: string;
  onError: (text: string | null) => void;
  /** What is hashed: the file path field or the text field, at the top of the card. */
  input: ReactNode;
  comparing: boolean;
  compareHash: string;
  onComparingChange: (comparing: boolean) => void;
  onCompareHashChange: (text: string) => void;
  /** Shown in the card under the compare box. */
  belowCompare?: ReactNode;
  hasEnabledAlgorithms: boolean;
  /** The row of buttons (or the progress) between the card and the results. */
  actions: ReactNode;
  hashes: HashResultListProps["hashes"];
  stats: HashResultListProps["stats"];
  quickVerify: HashResultListProps["quickVerify"];
}

/**
 * What the File and Text pages share: the header, the card with the input and the compare box, the notice when
 * every algorithm is off, the actions, the results and the error dialog.
 */
export function HashPageLayout(props: HashPageLayoutProps) {
  const { t } = useLocale();
  const { error, onError, comparing, compareHash } = props;
  return (
    <>
      <PageHeader title={props.title} subtitle={props.subtitle} />
      <Container size="lg" py="md">
        <MessageDialog
          opened={error !== null}
          title={t.errorTitle}
          message={error ?? ""}
          detail={props.errorDetail}
          onClose={() => onError(null)}
        />
        <Stack gap="md">
          <Card withBorder>
            <Stack gap="md">
              {props.input}
              <CompareBox
                comparing={comparing}
                compareHash={compareHash}
                onComparingChange={props.onComparingChange}
                onCompareHashChange={props.onCompareHashChange}
                onError={onError}
              />
              {props.belowCompare}
            </Stack>
          </Card>
          {!props.hasEnabledAlgorithms && (
            <Text size="sm" c="orange">
              {t.noAlgorithmsEnabled}
            </Text>
          )}
          {props.actions}
          <HashResultList
            hashes={props.hashes}
            compareHash={comparing ? compareHash : null}
            stats={props.stats}
            quickVerify={props.quickVerify}
            onError={onError}
          />
        </Stack>
      </Container>
    </>
  );
}
