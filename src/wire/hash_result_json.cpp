/*
 * Encodes hash results: the list form calls the single form for each element, keeps their order
 * and gives [] for none.
 */
#include "wire/hash_result_json.h"

namespace tarnwick::hasher {

Json to_json(const HashResult& result) {
  Json object = Json::object();
  object["type"] = result.type;
  object["hash"] = result.hash;
  return object;
}

Json to_json(const std::vector<HashResult>& results) {
  Json array = Json::array();
  for (const HashResult& result : results) array.push_back(to_json(result));
  return array;
}

}  // namespace tarnwick::hasher
