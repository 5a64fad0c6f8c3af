import { displayPath } from "../commands/paths";
import type { Messages } from "../i18n";
import { fillMessage } from "../i18n/placeholders";
import type { CompareAnalysis } from "./compareHash";

/** The last component of a path: what is after its last slash. */
function lastComponent(path: string): string {
  return path.slice(path.lastIndexOf("/") + 1);
}

/**
 * The name of the chosen file as a pasted line would give it; null without a file, and when the name is not text (a
 * name that is not UTF-8 can be neither typed nor pasted, so no line can be told apart from it).
 */
export function chosenFileName(path: string | null): string | null {
  if (path === null || path === "") return null;
  const name = lastComponent(displayPath(path));
  return name === "" || name.includes("\uFFFD") ? null : name;
}

/**
 * The file a pasted checksum line is for, when that is not the chosen file: the last component of the line's name
 * (a list names "./a.iso" or "sub/a.iso") compared with the chosen file's name, exactly, as the file system compares
 * names. Null for a plain hash, a line for standard input, a line for the chosen file, or without a chosen file.
 */
export function otherFileNamed(analysis: CompareAnalysis | null, fileName: string | null): string | null {
  if (analysis === null || analysis.lineName === null || fileName === null) return null;
  const named = lastComponent(analysis.lineName);
  return named === "" || named === fileName ? null : named;
}

/** "This line is for a-netinst.iso, not a.iso", when a pasted line is for another file than the chosen one. */
export function otherFileHint(
  analysis: CompareAnalysis | null,
  fileName: string | null,
  t: Pick<Messages, "compareOtherFile">,
): string | null {
  const named = otherFileNamed(analysis, fileName);
  return named === null || fileName === null ? null : fillMessage(t.compareOtherFile, { x: named, file: fileName });
}
