import type { AlgorithmKey } from "../commands/types";
import type { AlgorithmEntry } from "../settings/algorithms";
import { analyseCompareHash, type AlgorithmToggles } from "./compareHash";

/**
 * The algorithms a quick verify calculates for a compare text: the switched-on ones among those that can have
 * produced it (the tagged one alone for a tagged checksum line). Null when the text is no hash of a known length, or
 * when every candidate is switched off: the calculation then runs every switched-on algorithm as usual, and the
 * compare hints tell why none can match.
 */
export function quickVerifyAlgorithms(
  text: string | null | undefined,
  algorithms: AlgorithmToggles,
): readonly AlgorithmEntry[] | null {
  const analysis = analyseCompareHash(text, algorithms);
  if (analysis === null || !analysis.isValidHex) return null;
  const enabled = analysis.candidates.filter((candidate) => algorithms[candidate.key] === true);
  return enabled.length > 0 ? enabled : null;
}

/**
 * What a hash page passes to its calculation: the quick verify's algorithm keys while the setting is on and the
 * Compare box is ticked with a usable hash; otherwise undefined, for a full calculation.
 */
export function quickVerifyKeys(
  setting: boolean,
  comparing: boolean,
  compareHash: string,
  algorithms: AlgorithmToggles,
): AlgorithmKey[] | undefined {
  if (!setting || !comparing) return undefined;
  return quickVerifyAlgorithms(compareHash, algorithms)?.map((entry) => entry.key);
}
