/**
 * The colour scheme the desktop prefers, as the page's "auto" scheme follows it.
 *
 * The UI toolkit resolves "auto" through the query `(prefers-color-scheme: dark)`. In this window that query cannot
 * tell the desktop's preference: the web view answers it from the window's own scheme, which the page sets
 * (`setWindowColorScheme`), so after a choice of Dark it would keep saying dark. Once followed, the query (and its
 * light twin) answers what the shell reports of the desktop, and tells its listeners when that changes; until the
 * shell has said, the web view's own answer stands.
 */

type Scheme = "light" | "dark";
type Listener = EventListenerOrEventListenerObject;

const SCHEME_QUERIES: Record<string, Scheme> = {
  "(prefers-color-scheme: dark)": "dark",
  "(prefers-color-scheme: light)": "light",
};

let desktopScheme: Scheme | null = null;
/** The queries someone listens to, which hear of each change. */
const heard = new Set<DesktopSchemeQuery>();

class DesktopSchemeQuery {
  onchange: ((event: Event) => void) | null = null;
  private readonly listeners = new Set<Listener>();
  private last: boolean;
  private readonly onSystemChange = () => {
    if (desktopScheme === null) this.update();
  };

  constructor(
    readonly media: string,
    private readonly wanted: Scheme,
    private readonly system: MediaQueryList,
  ) {
    this.last = this.matches;
  }

  get matches(): boolean {
    return desktopScheme === null ? this.system.matches : desktopScheme === this.wanted;
  }

  addEventListener(type: string, listener: Listener | null): void {
    if (type !== "change" || listener === null) return;
    if (this.listeners.size === 0) {
      heard.add(this);
      this.system.addEventListener?.("change", this.onSystemChange);
    }
    this.last = this.matches;
    this.listeners.add(listener);
  }

  removeEventListener(type: string, listener: Listener | null): void {
    if (type !== "change" || listener === null || !this.listeners.delete(listener)) return;
    if (this.listeners.size === 0) {
      heard.delete(this);
      this.system.removeEventListener?.("change", this.onSystemChange);
    }
  }

  addListener(listener: Listener | null): void {
    this.addEventListener("change", listener);
  }

  removeListener(listener: Listener | null): void {
    this.removeEventListener("change", listener);
  }

  dispatchEvent(event: Event): boolean {
    for (const listener of Array.from(this.listeners)) {
      if (typeof listener === "function") listener.call(this, event);
      else listener.handleEvent(event);
    }
    this.onchange?.call(this, event);
    return true;
  }

  /** Tells the listeners when the answer has changed. */
  update(): void {
    const matches = this.matches;
    if (matches === this.last) return;
    this.last = matches;
    this.dispatchEvent(Object.assign(new Event("change"), { matches, media: this.media }));
  }
}

const FOLLOWING = Symbol("follows the desktop's colour scheme");

/** Makes the colour-scheme queries answer the desktop's preference from now on; doing it again changes nothing. */
export function followDesktopColorScheme(): void {
  const system = window.matchMedia as (typeof window.matchMedia & { [FOLLOWING]?: true }) | undefined;
  if (system === undefined || system[FOLLOWING]) return;
  const following = (query: string): MediaQueryList => {
    const answer = system.call(window, query);
    const wanted = SCHEME_QUERIES[query.trim().toLowerCase().replace(/\s+/g, " ")];
    return wanted === undefined ? answer : (new DesktopSchemeQuery(query, wanted, answer) as unknown as MediaQueryList);
  };
  window.matchMedia = Object.assign(following, { [FOLLOWING]: true as const });
}

/** What the shell reports of the desktop's preference; null hands the answer back to the web view. */
export function setDesktopColorScheme(scheme: Scheme | null): void {
  if (scheme === desktopScheme) return;
  desktopScheme = scheme;
  for (const query of Array.from(heard)) query.update();
}
