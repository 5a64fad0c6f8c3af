import { Checkbox } from "@mantine/core";
import { useLocale } from "../settings";
import { CompareHashInput } from "./CompareHashInput";

export interface CompareBoxProps {
  comparing: boolean;
  compareHash: string;
  onComparingChange: (comparing: boolean) => void;
  onCompareHashChange: (text: string) => void;
  onError: (text: string) => void;
}

/** The Compare check box of a hash page and, while it is ticked, the compare field under it. */
export function CompareBox({ comparing, compareHash, onComparingChange, onCompareHashChange, onError }: CompareBoxProps) {
  const { t } = useLocale();
  return (
    <>
      <Checkbox
        label={t.compare}
        checked={comparing}
        onChange={(event) => onComparingChange(event.currentTarget.checked)}
      />
      {comparing && <CompareHashInput value={compareHash} onChange={onCompareHashChange} onError={onError} />}
    </>
  );
}
