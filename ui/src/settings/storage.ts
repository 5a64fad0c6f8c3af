/**
 * Local-storage primitives. Storage may be missing, full or refuse access; every primitive catches that itself, so
 * reads fall back to their defaults and writes are dropped.
 */

export function readString(key: string, fallback: string): string {
  try {
    return window.localStorage.getItem(key) ?? fallback;
  } catch {
    return fallback;
  }
}

/** True exactly when the stored text is "true"; any other stored text is false. */
export function readBoolean(key: string, fallback: boolean): boolean {
  try {
    const stored = window.localStorage.getItem(key);
    return stored === null ? fallback : stored === "true";
  } catch {
    return fallback;
  }
}

export function writeValue(key: string, value: string | boolean): void {
  try {
    window.localStorage.setItem(key, String(value));
  } catch {
    // The change then holds for the running page only.
  }
}

export function removeValue(key: string): void {
  try {
    window.localStorage.removeItem(key);
  } catch {
    // Nothing to do: the key stays wherever storage cannot be reached.
  }
}
