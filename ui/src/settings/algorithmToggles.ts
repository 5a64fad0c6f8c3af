import type { AlgorithmKey, HashOptions } from "../commands/types";
import { ALL_ALGORITHMS, defaultAlgorithms } from "./algorithms";
import { readBoolean, writeValue } from "./storage";

/** Each algorithm's toggle is stored under its key as "true" or "false". */
export function loadAlgorithmToggles(): HashOptions {
  return Object.fromEntries(ALL_ALGORITHMS.map(({ key, defaultEnabled }) => [key, readBoolean(key, defaultEnabled)])) as HashOptions;
}

export function storeAlgorithmToggle(key: AlgorithmKey, enabled: boolean): void {
  writeValue(key, enabled);
}

export function storeDefaultAlgorithmToggles(): HashOptions {
  const defaults = defaultAlgorithms();
  for (const [key, enabled] of Object.entries(defaults)) writeValue(key, enabled);
  return defaults;
}
