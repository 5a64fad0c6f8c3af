import { Card, Title } from "@mantine/core";
import type { ReactNode } from "react";

export interface SettingsSectionProps {
  title: string;
  children: ReactNode;
}

/** One block of the Settings page: a heading over a bordered card. */
export function SettingsSection({ title, children }: SettingsSectionProps) {
  return (
    <section>
      <Title order={4} mb="xs">
        {title}
      </Title>
      <Card withBorder>{children}</Card>
    </section>
  );
}
