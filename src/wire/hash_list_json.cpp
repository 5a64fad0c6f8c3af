/*
 * Decodes a JSON array into hash results and stops at the first fault by throwing, so the caller
 * never gets a partial list. The element's index travels through the helpers so that reject can
 * name it. Only the shape is checked: both strings may hold anything, even nothing.
 */
#include "wire/hash_list_json.h"

#include <string>

namespace tarnwick::hasher {
namespace {

// The index counts from 0, so the second element is reported as "element 1".
[[noreturn]] void reject(std::size_t index, const std::string& reason) {
  throw InvalidHashList("element " + std::to_string(index) + ": " + reason);
}

std::string read_text(const Json& value, std::size_t index, const std::string& what) {
  if (!value.is_string()) reject(index, what + " must be a string, but is " + value.type_name());
  return value.get<std::string>();
}

std::string read_member(const Json& object, const std::string& key, std::size_t index) {
  const auto member = object.find(key);
  // Has to come before the dereference below. A member that is null counts as present and is
  // refused by read_text for its type.
  if (member == object.end()) reject(index, "missing field `" + key + "`");
  return read_text(*member, index, "field `" + key + "`");
}

HashResult from_object(const Json& object, std::size_t index) {
  HashResult result;
  result.type = read_member(object, "type", index);
  result.hash = read_member(object, "hash", index);
  return result;
}

HashResult from_pair(const Json& array, std::size_t index) {
  // Checked first because operator[] on a const array does not check its bounds.
  if (array.size() != 2) {
    reject(index, "invalid length " + std::to_string(array.size()) + ", expected an array of two strings [type, hash]");
  }
  return HashResult{read_text(array[0], index, "type (item 0)"), read_text(array[1], index, "hash (item 1)")};
}

}  // namespace

std::vector<HashResult> decode_hash_list(const Json& value) {
  if (!value.is_array()) throw InvalidHashList(std::string("expected an array, but is ") + value.type_name());
  std::vector<HashResult> results;
  results.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    const Json& element = value[i];
    if (element.is_object()) {
      results.push_back(from_object(element, i));
    } else if (element.is_array()) {
      results.push_back(from_pair(element, i));
    } else {
      reject(i, std::string("expected an object {type, hash} or an array [type, hash], but is ") + element.type_name());
    }
  }
  return results;
}

}  // namespace tarnwick::hasher
