#pragma once
// A failed call's answer as the page reads it: {"message": text} for a text outside the engine's
// table, {"message": text, "code": "file_open_failed", "params": {"reason": ..., "errno":
// "ENOENT"}} for one of its errors, and "cause" beside them, in the same form, for an error whose
// reason is another of the table's. Every parameter is a string.

#include <string>

#include "failures/failure.h"
#include "wire/json.h"

namespace tarnwick::failures {

Json to_json(const Failure& failure);

// An engine text inside a successful answer: the text as `name`, and beside it, for one of the
// table's errors, `nameCode` and `nameParams` ({"error": "Failed to open file: ...", "errorCode":
// "file_open_failed", "errorParams": {"reason": ..., "errno": "ENOENT"}}), and `nameCause` for an
// error whose reason is another of the table's.
void put_failure(Json& object, const std::string& name, const Failure& failure);

}  // namespace tarnwick::failures
