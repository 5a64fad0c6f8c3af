import { Box, Card, Overlay, Stack, Text } from "@mantine/core";
import { IconFileUpload } from "@tabler/icons-react";
import { useEffect, useEffectEvent, useState, type ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";
import type { DragDropEvent } from "../../commands/bridge";
import { subscribeDragDrop } from "../../commands/client";
import { useLocale } from "../../settings";

/** A page that takes drops itself while it is shown. */
export interface PageDrop {
  /** Receives the first path of a drop; the view stays on the page. */
  onDrop: (path: string) => void;
  /** What the overlay says while a drag is over the page. */
  prompt: string;
}

export interface DropZoneProps {
  children: ReactNode;
  /** Receives the first path of a drop. */
  onDrop: (path: string) => void;
  /** Listens to the window's drag-and-drop events only while true. */
  enabled: boolean;
  /** Where the view moves after a drop, also when it is already there. */
  reRoute: string;
  /**
   * Pages, by route, whose drops go to their own handler instead of `onDrop`.
   * @default none
   */
  pageDrops?: Readonly<Record<string, PageDrop>>;
}

/**
 * Accepts a file dropped anywhere on the window and shows an overlay while a drag is over it. A drop goes to `onDrop`
 * and the view moves to `reRoute`, unless the page shown takes drops itself (`pageDrops`).
 */
export function DropZone({ children, onDrop, enabled, reRoute, pageDrops }: DropZoneProps) {
  const { t } = useLocale();
  const navigate = useNavigate();
  const { pathname } = useLocation();
  const pageDrop = pageDrops?.[pathname];
  const [dragging, setDragging] = useState(false);

  const handleEvent = useEffectEvent((event: DragDropEvent) => {
    if (event.type === "enter" || event.type === "over") {
      setDragging(true);
      return;
    }
    setDragging(false);
    const first = event.type === "drop" ? event.paths?.[0] : undefined;
    if (first === undefined) return;
    if (pageDrop !== undefined) {
      pageDrop.onDrop(first);
      return;
    }
    onDrop(first);
    void navigate(reRoute);
  });

  useEffect(() => {
    if (!enabled) return;
    // The subscription completes asynchronously; whatever arrives after the zone stopped listening is ignored.
    let listening = true;
    let unsubscribe: (() => void) | null = null;
    subscribeDragDrop((event) => {
      if (listening) handleEvent(event);
    }).then(
      (remove) => {
        if (listening) unsubscribe = remove;
        else remove();
      },
      () => {
        // Without a subscription the window simply accepts no drops.
      },
    );
    return () => {
      listening = false;
      unsubscribe?.();
      setDragging(false);
    };
  }, [enabled]);

  return (
    <Box pos="relative" mih="100vh">
      {children}
      {enabled && dragging && (
        <Overlay fixed zIndex={1000} backgroundOpacity={0.55} blur={2} center>
          <Card withBorder padding="xl">
            <Stack align="center" gap="xs">
              <IconFileUpload size={40} />
              <Text size="lg" fw={600}>
                {pageDrop?.prompt ?? t.dropFilePrompt}
              </Text>
            </Stack>
          </Card>
        </Overlay>
      )}
    </Box>
  );
}
