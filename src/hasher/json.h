#pragma once
// The one JSON type of the core. Objects keep their members in insertion order, because the
// command protocol and the export formats fix the order of members ("type" before "hash").

#include <nlohmann/json.hpp>

namespace tarnwick {
using Json = nlohmann::ordered_json;
}  // namespace tarnwick
