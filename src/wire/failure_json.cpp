/*
 * Encodes a failure as an object of its own or as prefixed members of a larger one.
 */
#include "wire/failure_json.h"

namespace tarnwick::failures {

namespace {

Json params_json(const Failure& failure) {
  Json params = Json::object();
  for (const Parameter& parameter : failure.parameters) params[parameter.name] = parameter.value;
  return params;
}

}  // namespace

Json to_json(const Failure& failure) {
  Json json{{"message", failure.message}};
  // Without a code, the parameters and the cause are left out too.
  if (failure.code) {
    json["code"] = std::string(code_name(*failure.code));
    // Present even without parameters, as {}.
    json["params"] = params_json(failure);
    if (failure.cause) json["cause"] = to_json(*failure.cause);
  }
  return json;
}

void put_failure(Json& object, const std::string& name, const Failure& failure) {
  object[name] = failure.message;
  if (failure.code) {
    object[name + "Code"] = std::string(code_name(*failure.code));
    object[name + "Params"] = params_json(failure);
    // The cause is nested whole, so its members carry the plain names `message` and `code`.
    if (failure.cause) object[name + "Cause"] = to_json(*failure.cause);
  }
}

}  // namespace tarnwick::failures
