import { MantineProvider } from "@mantine/core";
import { render as testingLibraryRender } from "@testing-library/react";
import type { ReactElement, ReactNode } from "react";
import { MemoryRouter, useLocation } from "react-router";
import { AppStores } from "../components/App/AppStores";
import { theme } from "../theme";

/** Shows the router's current path and history key, so tests can tell whether a navigation happened. */
function LocationProbe() {
  const location = useLocation();
  return <output data-testid="location" data-key={location.key}>{location.pathname}</output>;
}

/**
 * Renders `ui` the way the shell nests it: the three stores, the toolkit's provider in test mode and a router at `route`.
 * Needs a bridge (the settings store asks `is_flatpak` at once).
 */
export function renderInApp(ui: ReactElement, { route = "/" }: { route?: string } = {}) {
  return testingLibraryRender(ui, {
    wrapper: ({ children }: { children: ReactNode }) => (
      <AppStores>
        <MantineProvider theme={theme} defaultColorScheme="auto" env="test">
          <MemoryRouter initialEntries={[route]}>
            {children}
            <LocationProbe />
          </MemoryRouter>
        </MantineProvider>
      </AppStores>
    ),
  });
}
