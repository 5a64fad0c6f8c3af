import { Checkbox, SimpleGrid } from "@mantine/core";
import { useHashActions, useHashAlgorithms } from "../../hash";
import type { AlgorithmEntry } from "../../settings";

export interface AlgorithmGridProps {
  algorithms: readonly AlgorithmEntry[];
  /** Columns from the `sm` breakpoint up; narrower windows show two. */
  columnsFromSm: number;
}

/** One check box per algorithm, each switching that algorithm's toggle. */
export function AlgorithmGrid({ algorithms, columnsFromSm }: AlgorithmGridProps) {
  const { algorithms: enabled } = useHashAlgorithms();
  const { setAlgorithmEnabled } = useHashActions();
  return (
    <SimpleGrid cols={{ base: 2, sm: columnsFromSm }} spacing="sm">
      {algorithms.map(({ key, label }) => (
        <Checkbox
          key={key}
          label={label}
          checked={enabled[key]}
          onChange={(event) => setAlgorithmEnabled(key, event.currentTarget.checked)}
        />
      ))}
    </SimpleGrid>
  );
}
