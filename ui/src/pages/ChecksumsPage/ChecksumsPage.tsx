import { Container, Tabs } from "@mantine/core";
import { IconListCheck, IconPlaylistAdd } from "@tabler/icons-react";
import { useChecksumActions, useChecksums } from "../../checksums";
import { PageHeader } from "../../components/PageHeader";
import { useLocale } from "../../settings";
import { CreatePanel } from "./CreatePanel";
import { VerifyPanel } from "./VerifyPanel";

/**
 * The page at "/checksums": verify a checksum list, or create one. Both workflows live in the checksum store, so a
 * verification goes on, and its results are still there, when the user comes back.
 */
export function ChecksumsPage() {
  const { t } = useLocale();
  const { tab } = useChecksums();
  const { setTab } = useChecksumActions();
  return (
    <>
      <PageHeader title={t.checksums} subtitle={t.checksumsSubtitle} />
      <Container size="lg" py="md">
        <Tabs
          value={tab}
          keepMounted={false}
          onChange={(value) => {
            if (value === "verify" || value === "create") setTab(value);
          }}
        >
          <Tabs.List mb="md">
            <Tabs.Tab value="verify" leftSection={<IconListCheck size={16} />}>
              {t.verifyTab}
            </Tabs.Tab>
            <Tabs.Tab value="create" leftSection={<IconPlaylistAdd size={16} />}>
              {t.createTab}
            </Tabs.Tab>
          </Tabs.List>
          <Tabs.Panel value="verify">
            <VerifyPanel />
          </Tabs.Panel>
          <Tabs.Panel value="create">
            <CreatePanel />
          </Tabs.Panel>
        </Tabs>
      </Container>
    </>
  );
}
