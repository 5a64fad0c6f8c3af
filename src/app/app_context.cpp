/*
 * Joins the fixed description of the program and its one window to the assets and icon the caller
 * passes in, and derives the page's security policy from the release origin.
 */
#include "app/app_context.h"

#include "app/build_config.h"
#include "app/content_security_policy.h"

namespace tarnwick::app {

// The table and the icon are views, so the data behind them must outlive the returned context.
AppContext make_app_context(AssetTable assets, std::span<const unsigned char> icon_png) {
  return AppContext{
      .identity =
          {
              .name = "Tarnwick",
              .version = build::version,
              .identifier = "com.quorlane.tarnwick",
              .description = "File and text hash calculator",
          },
      .window =
          {
              .label = "main",
              .title = "Tarnwick",
              .entry_page = "index.html",
              .width = 960,
              .height = 560,
              .resizable = true,
              .accepts_file_drops = true,
          },
      .content_security_policy = content_security_policy(build::release_origin),
      .assets = assets,
      .icon_png = icon_png,
  };
}

}  // namespace tarnwick::app
