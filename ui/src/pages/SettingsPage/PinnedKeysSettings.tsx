import { ActionIcon, Group, Stack, Text } from "@mantine/core";
import { IconTrash } from "@tabler/icons-react";
import { fillMessage } from "../../i18n/placeholders";
import { useSettings } from "../../settings";
import { groupsOfFour, PinField } from "../../signatures";

/** The signing keys the user pinned, each with its Remove button, and the field that pins one more. */
export function PinnedKeysSettings() {
  const { t, pinnedSigningKeys, pinSigningKey, unpinSigningKey } = useSettings();
  return (
    <Stack gap="sm">
      <Text size="sm" c="dimmed">
        {t.pinnedKeysDescription}
      </Text>
      {pinnedSigningKeys.length === 0 ? (
        <Text size="sm">{t.noPinnedKeys}</Text>
      ) : (
        <Stack gap={4} component="ul" m={0} p={0} style={{ listStyle: "none" }} aria-label={t.pinnedKeys}>
          {pinnedSigningKeys.map((pin) => {
            const shown = groupsOfFour(pin);
            return (
              <Group key={pin} component="li" gap="xs" wrap="nowrap">
                <Text size="sm" ff="monospace" style={{ overflowWrap: "anywhere" }}>
                  {shown}
                </Text>
                <ActionIcon
                  variant="subtle"
                  color="red"
                  aria-label={fillMessage(t.unpinKey, { key: shown })}
                  onClick={() => unpinSigningKey(pin)}
                >
                  <IconTrash size={16} />
                </ActionIcon>
              </Group>
            );
          })}
        </Stack>
      )}
      <PinField onPin={pinSigningKey} style={{ maxWidth: "36rem" }} />
    </Stack>
  );
}
