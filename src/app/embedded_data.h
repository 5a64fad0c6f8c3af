#pragma once
// Tables that tools/embed_assets generates into the build tree.

#include <span>

#include "app/asset_table.h"

namespace tarnwick::app {

// The UI's built files (ui/dist, or the folder named by TARNWICK_ASSETS_DIR).
AssetTable embedded_assets();
// The application icon as PNG bytes, uncompressed.
std::span<const unsigned char> embedded_icon_png();

}  // namespace tarnwick::app
