/*
 * Answers WebKit's policy question for each navigation, new window and response of the view.
 * Navigations to the app's own addresses proceed and others are refused, but an address that the
 * user asked for and that passes the permission check is handed to the system's handler. A failed
 * launch is only logged, since the page has no call waiting for an answer.
 */
#include "shell/navigation.h"

#include <string>

#include "app/permissions.h"
#include "shell/opener.h"

namespace tarnwick::shell {
namespace {

void decide_navigation(WebKitPolicyDecision* decision, GtkWindow* window) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  const std::string target = uri ? uri : "";
  if (app::is_app_uri(target)) {
    webkit_policy_decision_use(decision);
    return;
  }
  // Refused before anything else is tried: whether or not the system opens the address, the view
  // stays where it is.
  webkit_policy_decision_ignore(decision);
  const bool clicked = webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  // check_openable_url returns a value when it objects, so an empty result means the address may
  // be opened. Redirects and script navigations are not link clicks and end here.
  if (clicked && !app::check_openable_url(target)) {
    if (auto failure = launch_default_for_uri(target, window)) {
      g_warning("could not open %s: %s", target.c_str(), failure->c_str());
    }
  }
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer window) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      decide_navigation(decision, static_cast<GtkWindow*>(window));
      // TRUE stops the signal, so WebKit's default handler does not decide a second time.
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      // No second window, ever; a link meant for one goes to the system like a Ctrl-click.
      webkit_policy_decision_ignore(decision);
      {
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // A user gesture is asked for rather than a link click, so window.open() called from a
        // click handler counts too, while a window opened by a timer does not.
        if (webkit_navigation_action_is_user_gesture(action) && uri && !app::check_openable_url(uri)) {
          if (auto failure = launch_default_for_uri(uri, static_cast<GtkWindow*>(window))) {
            g_warning("could not open %s: %s", uri, failure->c_str());
          }
        }
      }
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      if (webkit_response_policy_decision_is_mime_type_supported(WEBKIT_RESPONSE_POLICY_DECISION(decision))) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);  // no downloads
      }
      return TRUE;
  }
  return FALSE;
}

}  // namespace

// Connect before the first load, or that load goes unchecked. The signal holds no reference to
// `window`, which must therefore outlive the view's navigations.
void lock_navigation(WebKitWebView* view, GtkWindow* window) {
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), window);
}

}  // namespace tarnwick::shell
