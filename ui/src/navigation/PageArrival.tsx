import { createContext, useContext, useEffect, useLayoutEffect, useState, type ReactNode, type RefObject } from "react";
import { useLocation } from "react-router";

/** The id of the window's main region, which takes the focus on a page without a heading. */
export const MAIN_REGION_ID = "main";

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
 * is. A page that is drawn after it has loaded takes the focus then.
 */
export function usePageArrivalFocus(heading: RefObject<HTMLElement | null>): void {
  const arrival = useContext(ArrivalContext);
  useEffect(() => {
    if (arrival === 0) return;
    window.scrollTo(0, 0);
    const target = heading.current ?? document.getElementById(MAIN_REGION_ID);
    target?.focus({ preventScroll: true });
  }, [arrival, heading]);
}
