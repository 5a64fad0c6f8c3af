#pragma once
// The page's one way into the shell: the "tarnwick" script message handler with replies, the
// page script that wraps it (bridge.js), channel messages and window events pushed back.
//
// Messages are calls (JSON text, read within limits: see call_request.h) or pieces of a long
// string argument sent ahead of its call (see parcel_store.h). A text that WebKit could not turn
// into UTF-8 whole is refused (see page_string.h). Every message gets exactly one answer. Names
// reserved for the shell are handled here within the permission set; every other name goes to
// the command dispatcher, which answers it (also for names it does not know). A call made while
// the view shows anything but the app's own origin is refused. A page that loads again starts
// afresh: nothing of the page before it reaches it, and the dispatcher is told before the new
// page's first call.
//
// Thread-safety: main thread only. Workers reach it through GtkHost, which marshals.

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "app/app_context.h"
#include "app/argument_fault.h"
#include "app/host.h"
#include "app/permissions.h"
#include "failures/failure.h"
#include "wire/json.h"
#include "shell/channel_registry.h"
#include "shell/desktop_appearance.h"
#include "shell/file_dialogs.h"
#include "shell/gobject_ptr.h"
#include "shell/heap_trim.h"
#include "shell/page_delivery.h"
#include "shell/parcel_store.h"

namespace tarnwick::shell {

// Takes the arguments by value: a large text moves on into its job without a copy. A fault found
// in an argument while the call was read comes with it, for the dispatcher to answer.
using DispatchFunction =
    std::function<void(app::CallId, const std::string&, Json, std::optional<app::ArgumentFault>)>;

class Bridge {
 public:
  Bridge(const app::AppContext& app, WebKitWebView* view, GtkWindow* window, FileDialogs& dialogs,
         DesktopAppearance& appearance);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Adds the page script and the message handler to the view's content manager.
  void install(WebKitUserContentManager* manager);
  void set_dispatcher(DispatchFunction dispatch) { dispatch_ = std::move(dispatch); }
  // Called when the view has committed a new page (the first one too), before any call of it.
  void set_new_page_handler(std::function<void()> on_new_page) { on_new_page_ = std::move(on_new_page); }

  void resolve(app::CallId call, const Json& result);
  // The page's promise rejects with an Error whose message is the failure's text, carrying the
  // code and values of an engine error (see bridge.js).
  void reject(app::CallId call, const failures::Failure& failure);
  void queue_message(app::ChannelId channel, Json message);
  void queue_event(const std::string& type, Json payload);
  // Hands everything queued to the page in one evaluation.
  void flush();
  // Keeps what the program was started to show (app/open_request.h) until the page takes it with
  // "shell:take_open_request", replacing one not yet taken, and tells a loaded page with an
  // "open" event. A page that loads later takes it when it starts.
  void offer_open_request(Json request);
  // Tells a loaded page the desktop's look with an "appearance" event, when its colour scheme has
  // changed; a page that loads later asks for it with "shell:desktop_appearance".
  void announce_appearance();

 private:
  struct ReplyUnref {
    void operator()(WebKitScriptMessageReply* reply) const noexcept { webkit_script_message_reply_unref(reply); }
  };
  struct PendingCall {
    std::unique_ptr<WebKitScriptMessageReply, ReplyUnref> reply;
    GObjectPtr<JSCContext> context;
  };

  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  void receive(JSCValue* value, WebKitScriptMessageReply* reply);
  // Answers a call whose receiving threw, if it is still open; else says so in the log.
  void abandon(WebKitScriptMessageReply* reply, const char* reason) noexcept;
  void receive_piece(app::CallId call, JSCValue* piece);
  void run_facility(app::CallId call, app::ShellFacility facility, const Json& args);
  std::optional<PendingCall> take_pending(app::CallId call);

  const app::AppContext& app_;
  WebKitWebView* view_;
  GtkWindow* window_;
  FileDialogs& dialogs_;
  DesktopAppearance& appearance_;
  DispatchFunction dispatch_;
  std::function<void()> on_new_page_;
  app::CallId next_call_ = 1;
  std::unordered_map<app::CallId, PendingCall> pending_;
  ChannelRegistry channels_;
  ParcelStore parcels_;
  PageDelivery delivery_;
  Json open_request_;  // null when there is none
  HeapTrim heap_trim_;  // after the large texts that calls and their answers carry
};

}  // namespace tarnwick::shell
