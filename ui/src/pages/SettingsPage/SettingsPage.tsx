import {
  Button,
  Checkbox,
  Container,
  Divider,
  Group,
  Radio,
  Stack,
  Text,
  useMantineColorScheme,
  type MantineColorScheme,
} from "@mantine/core";
import { Fragment, useState } from "react";
import { ConfirmDialog } from "../../components/ConfirmDialog";
import { PageHeader } from "../../components/PageHeader";
import { useHashActions } from "../../hash";
import { ALGORITHM_GROUPS, CRC_ALGORITHMS, NON_CRYPTOGRAPHIC_ALGORITHMS, useSettings } from "../../settings";
import { UpdateResultDialogs, useManualUpdateCheck } from "../../update";
import { AlgorithmGrid } from "./AlgorithmGrid";
import { GeneralSettings } from "./GeneralSettings";
import { PinnedKeysSettings } from "./PinnedKeysSettings";
import { SettingsSection } from "./SettingsSection";

const COLOR_SCHEMES: readonly MantineColorScheme[] = ["auto", "light", "dark"];

function isColorScheme(value: string): value is MantineColorScheme {
  return (COLOR_SCHEMES as readonly string[]).includes(value);
}

/** Every preference, the algorithm toggles, the colour scheme, the reset and the manual update check. */
export function SettingsPage() {
  const { t, isFlatpak, updatesByPackageManager, isFlatpakResolved, resetSettings, quickVerify, setQuickVerify } =
    useSettings();
  const { resetAlgorithms } = useHashActions();
  const { colorScheme, setColorScheme } = useMantineColorScheme();
  const updateCheck = useManualUpdateCheck();
  const [confirmOpened, setConfirmOpened] = useState(false);
  // Flatpak installations are updated by their own tools; until the shell has answered, nothing is offered.
  const withUpdates = isFlatpakResolved && !isFlatpak && !updatesByPackageManager;

  const resetEverything = () => {
    resetSettings();
    resetAlgorithms();
    setColorScheme("auto");
  };

  return (
    <>
      <PageHeader title={t.settings} subtitle={t.settingsSubtitle} />
      <Container size="lg" py="md">
        {withUpdates && (
          <UpdateResultDialogs
            result={updateCheck.result}
            error={updateCheck.error}
            onClearResult={updateCheck.clearResult}
            onClearError={updateCheck.clearError}
            onError={updateCheck.setError}
          />
        )}
        <Stack gap="lg">
          <SettingsSection title={t.general}>
            <GeneralSettings withUpdates={withUpdates} />
          </SettingsSection>
          <SettingsSection title={t.cryptography}>
            <Stack gap="md">
              {ALGORITHM_GROUPS.map((group, index) => (
                <Fragment key={group.id}>
                  {index > 0 && <Divider />}
                  <div>
                    <Text size="xs" fw={600} c="dimmed" tt="uppercase" mb="xs">
                      {"label" in group ? group.label : t[group.labelKey]}
                    </Text>
                    <AlgorithmGrid algorithms={group.algorithms} columnsFromSm={4} />
                  </div>
                </Fragment>
              ))}
              <Divider />
              <Checkbox
                label={t.quickVerify}
                description={t.quickVerifyDescription}
                checked={quickVerify}
                onChange={(event) => setQuickVerify(event.currentTarget.checked)}
              />
            </Stack>
          </SettingsSection>
          <SettingsSection title={t.cyclicRedundancyCheck}>
            <AlgorithmGrid algorithms={CRC_ALGORITHMS} columnsFromSm={5} />
          </SettingsSection>
          <SettingsSection title={t.nonCryptographic}>
            <AlgorithmGrid algorithms={NON_CRYPTOGRAPHIC_ALGORITHMS} columnsFromSm={3} />
          </SettingsSection>
          <SettingsSection title={t.pinnedKeys}>
            <PinnedKeysSettings />
          </SettingsSection>
          <SettingsSection title={t.theme}>
            <Radio.Group
              label={t.themeStyle}
              value={colorScheme}
              onChange={(value) => {
                if (isColorScheme(value)) setColorScheme(value);
              }}
            >
              <Group mt="xs">
                <Radio value="auto" label={t.default} />
                <Radio value="light" label={t.light} />
                <Radio value="dark" label={t.dark} />
              </Group>
            </Radio.Group>
          </SettingsSection>
          <Group justify={withUpdates ? "space-between" : "flex-end"}>
            {withUpdates && (
              <Button variant="filled" loading={updateCheck.loading} onClick={updateCheck.checkUpdates}>
                {t.checkForUpdates}
              </Button>
            )}
            <Button variant="outline" color="red" onClick={() => setConfirmOpened(true)}>
              {t.reset}
            </Button>
          </Group>
        </Stack>
        <ConfirmDialog
          opened={confirmOpened}
          title={t.confirmation}
          message={t.confirmResetSettings}
          onConfirm={resetEverything}
          onClose={() => setConfirmOpened(false)}
        />
      </Container>
    </>
  );
}
