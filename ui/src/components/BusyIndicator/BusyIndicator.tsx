import { Loader, type MantineSize } from "@mantine/core";
import { useLocale } from "../../settings";

export interface BusyIndicatorProps {
  /** What is under way, the indicator's accessible name ("Hash calculation"). */
  label: string;
  size?: MantineSize;
}

/**
 * A spinner for work whose share done is not known: a progress bar without a value for assistive technology, named by
 * what it waits for and reading "In progress".
 */
export function BusyIndicator({ label, size }: BusyIndicatorProps) {
  const { t } = useLocale();
  return <Loader size={size} role="progressbar" aria-label={label} aria-valuetext={t.inProgress} />;
}
