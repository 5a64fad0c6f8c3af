#include "shell/bridge.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

#include "app/arguments.h"
#include "shell/bridge_script.h"
#include "shell/call_request.h"
#include "shell/opener.h"
#include "shell/page_string.h"
#include "shell/session_language.h"
#include "wire/failure_json.h"
#include "wire/path_text.h"

namespace tarnwick::shell {
namespace {

// Used both in the signal's detail and in the registration; the two must agree or no message
// reaches on_message.
constexpr const char* handler_name = "tarnwick";

constexpr const char* malformed_call = "malformed call: expected {\"command\": string, \"args\": object} as JSON text";

// The dialog's filters, when the call gives any: [{name, extensions?, patterns?}].
std::vector<FileFilter> decode_filters(const app::Arguments& arguments) {
  if (!arguments.present("filters")) return {};
  return arguments.decode("filters", [](const Json& value) {
    if (!value.is_array()) throw std::invalid_argument("expected an array, found " + std::string(value.type_name()));
    std::vector<FileFilter> filters;
    for (const Json& item : value) {
      // For an item that is not an object this is just a placeholder; the test below asks
      // is_object first, so the iterator is neither compared nor read then.
      const auto name = item.is_object() ? item.find("name") : item.end();
      if (!item.is_object() || name == item.end() || !name->is_string()) {
        throw std::invalid_argument("each filter must be an object with a name and extensions or patterns");
      }
      FileFilter filter;
      filter.name = name->get<std::string>();
      // A missing list leaves the output empty and is no error by itself; the check after both
      // calls decides whether the filter has anything to match. {"name": "Images", "extensions":
      // []} is refused there.
      const auto strings = [&](const char* key, std::vector<std::string>& out) {
        const auto list = item.find(key);
        if (list == item.end()) return;
        if (!list->is_array()) throw std::invalid_argument(std::string(key) + " must be an array");
        for (const Json& text : *list) {
          if (!text.is_string()) throw std::invalid_argument(std::string(key) + " must be strings");
          out.push_back(text.get<std::string>());
        }
      };
      strings("extensions", filter.extensions);
      strings("patterns", filter.patterns);
      if (filter.extensions.empty() && filter.patterns.empty()) {
        throw std::invalid_argument("each filter needs an array of extensions or patterns");
      }
      filters.push_back(std::move(filter));
    }
    return filters;
  });
}

// A page string as UTF-8, held in WebKit's buffer, with the reason to refuse it when WebKit cut
// it short at a lone surrogate (see page_string.h).
struct PageString {
  // Owns the memory that utf8 points into, so the view must not be kept longer than this object.
  GBytesPtr bytes;
  std::string_view utf8;
  std::optional<std::string> refusal;
};

PageString read_page_string(JSCValue* string) {
  PageString read{GBytesPtr(jsc_value_to_string_as_bytes(string)), {}, {}};
  if (read.bytes) {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(read.bytes.get(), &size));
    read.utf8 = std::string_view(data, size);
  }
  // A string value has its own, unchangeable length: the page cannot make it say otherwise.
  GObjectPtr<JSCValue> length(jsc_value_object_get_property(string, "length"));
  // -1 marks a length that could not be read. The negated comparison below catches it, and would
  // catch NaN too.
  const double units = length && jsc_value_is_number(length.get()) ? jsc_value_to_double(length.get()) : -1;
  if (!read.bytes || !(units >= 0)) {
    read.refusal = "the text could not be read";
  } else {
    // The length counts UTF-16 units while utf8 is measured in bytes, so the two sizes cannot
    // simply be compared: "é" is one unit and two bytes.
    read.refusal = check_whole(read.utf8, static_cast<std::size_t>(units));
  }
  return read;
}

// An array element that is a whole number a page script can count to exactly (2^53).
std::optional<std::uint64_t> index_at(JSCValue* array, guint position) {
  GObjectPtr<JSCValue> item(jsc_value_object_get_property_at_index(array, position));
  if (!item || !jsc_value_is_number(item.get())) return std::nullopt;
  const double number = jsc_value_to_double(item.get());
  // Written as a negation so that NaN is refused as well. The range is tested before the cast
  // because converting a double outside the target's range is undefined; the floor test refuses
  // values such as 1.5.
  if (!(number >= 0 && number <= 9007199254740992.0) || std::floor(number) != number) return std::nullopt;
  return static_cast<std::uint64_t>(number);
}

}  // namespace

