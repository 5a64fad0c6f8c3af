#pragma once
// What the shell pushes into the page: channel messages and window events, collected during one
// main-loop turn and handed to the page script in one evaluation. No toolkit types.

#include <cstdint>
#include <string>

#include "wire/json.h"

namespace tarnwick::shell {

class PageDelivery {
 public:
  void add_message(std::uint64_t page_channel, Json message);
  // `type` is one of the window events: enter, over, drop, leave (drags), open (an open request),
  // appearance (the desktop's look).
  void add_event(const std::string& type, Json payload);

  bool empty() const { return items_.empty(); }
  // The script that hands everything collected so far to the page, in order; empties the batch.
  std::string take_script();

 private:
  Json items_ = Json::array();
};

}  // namespace tarnwick::shell
