// The store of long-string pieces, driven by a sequence of operations decoded from the input:
// pieces added (in order or not), calls claiming parcels (with right and wrong piece counts,
// beside plain values and near-miss references), parcels discarded, and page changes. Small
// limits, taken from the input's first bytes, make the store drop parcels to make room.
//
// A model keeps, for every parcel whose pieces were all accepted since it began, the text those
// pieces make. The store may hold less than the model (it drops parcels to make room), never
// more. Invariants:
// - a claim that succeeds puts exactly the concatenation of the parcel's pieces in place of the
//   reference, and only when the reference states the number of pieces the model counted;
// - a claim reports a failure exactly when some reference is left in place; plain values and
//   anything that is not exactly {"__parcel": n, "pieces": k} are left as they were; a claimed
//   or failed parcel is gone from the store;
// - a piece is accepted only as the next piece of its parcel (or the first of a parcel begun
//   anew), and the first piece of an unknown parcel is accepted whenever it fits the limit;
// - the store's bytes and parcels stay within the limits and within what the model holds;
// - after a page change nothing is held and no earlier parcel can be claimed.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "shell/parcel_store.h"

namespace {

using tarnwick::Json;
using tarnwick::shell::ParcelLimits;
using tarnwick::shell::ParcelStore;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return position_ >= size_; }
  std::uint8_t byte() { return empty() ? 0 : data_[position_++]; }
  std::string_view bytes(std::size_t count) {
    const std::size_t n = std::min(count, size_ - std::min(position_, size_));
    const std::string_view out(reinterpret_cast<const char*>(data_) + position_, n);
    position_ += n;
    return out;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

struct ModelParcel {
  std::string text;
  std::uint64_t pieces = 0;
};

class Driver {
 public:
  explicit Driver(ParcelLimits limits) : limits_(limits), store_(limits) {}

  void run(Input& in) {
    while (!in.empty()) {
      switch (in.byte() % 6) {
        case 0:
        case 1: add_piece(in); break;
        case 2: claim(in); break;
        case 3: discard(in); break;
        case 4: page_change(); break;
        default: claim_non_object(in); break;
      }
      check_totals();
    }
    page_change();
  }

 private:
  // Mostly a few small numbers, so that operations meet; sometimes the extremes.
  static std::uint64_t parcel_number(Input& in) {
    const std::uint8_t b = in.byte();
    if (b == 0xFF) return UINT64_MAX;
    return b % 6;
  }

  std::uint64_t expected_index(std::uint64_t parcel) const {
    const auto it = model_.find(parcel);
    return it == model_.end() ? 0 : it->second.pieces;
  }

  void add_piece(Input& in) {
    const std::uint64_t parcel = parcel_number(in);
    const std::uint8_t how = in.byte();
    std::uint64_t index = expected_index(parcel);
    if (how % 8 == 6) index = 0;
    if (how % 8 == 7) index = in.byte();
    const std::string_view text = in.bytes(in.byte() % 48);

    const auto refused = store_.add_piece(parcel, index, text);
    const bool known = model_.count(parcel) > 0;
    if (refused) {
      FUZZ_CHECK(!refused->empty(), "a refusal without a reason");
      if (!known && index == 0) {
        FUZZ_CHECK(text.size() > limits_.max_bytes, "the first piece of a new parcel was refused: " + *refused);
      }
      model_.erase(parcel);
      return;
    }
    const bool next = known && index == model_[parcel].pieces;
    FUZZ_CHECK(next || index == 0, "piece " + std::to_string(index) + " of parcel " + std::to_string(parcel) +
                                       " was accepted out of order");
    if (!next) model_[parcel] = {};  // the store had dropped it and it began anew
    model_[parcel].text.append(text);
    ++model_[parcel].pieces;
  }

  void claim(Input& in) {
    Json args = Json::object();
    struct Reference {
      std::string key;
      std::uint64_t parcel;
      std::uint64_t pieces;
    };
    std::vector<Reference> references;
    const std::size_t members = 1 + in.byte() % 4;
    for (std::size_t i = 0; i < members; ++i) {
      const std::string key = "a" + std::to_string(i);
      const std::uint8_t how = in.byte();
      const std::uint64_t parcel = parcel_number(in);
      switch (how % 8) {
        case 0:
        case 1:
        case 2: {  // a reference with the pieces the model counted
          const std::uint64_t pieces = expected_index(parcel);
          args[key] = Json{{tarnwick::shell::parcel_key, parcel}, {"pieces", pieces}};
          references.push_back({key, parcel, pieces});
          break;
        }
        case 3: {  // a reference with some other count
          const std::uint64_t pieces = in.byte() % 4;
          args[key] = Json{{tarnwick::shell::parcel_key, parcel}, {"pieces", pieces}};
          references.push_back({key, parcel, pieces});
          break;
        }
        case 4: args[key] = Json{{tarnwick::shell::parcel_key, parcel}}; break;
        case 5: args[key] = Json{{tarnwick::shell::parcel_key, parcel}, {"pieces", -1}}; break;
        case 6: args[key] = Json{{tarnwick::shell::parcel_key, parcel}, {"pieces", 1}, {"x", 0}}; break;
        default: args[key] = std::string(in.bytes(in.byte() % 8)); break;
      }
    }
    const Json before = args;
    const auto failure = store_.claim(args);

    FUZZ_CHECK(args.is_object() && args.size() == before.size(), "claim changed the shape of the arguments");
    bool any_left = false;
    std::size_t next_reference = 0;
    for (auto it = before.begin(); it != before.end(); ++it) {
      const Json& now = args.at(it.key());
      if (next_reference < references.size() && references[next_reference].key == it.key()) {
        const Reference& reference = references[next_reference++];
        const auto model = model_.find(reference.parcel);
        if (now.is_string()) {
          FUZZ_CHECK(model != model_.end(), "parcel " + std::to_string(reference.parcel) +
                                                " was claimed although it was never completed");
          FUZZ_CHECK(model->second.pieces == reference.pieces,
                     "a claim for " + std::to_string(reference.pieces) + " pieces took a parcel of " +
                         std::to_string(model->second.pieces));
          FUZZ_CHECK(now.get_ref<const std::string&>() == model->second.text,
                     "the claimed text is not the concatenation of the parcel's pieces");
        } else {
          FUZZ_CHECK(now == *it, "a reference that was not claimed changed: " + now.dump());
          any_left = true;
        }
        if (model != model_.end()) model_.erase(model);
      } else {
        FUZZ_CHECK(now == *it, "a plain value changed in a claim: " + it->dump() + " became " + now.dump());
      }
    }
    FUZZ_CHECK(failure.has_value() == any_left, failure ? "a claim that replaced every reference failed: " + *failure
                                                        : std::string("a claim left a reference and said nothing"));
    if (failure) FUZZ_CHECK(!failure->empty(), "a failed claim without a reason");
  }

  void discard(Input& in) {
    const std::uint64_t parcel = parcel_number(in);
    store_.discard(parcel);
    model_.erase(parcel);
  }

  void page_change() {
    store_.forget_all();
    FUZZ_CHECK(store_.unclaimed_bytes() == 0 && store_.unclaimed_parcels() == 0, "parcels survived a page change");
    for (const auto& [parcel, held] : model_) {
      Json args = {{"text", {{tarnwick::shell::parcel_key, parcel}, {"pieces", held.pieces}}}};
      FUZZ_CHECK(store_.claim(args).has_value() && !args["text"].is_string(),
                 "parcel " + std::to_string(parcel) + " was claimed after a page change");
    }
    model_.clear();
  }

  void claim_non_object(Input& in) {
    const std::uint64_t parcel = parcel_number(in);
    const std::uint64_t pieces = expected_index(parcel);
    Json args = in.byte() % 2 == 0 ? Json::array({{{tarnwick::shell::parcel_key, parcel}, {"pieces", pieces}}})
                                   : Json("text");
    const Json before = args;
    FUZZ_CHECK(!store_.claim(args).has_value() && args == before, "a claim on arguments that are not an object acted");
  }

  void check_totals() const {
    std::size_t model_bytes = 0;
    for (const auto& entry : model_) model_bytes += entry.second.text.size();
    FUZZ_CHECK(store_.unclaimed_bytes() <= limits_.max_bytes && store_.unclaimed_parcels() <= limits_.max_parcels,
               "the store holds " + std::to_string(store_.unclaimed_bytes()) + " bytes in " +
                   std::to_string(store_.unclaimed_parcels()) + " parcels, beyond its limits");
    FUZZ_CHECK(store_.unclaimed_bytes() <= model_bytes && store_.unclaimed_parcels() <= model_.size(),
               "the store holds more than was sent to it and not yet claimed");
  }

  ParcelLimits limits_;
  ParcelStore store_;
  std::map<std::uint64_t, ModelParcel> model_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  ParcelLimits limits;
  limits.max_bytes = 1 + in.byte() % 128;
  limits.max_parcels = 1 + in.byte() % 5;
  Driver driver(limits);
  driver.run(in);
  return 0;
}
