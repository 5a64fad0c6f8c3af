#pragma once
// The one JSON type of the command protocol and the export formats. Objects keep their members
// in insertion order, because both fix the order of members ("type" before "hash").

#include <nlohmann/json.hpp>

namespace tarnwick {
using Json = nlohmann::ordered_json;
}  // namespace tarnwick
