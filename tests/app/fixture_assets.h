#pragma once
// The asset table generated from tests/data/assets by the same build step as the real one.

#include "app/asset_table.h"

namespace tarnwick::app {
AssetTable fixture_assets();
}  // namespace tarnwick::app
