#include "wire/failure_json.h"

namespace tarnwick::failures {

Json to_json(const Failure& failure) {
  Json json{{"message", failure.message}};
  if (failure.code) {
    json["code"] = std::string(code_name(*failure.code));
    Json params = Json::object();
    for (const Parameter& parameter : failure.parameters) params[parameter.name] = parameter.value;
    json["params"] = std::move(params);
  }
  return json;
}

}  // namespace tarnwick::failures