Bridge::Bridge(const app::AppContext& app, WebKitWebView* view, GtkWindow* window, FileDialogs& dialogs,
               DesktopAppearance& appearance)
    : app_(app), view_(view), window_(window), dialogs_(dialogs), appearance_(appearance) {
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
}

// Removes the handlers that carry this object as their data, as the view may outlive it and would
// call into freed memory at the next load.
Bridge::~Bridge() { g_signal_handlers_disconnect_by_data(view_, this); }

void Bridge::install(WebKitUserContentManager* manager) {
  const std::string source = with_session_locale(bridge_script, session_page_locale());
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  g_signal_connect(manager, (std::string("script-message-with-reply-received::") + handler_name).c_str(),
                   G_CALLBACK(on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler_name, nullptr);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self) {
  // No exception may cross into GLib's C frames: a call that throws (memory running out) and is
  // still open is answered with the reason.
  try {
    static_cast<Bridge*>(self)->receive(value, reply);
  } catch (const std::exception& error) {
    static_cast<Bridge*>(self)->abandon(reply, error.what());
  } catch (...) {
    static_cast<Bridge*>(self)->abandon(reply, "unknown error");
  }
  return TRUE;  // we answer, now or later
}

void Bridge::abandon(WebKitScriptMessageReply* reply, const char* reason) noexcept {
  try {
    const std::string message = std::string("Call failed: ") + reason;
    for (const auto& [call, pending] : pending_) {
      if (pending.reply.get() == reply) {
        // reject erases the entry that the loop stands on, so the loop must end here. The number
        // is passed by value and survives the erasure.
        reject(call, message);
        return;
      }
    }
    // Answered already (or never registered, when memory ran out that early): a reply must not
    // be answered twice.
    g_warning("a call from the page failed after its answer: %s", reason);
  } catch (...) {
    g_warning("a call from the page could not be answered: %s", reason);
  }
}

void Bridge::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self_pointer) {
  if (event != WEBKIT_LOAD_COMMITTED) return;
  auto* self = static_cast<Bridge*>(self_pointer);
  // The old page and its channel objects are gone. Calls of it still running answer into the
  // void: each reply belongs to the message it answers, and call ids are never used twice. Its
  // channels are forgotten, so their messages are dropped, and the new page's channels get ids
  // of their own. A delivery handed to the view before this point that runs only once the new
  // page is there meets nothing but the shell's script: the page's own scripts have not run yet,
  // since they come from the app's scheme (the view keeps no cache), whose requests this thread
  // answers after this, so no channel or listener of the new page can take it.
  self->channels_.forget_all();
  self->parcels_.forget_all();
  if (!self->delivery_.empty()) self->delivery_.take_script();
  if (self->on_new_page_) self->on_new_page_();
}

