#include "shell/call_request.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace tarnwick::shell {
namespace {

constexpr const char* malformed_shape = "malformed call: expected {\"command\": string, \"args\": object} as JSON text";

// The storage of an object's members: a vector of (name, value) in the order they came.
using Members = Json::object_t::Container;

// Below this many members a look through them is cheaper than a hash index.
constexpr std::size_t indexed_from = 16;

// An array or object being filled.
struct Level {
  Json* value = nullptr;
  // Object: the member now being read, and the member names with their positions (once there
  // are indexed_from of them). Pointers into the vector of members stay valid until the next
  // member is added, which only happens after this one is complete.
  const std::string* member = nullptr;
  Json* member_value = nullptr;
  std::unordered_map<std::string, std::size_t> index;
};

// The builder the JSON library's event parser drives (its SAX interface).
class CallBuilder {
 public:
  bool null() { return add(Json(nullptr)); }
  bool boolean(bool value) { return add(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return add(Json(value)); }
  bool number_float(Json::number_float_t value, const std::string&) { return add(Json(value)); }
  bool string(std::string& value) { return add(Json(std::move(value))); }
  bool binary(Json::binary_t& value) { return add(Json(std::move(value))); }  // not in JSON text
  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool key(std::string& name);
  bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }

  Json& root() { return root_; }
  bool too_deep() const { return too_deep_; }
  // The first member named twice outside any argument (in the call's own object, say).
  const std::optional<std::string>& call_duplicate() const { return call_duplicate_; }
  const std::optional<app::ArgumentFault>& argument_fault() const { return argument_fault_; }

 private:
  Json* place(Json value);
  bool add(Json value) {
    place(std::move(value));
    return true;
  }
  bool open(Json container);
  bool close() {
    levels_.pop_back();
    return true;
  }
  std::optional<std::size_t> find_member(Level& level, const Members& members, const std::string& name) const;
  void note_duplicate(const std::string& name);

  Json root_;
  std::vector<Level> levels_;
  bool too_deep_ = false;
  std::optional<std::string> call_duplicate_;
  std::optional<app::ArgumentFault> argument_fault_;
};

Json* CallBuilder::place(Json value) {
  if (levels_.empty()) {
    root_ = std::move(value);
    return &root_;
  }
  Level& level = levels_.back();
  if (level.value->is_array()) {
    auto& elements = level.value->get_ref<Json::array_t&>();
    elements.push_back(std::move(value));
    return &elements.back();
  }
  *level.member_value = std::move(value);
  return level.member_value;
}

bool CallBuilder::open(Json container) {
  if (levels_.size() >= max_call_depth) {
    too_deep_ = true;
    return false;  // stops the parser
  }
  Json* value = place(std::move(container));
  levels_.emplace_back().value = value;
  return true;
}

std::optional<std::size_t> CallBuilder::find_member(Level& level, const Members& members,
                                                    const std::string& name) const {
  if (members.size() < indexed_from) {
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i].first == name) return i;
    }
    return std::nullopt;
  }
  if (level.index.empty()) {
    level.index.reserve(members.size() * 2);
    for (std::size_t i = 0; i < members.size(); ++i) level.index.emplace(members[i].first, i);
  }
  const auto found = level.index.find(name);
  if (found == level.index.end()) return std::nullopt;
  return found->second;
}

bool CallBuilder::key(std::string& name) {
  Level& level = levels_.back();
  Members& members = level.value->get_ref<Json::object_t&>();
  if (const auto existing = find_member(level, members, name)) {
    note_duplicate(name);
    // The call is refused, but the text is read to its end: a syntax error after this point
    // still makes it a malformed call. The later value replaces the earlier one meanwhile.
    level.member = &members[*existing].first;
    level.member_value = &members[*existing].second;
    *level.member_value = nullptr;
    return true;
  }
  members.emplace_back(std::move(name), nullptr);
  if (!level.index.empty()) level.index.emplace(members.back().first, members.size() - 1);
  level.member = &members.back().first;
  level.member_value = &members.back().second;
  return true;
}

// levels_[0] is the call's own object and levels_[1] its "args"; the argument is the member of
// "args" being read, and the levels below it give the place of the duplicate inside it.
void CallBuilder::note_duplicate(const std::string& name) {
  const std::string reason = "duplicate field `" + name + "`";
  const bool inside_args = levels_.size() >= 2 && levels_[0].value->is_object() && *levels_[0].member == "args" &&
                           levels_[1].value->is_object();
  if (!inside_args) {
    if (!call_duplicate_) call_duplicate_ = name;
    return;
  }
  if (argument_fault_) return;
  if (levels_.size() == 2) {
    argument_fault_ = app::ArgumentFault{name, reason};
    return;
  }
  std::string place;
  for (std::size_t i = 2; i + 1 < levels_.size(); ++i) {
    if (!place.empty()) place += ", ";
    const Level& level = levels_[i];
    if (level.value->is_array()) {
      place += "element " + std::to_string(level.value->size() - 1);
    } else {
      place += "field `" + *level.member + "`";
    }
  }
  argument_fault_ = app::ArgumentFault{*levels_[1].member, place.empty() ? reason : place + ": " + reason};
}

}  // namespace

std::variant<CallRequest, std::string> read_call(std::string_view text) {
  CallBuilder builder;
  const bool complete = Json::sax_parse(text, &builder);
  if (builder.too_deep()) {
    return "malformed call: arrays and objects nested more than " + std::to_string(max_call_depth) + " deep";
  }
  if (!complete) return std::string(malformed_shape);
  if (builder.call_duplicate()) return "malformed call: duplicate field `" + *builder.call_duplicate() + "`";

  Json& request = builder.root();
  if (!request.is_object()) return std::string(malformed_shape);
  const auto command = request.find("command");
  if (command == request.end() || !command->is_string()) return std::string(malformed_shape);

  CallRequest call;
  call.command = std::move(command->get_ref<std::string&>());
  // Moved, not copied: nothing of the request is copied on its way to the command.
  const auto args = request.find("args");
  call.args = args == request.end() ? Json::object() : std::move(*args);
  call.fault = builder.argument_fault();
  return call;
}

}  // namespace tarnwick::shell
