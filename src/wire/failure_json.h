#pragma once
// A failed call's answer as the page reads it: {"message": text} for a text outside the engine's
// table, {"message": text, "code": "file_open_failed", "params": {"reason": ..., "errno":
// "ENOENT"}} for one of its errors. Every parameter is a string.

#include "failures/failure.h"
#include "wire/json.h"

namespace tarnwick::failures {

Json to_json(const Failure& failure);

}  // namespace tarnwick::failures
