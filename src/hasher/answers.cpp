/*
 * Builds the JSON answers and progress messages for calculations, with a status field that tells
 * completed answers from cancelled ones.
 */
#include "hasher/answers.h"

#include <algorithm>

namespace tarnwick::hasher {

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

// Stays at or below 99.9, so 9995 of 10000 bytes gives 99.9 and not 99.95. The first test also
// covers a total of 0, which would otherwise divide by zero.
double percentage_while_hashing(std::uint64_t done, std::uint64_t total) {
  constexpr double cap = 99.9;
  if (done >= total) return cap;
  return std::min(100.0 * static_cast<double>(done) / static_cast<double>(total), cap);
}

}  // namespace tarnwick::hasher
