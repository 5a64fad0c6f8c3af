import { expect, it } from "vitest";
import { ROUTES, showsRoute, START_ROUTE, type PagePath } from "./routes";

it.each<[string, PagePath, boolean]>([
  [ROUTES.file, ROUTES.file, true],
  [START_ROUTE, ROUTES.file, true],
  [START_ROUTE, ROUTES.text, false],
  [ROUTES.checksums, ROUTES.checksums, true],
  [ROUTES.checksums, ROUTES.file, false],
  ["/checksums/", ROUTES.checksums, false],
])("%s shows the page of %s: %s", (pathname, route, shown) => {
  expect(showsRoute(pathname, route)).toBe(shown);
});

it("gives every page an address of its own", () => {
  const addresses = Object.values(ROUTES);
  expect(new Set([...addresses, START_ROUTE]).size).toBe(addresses.length + 1);
});
