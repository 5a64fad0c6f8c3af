import { Container, Text } from "@mantine/core";
import { PageHeader } from "../../components/PageHeader";
import { useLocale } from "../../settings";

export function SettingsPage() {
  const { t } = useLocale();
  return (
    <>
      <PageHeader title={t.settings} subtitle={t.settingsSubtitle} />
      <Container size="lg" py="md">
        <Text c="dimmed">This page is being built</Text>
      </Container>
    </>
  );
}
