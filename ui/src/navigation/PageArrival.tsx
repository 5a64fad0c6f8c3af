import { createContext, useContext, useEffect, useLayoutEffect, useState, type ReactNode, type RefObject } from "react";
import { useLocation } from "react-router";

/** The id of the window's main region, which takes the focus on a page without a heading. */
export const MAIN_REGION_ID = "main";

/**
 * The attribute that marks what takes the focus on an arrival: a page's heading and the main region. They are places
 * to start from, not controls, and show no focus ring (focus.css): WebKit would draw one on the focus the program
 * moves there after a key press, and on the next key press however the focus got there.
 */
export const ARRIVAL_TARGET = { "data-arrival-target": "" } as const;

// How many times a page has been entered by navigation since the window opened; 0 before the first.
const ArrivalContext = createContext(0);

/**
 * Counts the arrivals on a page: every change of the route's path, from the navigation, a drop or a later start of the
 * program. Each arrival starts at the top of the window, wherever the previous page was scrolled to. The page shown
 * when the window opens is no arrival: it keeps the focus where the window puts it.
 */
export function PageArrivalProvider({ children }: { children: ReactNode }) {
  const { pathname } = useLocation();
  const [arrival, setArrival] = useState({ pathname, count: 0 });
  if (arrival.pathname !== pathname) setArrival({ pathname, count: arrival.count + 1 });
  const { count } = arrival;

  // Before the new page is drawn: the old one may be replaced by a shorter placeholder while the new page loads.
  useLayoutEffect(() => {
    if (count > 0) window.scrollTo(0, 0);
  }, [count]);

  return <ArrivalContext.Provider value={count}>{children}</ArrivalContext.Provider>;
}

/**
 * For the top of each page: on an arrival, shows the page from its top and moves the focus to `heading`, or to the
 * main region while the page shows no heading, so that the keyboard starts there and a screen reader reads where it
 * is. A page that is drawn after it has loaded takes the focus then. Both carry `ARRIVAL_TARGET`. A modal dialog
 * open on arrival keeps the focus.
 */
export function usePageArrivalFocus(heading: RefObject<HTMLElement | null>): void {
  const arrival = useContext(ArrivalContext);
  useEffect(() => {
    if (arrival === 0) return;
    window.scrollTo(0, 0);
    // A dialog that opened with the page (an error about the file the program was started with) keeps the focus.
    if (document.querySelector("[role='dialog'][aria-modal='true']") !== null) return;
    const target = heading.current ?? document.getElementById(MAIN_REGION_ID);
    target?.focus({ preventScroll: true });
  }, [arrival, heading]);
}
