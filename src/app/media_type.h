#pragma once
// Media types of the embedded assets, chosen by the file name's extension.

#include <string_view>

namespace tarnwick::app {

// "text/javascript" for .js and .mjs: WebKit refuses module scripts served with a non-script
// type. The extension is compared without regard to case; anything unknown is
// "application/octet-stream".
std::string_view media_type_for(std::string_view file_name);

}  // namespace tarnwick::app
