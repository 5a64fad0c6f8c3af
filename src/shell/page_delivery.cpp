#include "shell/page_delivery.h"

namespace tarnwick::shell {

void PageDelivery::add_message(std::uint64_t page_channel, Json message) {
  items_.push_back(Json{{"channel", page_channel}, {"message", std::move(message)}});
}

void PageDelivery::add_event(const std::string& type, Json payload) {
  items_.push_back(Json{{"event", type}, {"payload", std::move(payload)}});
}

std::string PageDelivery::take_script() {
  // JSON is a subset of JavaScript (ES2019 admits U+2028 and U+2029 in strings). Invalid UTF-8
  // from the system (a file name, say) is replaced rather than failing the whole batch.
  std::string script = "window.__TARNWICK__.__deliver(" +
                       items_.dump(-1, ' ', false, Json::error_handler_t::replace) + ");";
  items_ = Json::array();
  return script;
}

}  // namespace tarnwick::shell
