import { Box, Container, Tabs } from "@mantine/core";
import type { CSSProperties } from "react";
import { IconListCheck, IconPlaylistAdd } from "@tabler/icons-react";
import { useChecksumActions, useChecksums } from "../../checksums";
import { PageHeader } from "../../components/PageHeader";
import { useLocale } from "../../settings";
import { CreatePanel } from "./CreatePanel";
import { VerifyPanel } from "./VerifyPanel";

// A column that gives its last part what the parts above leave.
const FILLING_COLUMN: CSSProperties = { display: "flex", flexDirection: "column", flex: 1, minHeight: 0 };

/**
 * The page at "/checksums": verify a checksum list, or create one. Both workflows live in the checksum store, so a
 * verification goes on, and its results are still there, when the user comes back. The Verify tab fills the window
 * below the header, so that its entry table scrolls inside rather than the page; the Create tab scrolls as a page.
 */
export function ChecksumsPage() {
  const { t } = useLocale();
  const { tab } = useChecksums();
  const { setTab } = useChecksumActions();
  const filling = tab === "verify";
  return (
    <Box
      style={
        filling
          ? { display: "flex", flexDirection: "column", height: "calc(100dvh - var(--app-shell-header-offset, 0rem))" }
          : undefined
      }
    >
      <PageHeader title={t.checksums} subtitle={t.checksumsSubtitle} />
      <Container size="lg" py="sm" w="100%" style={filling ? FILLING_COLUMN : undefined}>
        <Tabs
          value={tab}
          keepMounted={false}
          onChange={(value) => {
            if (value === "verify" || value === "create") setTab(value);
          }}
          style={filling ? FILLING_COLUMN : undefined}
        >
          <Tabs.List mb="sm">
            <Tabs.Tab value="verify" leftSection={<IconListCheck size={16} />}>
              {t.verifyTab}
            </Tabs.Tab>
            <Tabs.Tab value="create" leftSection={<IconPlaylistAdd size={16} />}>
              {t.createTab}
            </Tabs.Tab>
          </Tabs.List>
          <Tabs.Panel value="verify" style={FILLING_COLUMN}>
            <VerifyPanel />
          </Tabs.Panel>
          <Tabs.Panel value="create">
            <CreatePanel />
          </Tabs.Panel>
        </Tabs>
      </Container>
    </Box>
  );
}
