#pragma once
// The constant application context: who the program is, its one window, the page's security
// policy and the embedded assets. Built once at start-up and handed to the shell; nothing in it
// is read from files or settings at run time.

#include <span>
#include <string>
#include <string_view>

#include "app/asset_table.h"

namespace tarnwick::app {

struct AppIdentity {
  std::string_view name;         // "Tarnwick"
  std::string_view version;      // the project's version, "3.0.0"
  std::string_view identifier;   // reverse-domain identifier; also names the per-user data folders
  std::string_view description;  // one sentence for packaging metadata
};

// The single main window. Its position is left to the window manager; it has no minimum or
// maximum size, a native frame, and follows the system's theme.
struct WindowDescription {
  std::string_view label;
  std::string_view title;
  std::string_view entry_page;  // a path of the asset table, without the leading "/"
  int width;                    // inner size in logical pixels
  int height;
  bool resizable;
  bool accepts_file_drops;
};

struct AppContext {
  AppIdentity identity;
  WindowDescription window;
  std::string content_security_policy;
  AssetTable assets;
  std::span<const unsigned char> icon_png;
};

// The context around a given asset table and icon; build_app_context() uses the embedded ones.
AppContext make_app_context(AssetTable assets, std::span<const unsigned char> icon_png);
AppContext build_app_context();

}  // namespace tarnwick::app
