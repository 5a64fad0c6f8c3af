/**
 * The pages' addresses, in one table: the router, the navigation and whatever sends the user to a page take them from
 * here. The File page also answers at `START_ROUTE`, where the window opens; any other address is replaced by its own.
 */
export const ROUTES = {
  file: "/file",
  text: "/text",
  checksums: "/checksums",
  settings: "/settings",
  about: "/about",
} as const;

export type PagePath = (typeof ROUTES)[keyof typeof ROUTES];

/** The File page's other address, where the window opens. */
export const START_ROUTE = "/";

/** Whether the address `pathname` shows the page of `route`. */
export function showsRoute(pathname: string, route: PagePath): boolean {
  return pathname === route || (route === ROUTES.file && pathname === START_ROUTE);
}
