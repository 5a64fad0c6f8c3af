// The escapes coreutils writes for the characters a checksum line cannot hold as they are.
const ESCAPES: Readonly<Record<string, string>> = { "\\": "\\\\", "\n": "\\n", "\r": "\\r" };
const NEEDS_ESCAPING = /[\\\n\r]/g;

/**
 * An entry as a line of a GNU list, "HASH  NAME", as `sha256sum` writes it: a name holding a backslash, a line feed
 * or a carriage return is written with "\\", "\n" and "\r", and the line then starts with a backslash.
 */
export function gnuChecksumLine(hash: string, name: string): string {
  const escaped = name.replace(NEEDS_ESCAPING, (character) => ESCAPES[character]);
  return `${escaped === name ? "" : "\\"}${hash}  ${escaped}`;
}
