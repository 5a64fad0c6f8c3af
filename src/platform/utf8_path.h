#pragma once
// Paths are UTF-8 strings throughout the program. std::filesystem::path holds the system's
// native form: bytes on Linux, where the conversions below change nothing, and UTF-16 on
// Windows, where its own std::string conversions would use the ANSI code page instead.

#include <filesystem>
#include <string>

namespace tarnwick::platform {

// Throws std::invalid_argument on Windows when `text` is not UTF-8 (a name no Windows file has);
// Linux names are bytes and are taken as they are.
std::filesystem::path path_from_utf8(const std::string& text);
std::string utf8_from_path(const std::filesystem::path& path);
// With '/' between the parts on every system.
std::string generic_utf8_from_path(const std::filesystem::path& path);

}  // namespace tarnwick::platform
