import { SHELL_COMMANDS } from "../commands/bridge";
import type { FakeBridge } from "./fakeBridge";

/**
 * Answers the queries the window sends as it starts, as the shell of a plain desktop build does: not a Flatpak, no
 * package manager updating the program, a desktop whose look it cannot tell, nothing it was started to show; and it
 * takes the window's colour scheme. A test answers one otherwise with `bridge.respond` afterwards. The version is
 * left unanswered, so the start-up update check stops before it would fetch anything.
 */
export function answerStartupQueries(bridge: FakeBridge): FakeBridge {
  bridge.respond("is_flatpak", () => false);
  bridge.respond("updates_by_package_manager", () => false);
  bridge.respond(SHELL_COMMANDS.desktopAppearance, () => null);
  bridge.respond(SHELL_COMMANDS.setColorScheme, () => null);
  bridge.respond(SHELL_COMMANDS.takeOpenRequest, () => null);
  return bridge;
}
