#include "app/app_context.h"
#include "app/embedded_data.h"

namespace tarnwick::app {

// Kept apart from make_app_context() so that tests link the context without the UI's assets.
AppContext build_app_context() { return make_app_context(embedded_assets(), embedded_icon_png()); }

}  // namespace tarnwick::app
