/*
 * Sets locale variables in the process's own environment and checks which of the page's languages
 * session_page_locale picks from them. Lists of names ending in nullptr go straight to
 * page_locale, which shows the matching rule without the environment. The locale found this way is
 * then put into the bridge script by with_session_locale, and page_locales is held against the
 * message tables on disk. The directory and the script are found through paths given as macros at
 * build time.
 */
#include "shell/session_language.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace tarnwick::shell {
namespace {

struct Environment {
  const char* language;  // nullptr: not set
  const char* lc_all;
  const char* lc_messages;
  const char* lang;
};

// A null value removes the variable while "" sets it to an empty text, so a row can tell the two
// apart. The 1 lets setenv replace what the row before left.
void set_or_unset(const char* name, const char* value) {
  if (value) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

// GLib reads the variables on each call (it keeps its answer only while they stay the same), so
// each row sets them and asks again.
TEST(SessionLanguage, TheFirstOfTheSessionsLanguagesThatThePageHas) {
  struct Case {
    Environment environment;
    std::optional<std::string_view> locale;
  };
  const Case cases[] = {
      {{nullptr, nullptr, nullptr, nullptr}, std::nullopt},
      {{nullptr, nullptr, nullptr, "de_DE.UTF-8"}, "de"},
      {{nullptr, nullptr, nullptr, "pt_BR"}, "pt"},
      {{nullptr, nullptr, nullptr, "pt_PT.UTF-8@euro"}, "pt"},
      {{nullptr, nullptr, nullptr, "es_ES@euro"}, "es"},
      {{nullptr, nullptr, nullptr, "en_GB.UTF-8"}, "en"},
      {{nullptr, nullptr, nullptr, "uk_UA.KOI8-U"}, "uk"},
      {{nullptr, nullptr, nullptr, "C"}, std::nullopt},
      {{nullptr, nullptr, nullptr, "C.UTF-8"}, std::nullopt},
      {{nullptr, nullptr, nullptr, "POSIX"}, std::nullopt},
      {{nullptr, nullptr, nullptr, "zh_CN.UTF-8"}, std::nullopt},
      {{nullptr, nullptr, nullptr, "sr_RS@latin"}, std::nullopt},
      // LC_MESSAGES before LANG, LC_ALL before both; an empty one counts as not set.
      {{nullptr, nullptr, "ja_JP.UTF-8", "de_DE.UTF-8"}, "ja"},
      {{nullptr, "fr_FR.UTF-8", "ja_JP.UTF-8", "de_DE.UTF-8"}, "fr"},
      {{nullptr, "", "", "tr_TR.UTF-8"}, "tr"},
      {{nullptr, nullptr, "zh_TW.UTF-8", "de_DE.UTF-8"}, std::nullopt},
      // LANGUAGE before all of them (GLib takes it even when LC_ALL is C), a list whose first
      // name the page has wins.
      {{"uk:ru", "de_DE.UTF-8", nullptr, nullptr}, "uk"},
      {{"eo:nl_NL:de", nullptr, nullptr, "it_IT.UTF-8"}, "nl"},
      {{"nb_NO:zh_CN", nullptr, nullptr, "it_IT.UTF-8"}, std::nullopt},
      {{"de", "C", nullptr, nullptr}, "de"},
      {{"", nullptr, nullptr, "it_IT.UTF-8"}, "it"},
      {{"ru_RU.UTF-8", nullptr, nullptr, nullptr}, "ru"},
  };
  for (const Case& c : cases) {
    const Environment& e = c.environment;
    // All four are set or removed for every row, so neither the row before nor the environment the
    // tests were started in takes part in the answer.
    set_or_unset("LANGUAGE", e.language);
    set_or_unset("LC_ALL", e.lc_all);
    set_or_unset("LC_MESSAGES", e.lc_messages);
    set_or_unset("LANG", e.lang);
    EXPECT_EQ(session_page_locale(), c.locale)
        << "LANGUAGE=" << (e.language ? e.language : "(unset)") << " LC_ALL=" << (e.lc_all ? e.lc_all : "(unset)")
        << " LC_MESSAGES=" << (e.lc_messages ? e.lc_messages : "(unset)") << " LANG=" << (e.lang ? e.lang : "(unset)");
  }
}

TEST(SessionLanguage, OnlyTheLanguagePartOfANameCounts) {
  // Only "en_US" matches: the others are too long, too short, in capitals, or go on with a hyphen
  // where a name has '_', '.' or '@'.
  const char* const names[] = {"english", "d", "deu", "de-AT", "DE", "en_US", nullptr};
  EXPECT_EQ(page_locale(names), "en");
  const char* const none[] = {"", "_DE", ".UTF-8", nullptr};
  EXPECT_EQ(page_locale(none), std::nullopt);
  // A missing list is allowed and gives the same answer as one with no usable name.
  EXPECT_EQ(page_locale(nullptr), std::nullopt);
}

// The page's locales are its message tables, one file each.
TEST(SessionLanguage, ThePageLocalesAreThoseThePageShips) {
  std::vector<std::string> shipped;
  for (const auto& entry : std::filesystem::directory_iterator(TARNWICK_UI_LOCALES_DIR)) {
    if (entry.path().extension() == ".json") shipped.push_back(entry.path().stem().string());
  }
  // A directory is listed in no particular order, so the names are sorted first; page_locales must
  // therefore be in sorted order itself.
  std::sort(shipped.begin(), shipped.end());
  EXPECT_EQ(shipped, std::vector<std::string>(page_locales.begin(), page_locales.end()));
}

TEST(SessionLanguage, ThePageScriptTakesTheLocaleInItsPlace) {
  std::ifstream in(TARNWICK_BRIDGE_SCRIPT, std::ios::binary);
  const std::string script{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_NE(script.find("const SESSION_LOCALE = /* session locale */ null;"), std::string::npos);

  const std::string german = with_session_locale(script, "de");
  EXPECT_NE(german.find("const SESSION_LOCALE = \"de\";"), std::string::npos);
  // The 25 characters of the comment and null give way to the 4 of "de" in its quotes, so the
  // script gets 21 shorter and nothing else in it may change its length.
  EXPECT_EQ(german.size(), script.size() - std::string_view("/* session locale */ null").size() + 4);
  const std::string none = with_session_locale(script, std::nullopt);
  EXPECT_NE(none.find("const SESSION_LOCALE = null;"), std::string::npos);

  // A script without the place is an error, not a script returned unchanged.
  EXPECT_THROW(with_session_locale("no place here", "de"), std::logic_error);
}

}  // namespace
}  // namespace tarnwick::shell
