/*
 * Each function starts from an empty object and assigns its members one by one; Json keeps
 * insertion order, so moving an assignment changes the text that is sent.
 */
#include "wire/answers.h"

namespace tarnwick::hasher {

// There is no hashes member here, so a reader must check status before it touches hashes.
Json cancelled_answer() {
  Json answer = Json::object();
  answer["status"] = "cancelled";
  return answer;
}

Json text_completed_answer(const TextHashes& completed) {
  Json answer = Json::object();
  answer["status"] = "completed";
  answer["hashes"] = to_json(completed.hashes);
  return answer;
}

Json file_completed_answer(const FileHashes& completed) {
  Json answer = Json::object();
  answer["status"] = "completed";
  answer["hashes"] = to_json(completed.hashes);
  answer["totalBytes"] = completed.total_bytes;
  answer["elapsedMs"] = completed.elapsed_ms;
  return answer;
}

Json to_json(const FileHashProgress& progress) {
  Json message = Json::object();
  message["bytesProcessed"] = progress.bytes_processed;
  message["totalBytes"] = progress.total_bytes;
  message["percentage"] = progress.percentage;
  return message;
}

}  // namespace tarnwick::hasher