void Bridge::receive(JSCValue* value, WebKitScriptMessageReply* reply) {
  // Numbers are not reused, so a late answer to an old call cannot hit a newer one.
  const app::CallId call = next_call_++;
  // Comes before the checks because reject finds the reply here, and so does abandon when
  // something below throws. The extra reference keeps the reply alive after the signal handler
  // returns, for calls answered later.
  pending_.emplace(call, PendingCall{std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>(
                                         webkit_script_message_reply_ref(reply)),
                                     retain(jsc_value_get_context(value))});

  const char* uri = webkit_web_view_get_uri(view_);
  if (!app::is_app_uri(uri ? uri : "")) {
    reject(call, "Calls are accepted only from " + std::string(app::app_origin));
    return;
  }
  if (jsc_value_is_array(value)) {
    receive_piece(call, value);
    return;
  }
  if (!jsc_value_is_string(value)) {
    reject(call, malformed_call);
    return;
  }
  std::variant<CallRequest, std::string> read;
  {
    // The block frees WebKit's copy of the text before the command runs. The view into it ends
    // here too, so what read_call returns must not point into the text.
    const PageString text = read_page_string(value);
    heap_trim_.note(text.utf8.size());
    if (text.refusal) {
      reject(call, "malformed call: " + *text.refusal);
      return;
    }
    read = read_call(text.utf8);
  }
  if (const auto* refusal = std::get_if<std::string>(&read)) {
    reject(call, *refusal);
    return;
  }
  CallRequest& request = std::get<CallRequest>(read);
  const std::string& name = request.command;
  Json& args = request.args;
  // Done before routing, so that facilities and commands alike see the arguments as claim leaves
  // them.
  if (auto missing = parcels_.claim(args)) {
    reject(call, "malformed call: " + *missing);
    return;
  }

  const app::CallRoute route = app::route_call(name);
  if (const auto* refused = std::get_if<app::Refused>(&route)) {
    reject(call, refused->message);
  } else if (const auto* facility = std::get_if<app::ShellFacility>(&route)) {
    if (request.fault) {
      // Said in the same form as the dispatcher's argument errors.
      reject(call, app::ArgumentError(request.fault->key, std::string(app::facility_name(*facility)),
                                      request.fault->reason).what());
    } else {
      run_facility(call, *facility, args);
    }
  } else {
    // Must come before args is moved into the dispatcher. end_call in take_pending is the
    // counterpart once the call is answered.
    channels_.adopt(call, args);
    try {
      dispatch_(call, name, std::move(args), std::move(request.fault));
    } catch (const std::exception& error) {
      // The dispatcher answers every call itself; this is the last line against a fault in it.
      if (pending_.contains(call)) reject(call, "Command " + name + " failed: " + error.what());
    }
  }
}

// [parcel number, piece index, text]: the text becomes UTF-8 here, without passing through JSON
// (jsc_value_to_string_as_bytes keeps any U+0000 in it).
void Bridge::receive_piece(app::CallId call, JSCValue* piece) {
  const auto parcel = index_at(piece, 0);
  const auto index = index_at(piece, 1);
  GObjectPtr<JSCValue> text(jsc_value_object_get_property_at_index(piece, 2));
  if (!parcel || !index || !text || !jsc_value_is_string(text.get())) {
    reject(call, "malformed piece: expected [parcel number, piece index, text]");
    return;
  }
  // Holds the buffer until the function returns; add_piece gets a view into it that is good no
  // longer than that.
  const PageString utf8 = read_page_string(text.get());
  heap_trim_.note(utf8.utf8.size());
  if (utf8.refusal) {
    // The parcel goes too: its call must not run on the text without this piece.
    parcels_.discard(*parcel);
    reject(call, "malformed piece: " + *utf8.refusal);
  } else if (auto refusal = parcels_.add_piece(*parcel, *index, utf8.utf8)) {
    reject(call, "malformed piece: " + *refusal);
  } else {
    // The null only confirms the piece. The call that uses the parcel comes as a message of its
    // own and gets its own answer.
    resolve(call, Json());
  }
}

