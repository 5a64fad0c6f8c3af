import { Box, Container, Divider, Stack, Text, Title } from "@mantine/core";
import { useSettings } from "../../settings";

export interface PageHeaderProps {
  title: string;
  subtitle: string;
}

/** The title band at the top of each page; hidden when the page headers are switched off. */
export function PageHeader({ title, subtitle }: PageHeaderProps) {
  const { showPageHeaders } = useSettings();
  if (!showPageHeaders) return null;
  return (
    <>
      <Box py="lg" px="md">
        <Container size="sm">
          <Stack align="center" gap={4}>
            <Title order={2} ta="center">
              <Text component="span" inherit variant="gradient" gradient={{ from: "pink", to: "yellow", deg: 45 }}>
                {title}
              </Text>
            </Title>
            <Text size="md" c="dimmed" ta="center">
              {subtitle}
            </Text>
          </Stack>
        </Container>
      </Box>
      <Divider />
    </>
  );
}
