#pragma once
// The channels that the page passes with its calls. No toolkit types: tested on its own.
//
// The page numbers its channels itself, and a reloaded page starts again from 1 while a call
// of the old page may still be sending. So each channel gets a shell-wide id when its call
// arrives; the dispatcher sees only that id, and a message is delivered only while the id is
// live: from the call's arrival until its answer, and never across a page load.
//
// Thread-safety: none; used on the main thread only.

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "app/host.h"
#include "wire/json.h"

namespace tarnwick::shell {

class ChannelRegistry {
 public:
  // Rewrites every top-level argument value of the form {"__channel": <page id>} to carry a
  // new shell-wide id, and ties those channels to `call`.
  void adopt(app::CallId call, Json& args);

  // The page's own id for a live shell-wide id.
  std::optional<std::uint64_t> page_id(app::ChannelId channel) const;

  // The call has been answered: its channels are forgotten.
  void end_call(app::CallId call);

  // A new page replaced the old one: no channel of the old page can be reached any more.
  void forget_all();

 private:
  app::ChannelId next_id_ = 1;
  std::unordered_map<app::ChannelId, std::uint64_t> page_ids_;
  std::unordered_map<app::CallId, std::vector<app::ChannelId>> by_call_;
};

}  // namespace tarnwick::shell