void Bridge::run_facility(app::CallId call, app::ShellFacility facility, const Json& args) {
  const std::string command(app::facility_name(facility));
  const app::Arguments arguments(command, args);
  try {
    switch (facility) {
      case app::ShellFacility::app_version:
        resolve(call, Json(std::string(app_.identity.version)));
        return;
      case app::ShellFacility::app_name:
        resolve(call, Json(std::string(app_.identity.name)));
        return;
      case app::ShellFacility::take_open_request:
        resolve(call, std::exchange(open_request_, Json()));
        return;
      case app::ShellFacility::desktop_appearance:
        resolve(call, desktop_facts_json(appearance_.facts()));
        return;
      case app::ShellFacility::set_color_scheme: {
        const auto given = arguments.optional_string("scheme");
        if (!given) throw arguments.fail("scheme", "command " + command + " missing required key scheme");
        const auto scheme = color_scheme_from_name(*given);
        if (!scheme) throw arguments.fail("scheme", "expected \"light\" or \"dark\"");
        appearance_.set_window_scheme(*scheme);
        resolve(call, Json());
        return;
      }
      case app::ShellFacility::open_url: {
        const auto given = arguments.optional_string("url");
        if (!given) throw arguments.fail("url", "command " + command + " missing required key url");
        const std::string& url = *given;
        if (auto refusal = app::check_openable_url(url)) {
          reject(call, *refusal);
        } else if (auto failure = launch_default_for_uri(url, window_)) {
          reject(call, "Failed to open " + url + ": " + *failure);
        } else {
          resolve(call, Json());
        }
        return;
      }
      case app::ShellFacility::open_file_dialog: {
        OpenDialogRequest request{arguments.optional_title("title"), decode_filters(arguments),
                                  arguments.optional_flag("multiple"), arguments.optional_flag("directory")};
        // Paths travel in the page's form (wire/path_text.h): any file can be chosen and used.
        dialogs_.show_open(request, [this, call, multiple = request.multiple](std::vector<std::string> paths) {
          if (paths.empty()) {
            resolve(call, Json());
          } else if (multiple) {
            Json chosen = Json::array();
            for (const std::string& path : paths) chosen.push_back(wire::path_to_text(path));
            resolve(call, chosen);
          } else {
            resolve(call, Json(wire::path_to_text(paths.front())));
          }
        });
        return;
      }
    }
  } catch (const app::ArgumentError& error) {
    reject(call, error.what());
  }
}

// Resolve and reject both come through here, and this keeps answers to one per call: the first
// takes the entry out, and a later one for the same number finds nothing and does nothing.
std::optional<Bridge::PendingCall> Bridge::take_pending(app::CallId call) {
  // Channel messages sent before the answer must reach the page before it.
  flush();
  const auto it = pending_.find(call);
  if (it == pending_.end()) return std::nullopt;
  PendingCall pending = std::move(it->second);
  pending_.erase(it);
  channels_.end_call(call);
  // Waits for the last open call, so that trimming does not come between calls still running.
  if (pending_.empty()) heap_trim_.at_rest();
  return pending;
}

// Bytes in the result that are not valid UTF-8 are replaced during dump; with the library's
// default handling they would throw after the call had left pending_, and the page would get no
// answer.
void Bridge::resolve(app::CallId call, const Json& result) {
  auto pending = take_pending(call);
  if (!pending) return;
  // The page script parses the text: JSON passes through unchanged, null included.
  const std::string text = result.dump(-1, ' ', false, Json::error_handler_t::replace);
  heap_trim_.note(text.size());
  // JSON text writes U+0000 as an escape, so it holds no NUL byte and c_str passes the whole of
  // it.
  GObjectPtr<JSCValue> value(jsc_value_new_string(pending->context.get(), text.c_str()));
  webkit_script_message_reply_return_value(pending->reply.get(), value.get());
}

void Bridge::reject(app::CallId call, const failures::Failure& failure) {
  auto pending = take_pending(call);
  if (!pending) return;
  // WebKit hands the page only a message: the failure travels in it as JSON (wire/failure_json.h),
  // which the page script reads back.
  const std::string text = failures::to_json(failure).dump(-1, ' ', false, Json::error_handler_t::replace);
  webkit_script_message_reply_return_error_message(pending->reply.get(), text.c_str());
}

void Bridge::queue_message(app::ChannelId channel, Json message) {
  // The page's number for the channel is looked up now, not at flush. A message for a channel
  // without one is dropped silently.
  if (const auto page_channel = channels_.page_id(channel)) delivery_.add_message(*page_channel, std::move(message));
}

void Bridge::queue_event(const std::string& type, Json payload) { delivery_.add_event(type, std::move(payload)); }

// Stored before the event goes out, so a page that reacts at once finds it. The event itself is
// empty and only tells the page to ask.
void Bridge::offer_open_request(Json request) {
  open_request_ = std::move(request);
  queue_event("open", Json::object());
  flush();
}

void Bridge::announce_appearance() {
  queue_event("appearance", desktop_facts_json(appearance_.facts()));
  flush();
}

void Bridge::flush() {
  if (delivery_.empty()) return;
  const std::string script = delivery_.take_script();
  // No callback is given: flush starts the evaluation and does not wait for the page to run it.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
}

}  // namespace tarnwick::shell
