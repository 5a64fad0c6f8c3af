import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import type { AlgorithmKey } from "../commands/types";
import { VIRUSTOTAL_HASH_ORDER } from "../results/VirusTotalButton";
import { ALL_ALGORITHMS, defaultAlgorithms } from "./algorithms";

// The core's catalogue is the one table of the algorithms; the page's must say what it says. It is read from its source,
// which every checkout has, so that this runs without a build of the core.
const CATALOGUE_HEADER = join(__dirname, "..", "..", "..", "src", "hasher", "catalogue.h");

interface CatalogueRow {
  key: string;
  label: string;
  hexLength: number;
  resultPosition: number;
  enabledAtFirst: boolean;
}

const ROW = /^\{Algorithm::\w+, "([^"]+)", "([^"]+)", (\d+), \d+, (\d+), (true|false)\},$/;

function readCatalogue(source: string): { count: number; rows: CatalogueRow[] } {
  const count = /inline constexpr std::size_t algorithm_count = (\d+);/.exec(source);
  const table = /inline constexpr std::array<AlgorithmInfo, algorithm_count> catalogue\{\{\n([\s\S]*?)\n\}\};/.exec(source);
  if (count === null || table === null) throw new Error(`no algorithm_count or catalogue table in ${CATALOGUE_HEADER}`);
  const rows = table[1]
    .split("\n")
    .map((line) => line.trim())
    .filter((line) => line !== "" && !line.startsWith("//"))
    .map((line) => {
      const row = ROW.exec(line);
      // A row this test cannot read fails it rather than being passed over.
      if (row === null) throw new Error(`unreadable catalogue row: ${line}`);
      return {
        key: row[1],
        label: row[2],
        hexLength: Number(row[3]),
        resultPosition: Number(row[4]),
        enabledAtFirst: row[5] === "true",
      };
    });
  return { count: Number(count[1]), rows };
}

const catalogue = readCatalogue(readFileSync(CATALOGUE_HEADER, "utf8"));
const inResultOrder = [...catalogue.rows].sort((a, b) => a.resultPosition - b.resultPosition);

// Every key of the AlgorithmKey type, once: `satisfies` refuses a missing or an extra one.
const EVERY_KEY = {
  sha224: true,
  sha256: true,
  sha384: true,
  sha512: true,
  sha3256: true,
  sha3512: true,
  blake2b512: true,
  blake2s256: true,
  blake3: true,
  md4: true,
  md5: true,
  sha1: true,
  ripemd160: true,
  crc1: true,
  crc8: true,
  crc16: true,
  crc24: true,
  crc32: true,
  xxh364: true,
} satisfies Record<AlgorithmKey, true>;

describe("the page's algorithm table and the core's catalogue", () => {
  it("read as a whole catalogue: as many rows as algorithm_count, in 1-based result positions", () => {
    expect(catalogue.count).toBe(19);
    expect(catalogue.rows).toHaveLength(catalogue.count);
    expect(inResultOrder.map(({ resultPosition }) => resultPosition)).toEqual(
      Array.from({ length: catalogue.count }, (_, i) => i + 1),
    );
  });

  it("list the same keys, the page's in the core's result order", () => {
    expect(ALL_ALGORITHMS.map(({ key }) => key)).toEqual(inResultOrder.map(({ key }) => key));
    expect(Object.keys(EVERY_KEY).sort()).toEqual(catalogue.rows.map(({ key }) => key).sort());
  });

  it("give each algorithm the same label, hash length and first setting", () => {
    const page = ALL_ALGORITHMS.map(({ key, label, hexLength, defaultEnabled }) => ({ key, label, hexLength, defaultEnabled }));
    const core = inResultOrder.map(({ key, label, hexLength, enabledAtFirst }) => ({
      key,
      label,
      hexLength,
      defaultEnabled: enabledAtFirst,
    }));
    expect(page).toEqual(core);
    expect(defaultAlgorithms()).toEqual(Object.fromEntries(core.map(({ key, defaultEnabled }) => [key, defaultEnabled])));
  });

  it("agree on the labels the VirusTotal look-up asks for", () => {
    const labels = catalogue.rows.map(({ label }) => label);
    for (const label of VIRUSTOTAL_HASH_ORDER) expect(labels).toContain(label);
  });
});
