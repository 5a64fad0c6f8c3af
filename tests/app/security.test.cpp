/*
 * Pins the rules for what a page may reach: the content security policy, the routing of call
 * names, the URLs that may be opened and the URIs that count as the app's own, along with the
 * identity and window settings of the context. The functions are called directly, with no window,
 * host or dispatcher running. route_call gives one of three alternatives, and each Permissions
 * test covers one of them: a ShellFacility, a Refused with its message, or ToDispatcher.
 */
#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/build_config.h"
#include "app/content_security_policy.h"
#include "app/permissions.h"
#include "fixture_assets.h"

namespace tarnwick::app {
namespace {

// The whole text is compared, so the order, the separators and the missing final semicolon are all
// fixed. The release origin is allowed in connect-src only.
TEST(ContentSecurityPolicy, DirectivesInFixedOrderWithTheReleaseOrigin) {
  EXPECT_EQ(content_security_policy("https://releases.example.org"),
            "default-src 'self'; connect-src 'self' https://releases.example.org; "
            "style-src 'self' 'unsafe-inline'; img-src 'self' data:; font-src 'self' data:; "
            "object-src 'none'; base-uri 'self'");
}

TEST(ContentSecurityPolicy, ContextUsesTheConfiguredReleaseOrigin) {
  const AppContext context = make_app_context(fixture_assets(), {});
  // This shows only that the context and the function agree. The search below finds the origin in
  // the text itself, up to its semicolon, so a longer origin would not match.
  EXPECT_EQ(context.content_security_policy, content_security_policy(build::release_origin));
  // The build allows an https origin only, or in the test build a loopback one (cmake/AppConfig.cmake).
  EXPECT_NE(context.content_security_policy.find("connect-src 'self' " + std::string(build::release_origin) + ";"),
            std::string::npos);
  EXPECT_FALSE(context.content_security_policy.ends_with(";"));
}

TEST(AppContext, IdentityAndWindow) {
  const AppContext context = make_app_context(fixture_assets(), {});
  EXPECT_EQ(context.identity.name, "Tarnwick");
  EXPECT_EQ(context.identity.version, "3.0.0");
  EXPECT_EQ(context.identity.identifier, "com.quorlane.tarnwick");
  EXPECT_EQ(context.identity.description, "File and text hash calculator");
  EXPECT_EQ(context.window.label, "main");
  EXPECT_EQ(context.window.title, "Tarnwick");
  EXPECT_EQ(context.window.entry_page, "index.html");
  EXPECT_EQ(context.window.width, 960);
  EXPECT_EQ(context.window.height, 560);
  EXPECT_TRUE(context.window.resizable);
  EXPECT_TRUE(context.window.accepts_file_drops);
  // The table's paths begin with a slash and the entry page's name does not: "index.html" is
  // looked up as "/index.html".
  EXPECT_NE(context.assets.find("/" + std::string(context.window.entry_page)), nullptr);
}

TEST(Permissions, ReservedNamesReachOnlyTheGrantedFacilities) {
  struct Case {
    const char* name;
    ShellFacility facility;
  };
  const Case granted[] = {
      {"shell:open_file_dialog", ShellFacility::open_file_dialog},
      {"shell:open_url", ShellFacility::open_url},
      {"shell:app_version", ShellFacility::app_version},
      {"shell:app_name", ShellFacility::app_name},
      {"shell:take_open_request", ShellFacility::take_open_request},
      {"shell:desktop_appearance", ShellFacility::desktop_appearance},
      {"shell:set_color_scheme", ShellFacility::set_color_scheme},
  };
  for (const Case& c : granted) {
    const CallRoute route = route_call(c.name);
    ASSERT_TRUE(std::holds_alternative<ShellFacility>(route)) << c.name;
    EXPECT_EQ(std::get<ShellFacility>(route), c.facility) << c.name;
    // The way back must give the full name, prefix included, so the two mappings cannot drift
    // apart.
    EXPECT_EQ(facility_name(c.facility), c.name);
  }
}

// Names are matched exactly: another case, a trailing space or nothing after "shell:" is refused,
// and does not fall through to the dispatcher.
TEST(Permissions, OtherReservedNamesAreRefusedBeforeAnythingRuns) {
  for (const char* name : {"shell:save_file_dialog", "shell:message_dialog", "shell:set_window_size",
                           "shell:set_position", "shell:close", "shell:read_file", "shell:Open_url",
                           "shell:open_url ", "shell:", "shell:set_colour_scheme",
                           "shell:Set_color_scheme", "shell:set_gtk_setting"}) {
    const CallRoute route = route_call(name);
    // std::get throws on another alternative, so the test must stop here if the route is not a
    // refusal.
    ASSERT_TRUE(std::holds_alternative<Refused>(route)) << name;
    EXPECT_EQ(std::get<Refused>(route).message, "Shell command " + std::string(name) + " is not allowed");
  }
}

// The prefix is case-sensitive too: "Shell:open_url" is not a reserved name and goes to the
// dispatcher, as does the empty name.
TEST(Permissions, EveryOtherNameGoesToTheDispatcher) {
  // The dispatcher answers the commands of its table and "Command <name> not found" for the rest.
  for (const char* name : {"calculate_text_hash", "calculate_file_hash", "cancel_file_hash", "cancel_text_hash",
                           "export_hashes", "open_help_documentation", "is_flatpak", "Is_Flatpak", "no_such",
                           "", "Shell:open_url", "plugin:dialog|save"}) {
    EXPECT_TRUE(std::holds_alternative<ToDispatcher>(route_call(name))) << name;
  }
}

// The scheme's case does not matter. After http and https the "//" is required, so
// "https:example.org" and "http:/x" are refused, while mailto and tel need only their colon.
TEST(Opener, AcceptsOnlyMailtoTelHttpAndHttps) {
  for (const char* url : {"https://www.virustotal.com/gui/file/abc", "http://example.org", "mailto:someone@example.org",
                          "tel:+44123456", "HTTPS://EXAMPLE.ORG/", "MailTo:x@y"}) {
    EXPECT_EQ(check_openable_url(url), std::nullopt) << url;
  }
  for (const char* url : {"file:///etc/passwd", "ftp://example.org", "javascript:alert(1)", "data:text/html,x",
                          "tarnwick://localhost/", "smb://host/share", "https:example.org", "http:/x", "/etc/passwd",
                          "", " https://example.org", "httpsx://example.org"}) {
    // An empty result means that the URL may be opened; a value is the text of the refusal.
    const auto refusal = check_openable_url(url);
    ASSERT_TRUE(refusal.has_value()) << url;
    EXPECT_EQ(*refusal, "Not allowed to open " + std::string(url) +
                            ": only http, https, mailto and tel URLs can be opened");
  }
}

TEST(Origin, OnlyTheAppsOwnOriginCounts) {
  for (const char* uri : {"tarnwick://localhost", "tarnwick://localhost/", "tarnwick://localhost/settings",
                          "tarnwick://localhost/assets/a.js?x=1", "tarnwick://localhost?x", "tarnwick://localhost#top"}) {
    EXPECT_TRUE(is_app_uri(uri)) << uri;
  }
  for (const char* uri : {"tarnwick://localhost.evil.example/", "tarnwick://localhost:8080/", "tarnwick://localhostx",
                          "tarnwick://other/", "http://localhost/", "https://releases.quorlane.com/", "about:blank",
                          "", "TARNWICK://LOCALHOST/", "file:///tmp/index.html"}) {
    EXPECT_FALSE(is_app_uri(uri)) << uri;
  }
}

}  // namespace
}  // namespace tarnwick::app
