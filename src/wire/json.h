#pragma once
// The one JSON type of the command protocol (the export formats are written without it, in
// src/export). Objects keep their members in insertion order, because the protocol fixes the
// order of members ("type" before "hash").

#include <nlohmann/json.hpp>

namespace tarnwick {
using Json = nlohmann::ordered_json;
}  // namespace tarnwick
