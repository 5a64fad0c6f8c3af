import { Button, Card, Container, SimpleGrid, Stack, Text } from "@mantine/core";
import { useEffect, useRef, useState } from "react";
import { getVersion, openUrl } from "../../commands/client";
import { errorText } from "../../commands/errorText";
import { MessageDialog } from "../../components/MessageDialog";
import { PageHeader } from "../../components/PageHeader";
import { fillMessage } from "../../i18n/placeholders";
import { useLocale } from "../../settings";
import { FALLBACK_VERSION } from "../../update";
import { LICENSE_URL, MAKER_SITE_URL } from "./links";

/** Who made the program, its licence and running version, with links to the licence and the maker's site. */
export function AboutPage() {
  const { t } = useLocale();
  const [version, setVersion] = useState(FALLBACK_VERSION);
  const [error, setError] = useState<string | null>(null);
  // One link at a time: clicks while the shell is still opening one do nothing.
  const opening = useRef(false);
  const shown = useRef(false);

  useEffect(() => {
    shown.current = true;
    let current = true;
    // A failed or empty answer leaves the fallback version, without a message.
    getVersion().then(
      (answer) => {
        if (current && typeof answer === "string" && answer !== "") setVersion(answer);
      },
      () => {},
    );
    return () => {
      current = false;
      shown.current = false;
    };
  }, []);

  const open = async (url: string) => {
    if (opening.current) return;
    opening.current = true;
    try {
      await openUrl(url);
    } catch (failure) {
      if (shown.current) setError(errorText(failure));
    } finally {
      opening.current = false;
    }
  };

  return (
    <>
      <PageHeader title={t.about} subtitle={t.aboutSubtitle} />
      <Container size="lg" py="md">
        <MessageDialog opened={error !== null} title={t.errorTitle} message={error ?? ""} onClose={() => setError(null)} />
        <Card withBorder>
          <Stack gap="md">
            <Text style={{ whiteSpace: "pre-wrap" }}>
              {fillMessage(t.aboutMessage, { x: version })}
            </Text>
            <SimpleGrid cols={{ base: 1, sm: 2 }} spacing="sm">
              <Button fullWidth onClick={() => void open(LICENSE_URL)}>
                {t.license}
              </Button>
              <Button fullWidth onClick={() => void open(MAKER_SITE_URL)}>
                {t.quorlane}
              </Button>
            </SimpleGrid>
          </Stack>
        </Card>
      </Container>
    </>
  );
}
