/** What `window.matchMedia` answers in tests; a test sets it to pretend a narrow window or a dark system. */
export const mediaQueryState = { matches: (_query: string): boolean => false };
