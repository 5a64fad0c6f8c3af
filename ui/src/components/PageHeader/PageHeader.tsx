import { Box, Container, Divider, Stack, Text, Title } from "@mantine/core";
import { useRef } from "react";
import { ARRIVAL_TARGET, usePageArrivalFocus } from "../../navigation";
import { useSettings } from "../../settings";
import { TITLE_GRADIENT } from "../../theme";

export interface PageHeaderProps {
  title: string;
  subtitle: string;
}

/**
 * The title band at the top of each page; hidden when the page headers are switched off. Its heading takes the focus
 * when the page is entered (the main region does while the band is hidden).
 */
export function PageHeader({ title, subtitle }: PageHeaderProps) {
  const { showPageHeaders } = useSettings();
  const heading = useRef<HTMLHeadingElement>(null);
  usePageArrivalFocus(heading);
  if (!showPageHeaders) return null;
  return (
    <>
      <Box py="lg" px="md">
        <Container size="sm">
          <Stack align="center" gap={4}>
            <Title ref={heading} order={2} ta="center" tabIndex={-1} {...ARRIVAL_TARGET}>
              <Text component="span" inherit variant="gradient" gradient={TITLE_GRADIENT}>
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
