import { Container, Text } from "@mantine/core";
import { PageHeader } from "../../components/PageHeader";
import { useLocale } from "../../settings";

export function TextHashPage() {
  const { t } = useLocale();
  return (
    <>
      <PageHeader title={t.text} subtitle={t.textSubtitle} />
      <Container size="lg" py="md">
        <Text c="dimmed">This page is being built</Text>
      </Container>
    </>
  );
}
