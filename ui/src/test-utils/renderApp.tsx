import { act, render } from "@testing-library/react";
import { App } from "../components/App";
import { AppStores } from "../components/App/AppStores";

/**
 * The whole window as the shell starts it, on `path` (the real router reads the address), with its first effects
 * settled. Needs a bridge (the settings store asks `is_flatpak` at once).
 */
export async function renderApp(path = "/") {
  window.history.replaceState(null, "", path);
  const view = render(
    <AppStores>
      <App />
    </AppStores>,
  );
  await act(async () => {});
  return view;
}
