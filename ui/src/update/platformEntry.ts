/** Choosing the build of the running platform from the version document's `platforms` list. */

/** One build as the release server lists it; every field is checked where it is read, not trusted. */
export interface PlatformEntry {
  readonly name?: unknown;
  readonly arch?: unknown;
  readonly portable?: unknown;
  readonly downloadUrl?: unknown;
  readonly infoUrl?: unknown;
}

/** Names of the same processor architecture, after trimming and lower-casing. A map, so "constructor" is no alias. */
export const ARCH_ALIASES: ReadonlyMap<string, string> = new Map([
  ["x86_64", "x64"],
  ["x64", "x64"],
  ["amd64", "x64"],
  ["aarch64", "aarch64"],
  ["arm64", "aarch64"],
  ["x86", "x86"],
  ["i386", "x86"],
  ["i686", "x86"],
  ["ia32", "x86"],
  ["arm", "arm"],
  ["armv7", "arm"],
  ["armhf", "arm"],
]);

function lowerTrimmed(value: unknown): string {
  return String(value).trim().toLowerCase();
}

export function normalizeArch(value: unknown): string {
  const name = lowerTrimmed(value);
  return ARCH_ALIASES.get(name) ?? name;
}

/** The standard form of an absolute http or https URL, or null: no other link is ever handed to the opener. */
export function toHttpUrl(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const trimmed = value.trim();
  if (trimmed === "") return null;
  let url: URL;
  try {
    url = new URL(trimmed);
  } catch {
    return null;
  }
  return url.protocol === "http:" || url.protocol === "https:" ? url.href : null;
}

function isUsable(entry: PlatformEntry): boolean {
  return toHttpUrl(entry.downloadUrl) !== null || toHttpUrl(entry.infoUrl) !== null;
}

/** Among the usable entries (or all, when none is usable), the first installer, else the first entry. */
export function pickPreferredEntry(list: readonly PlatformEntry[]): PlatformEntry | null {
  const usable = list.filter(isUsable);
  const pool = usable.length > 0 ? usable : list;
  return pool.find((entry) => entry.portable === false || entry.portable == null) ?? pool[0] ?? null;
}

function isEntry(value: unknown): value is PlatformEntry {
  return typeof value === "object" && value !== null;
}

/**
 * The build for `platform` and `arch`: an exact architecture match first, then a "universal" or "*" build. An entry
 * without a usable link is answered only when nothing better exists, so the caller can report that no build is
 * available.
 */
export function selectPlatformEntry(platforms: unknown, platform: string, arch: string): PlatformEntry | null {
  if (!Array.isArray(platforms)) return null;
  const name = lowerTrimmed(platform);
  const wanted = normalizeArch(arch);
  const forPlatform = platforms.filter(isEntry).filter((entry) => lowerTrimmed(entry.name) === name);
  const exact = pickPreferredEntry(forPlatform.filter((entry) => normalizeArch(entry.arch) === wanted));
  if (exact && isUsable(exact)) return exact;
  const generic = pickPreferredEntry(
    forPlatform.filter((entry) => ["universal", "*"].includes(lowerTrimmed(entry.arch))),
  );
  if (generic && isUsable(generic)) return generic;
  return exact ?? generic;
}
