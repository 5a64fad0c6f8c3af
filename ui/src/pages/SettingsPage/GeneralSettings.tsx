import { Checkbox, Select, Stack } from "@mantine/core";
import { LOCALES } from "../../i18n";
import { useSettings } from "../../settings";

const LANGUAGE_OPTIONS = LOCALES.map(({ code, label }) => ({ value: code, label }));

export interface GeneralSettingsProps {
  /** Whether the Automatically check for updates box is shown. */
  withUpdates: boolean;
}

/** The preferences of the General block, each stored as soon as it changes. */
export function GeneralSettings({ withUpdates }: GeneralSettingsProps) {
  const settings = useSettings();
  const { t } = settings;
  const box = (label: string, checked: boolean, set: (value: boolean) => void) => (
    <Checkbox label={label} checked={checked} onChange={(event) => set(event.currentTarget.checked)} />
  );
  return (
    <Stack gap="sm">
      {withUpdates && box(t.autoUpdate, settings.autoUpdate, settings.setAutoUpdate)}
      {box(t.dragAndDrop, settings.canDragDrop, settings.setCanDragDrop)}
      {box(t.showHeaderThemeButton, settings.showHeaderThemeButton, settings.setShowHeaderThemeButton)}
      {box(t.showHeaderLanguageButton, settings.showHeaderLanguageButton, settings.setShowHeaderLanguageButton)}
      {box(t.showPageHeaders, settings.showPageHeaders, settings.setShowPageHeaders)}
      {box(t.uppercaseHashes, settings.uppercaseHashes, settings.setUppercaseHashes)}
      <Checkbox
        label={t.crlfLineEnds}
        description={t.crlfLineEndsDescription}
        checked={settings.crlfLineEnds}
        onChange={(event) => settings.setCrlfLineEnds(event.currentTarget.checked)}
      />
      <Select
        mt="xs"
        label={t.language}
        data={LANGUAGE_OPTIONS}
        value={settings.locale}
        allowDeselect={false}
        onChange={(code) => {
          if (code) settings.setLocale(code);
        }}
      />
    </Stack>
  );
}
