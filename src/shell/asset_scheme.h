#pragma once
// Serves the embedded assets on tarnwick://localhost.

#include <webkit2/webkit2.h>

#include "app/app_context.h"

namespace tarnwick::shell {

// Registers the app's scheme on `context`, marked secure (so the page is a secure context) and
// CORS-enabled (so module scripts load). `app` must outlive the web context.
void register_asset_scheme(WebKitWebContext* context, const app::AppContext& app);

}  // namespace tarnwick::shell
