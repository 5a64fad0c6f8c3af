// text_job_timing: how long the engine's text job takes to hash the bytes of one file, the way
// calculate_text_hash hashes a text once it has reached the core (same job, same path choice,
// same processor count). bench/bridge_cost.js compares it with the round trip from the page.
//
//   text_job_timing FILE OPTIONS_JSON RUNS
//
// OPTIONS_JSON is a HashOptions object, e.g. '{"crc32": true}'. Prints one JSON object:
// {"bytes": n, "runsMs": [...], "medianMs": x, "hashes": [...]} (hashes of the last run).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "hasher/cancel_registry.h"
#include "hasher/hash_options.h"
#include "hasher/path_choice.h"
#include "hasher/text_job.h"
#include "platform/os.h"
#include "wire/answers.h"
#include "wire/hash_options_json.h"

namespace {

using namespace tarnwick;

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot open ") + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: text_job_timing FILE OPTIONS_JSON RUNS\n";
    return 2;
  }
  try {
    const std::string text = read_file(argv[1]);
    const hasher::HashOptions options = hasher::decode_hash_options(Json::parse(argv[2]));
    const int runs = std::stoi(argv[3]);
    if (runs < 1) throw std::invalid_argument("RUNS must be at least 1");
    const unsigned processors = hasher::logical_processor_count(platform::system_os());

    std::vector<double> times;
    Json hashes = Json::array();
    for (int run = 0; run < runs; ++run) {
      const hasher::CancelToken token;
      const auto start = std::chrono::steady_clock::now();
      const hasher::TextJobOutcome outcome = hasher::run_text_job(text, options, token, processors);
      const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
      const auto* done = std::get_if<hasher::TextHashes>(&outcome);
      if (!done) throw std::runtime_error("the text job did not complete");
      times.push_back(elapsed.count());
      hashes = hasher::text_completed_answer(*done)["hashes"];
    }
    const Json report = {{"bytes", text.size()}, {"runsMs", times}, {"medianMs", median(times)}, {"hashes", hashes}};
    std::cout << report.dump() << '\n';
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "text_job_timing: " << error.what() << '\n';
    return 2;
  }
}
