/*
 * Swaps the page's channel numbers in a call's arguments for ids of its own, looks them up again,
 * and keeps two maps in step so that ending a call erases exactly its ids.
 */
#include "shell/channel_registry.h"

namespace tarnwick::shell {
namespace {

// An object with a second member, or with a negative number, is an ordinary argument and stays as
// sent.
std::optional<std::uint64_t> channel_reference(const Json& value) {
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  const auto it = value.find(app::channel_key);
  if (it == value.end() || !it->is_number_unsigned()) return std::nullopt;
  return it->get<std::uint64_t>();
}

}  // namespace

void ChannelRegistry::adopt(app::CallId call, Json& args) {
  if (!args.is_object()) return;
  for (Json& value : args) {
    const auto page_id = channel_reference(value);
    if (!page_id) continue;
    const app::ChannelId id = next_id_++;
    page_ids_.emplace(id, *page_id);
    by_call_[call].push_back(id);
    value = Json{{app::channel_key, id}};
  }
}

std::optional<std::uint64_t> ChannelRegistry::page_id(app::ChannelId channel) const {
  const auto it = page_ids_.find(channel);
  if (it == page_ids_.end()) return std::nullopt;
  return it->second;
}

void ChannelRegistry::end_call(app::CallId call) {
  const auto it = by_call_.find(call);
  if (it == by_call_.end()) return;
  for (const app::ChannelId id : it->second) page_ids_.erase(id);
  by_call_.erase(it);
}

// next_id_ keeps counting, so ids given out before are not reused for the new page.
void ChannelRegistry::forget_all() {
  page_ids_.clear();
  by_call_.clear();
}

}  // namespace tarnwick::shell
