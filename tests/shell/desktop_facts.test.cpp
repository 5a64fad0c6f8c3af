/*
 * Checks the conversions that turn desktop settings into what the page receives: a portal number,
 * GTK theme settings and a font list become typed values, and a DesktopFacts becomes JSON. The
 * portal number and the scheme name can yield no answer, given as nullopt, while the GTK settings
 * give light wherever nothing asks for dark. A default DesktopFacts is also written as light. The
 * tests share no state, so their order does not matter.
 */
#include "shell/desktop_facts.h"

#include <gtest/gtest.h>

namespace tarnwick::shell {
namespace {

TEST(DesktopFacts, ThePortalsColorSchemeSaysDarkLightOrNothing) {
  EXPECT_EQ(portal_color_scheme(1), ColorScheme::dark);
  EXPECT_EQ(portal_color_scheme(2), ColorScheme::light);
  for (const std::uint32_t none : {0u, 3u, 0xffffffffu}) EXPECT_EQ(portal_color_scheme(none), std::nullopt) << none;
}

TEST(DesktopFacts, TheGtkThemeIsDarkWhenItAsksForTheDarkVariantOrIsADarkTheme) {
  struct Case {
    bool prefer_dark;
    const char* theme;
    const char* variable;
    ColorScheme expected;
  };
  // Any one sign of dark is enough: the preference, a theme name ending in "-dark" in either case
  // shown, or a ":dark" variant in the variable. "Darkly" and "Adwaita-darker" stay light because
  // merely containing the word does not count.
  const Case cases[] = {
      {false, "Adwaita", "", ColorScheme::light},
      {true, "Adwaita", "", ColorScheme::dark},
      {false, "Adwaita-dark", "", ColorScheme::dark},
      {false, "Yaru-Dark", "", ColorScheme::dark},
      {false, "Adwaita", "Adwaita:dark", ColorScheme::dark},
      {false, "Darkly", "", ColorScheme::light},
      {false, "Adwaita-darker", "", ColorScheme::light},
      {false, "", "Adwaita", ColorScheme::light},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gtk_theme_color_scheme(c.prefer_dark, c.theme, c.variable), c.expected)
        << c.prefer_dark << " " << c.theme << " " << c.variable;
  }
}

TEST(DesktopFacts, SchemesAreNamedLightAndDarkOnly) {
  EXPECT_EQ(color_scheme_from_name("light"), ColorScheme::light);
  EXPECT_EQ(color_scheme_from_name("dark"), ColorScheme::dark);
  // Names match exactly, so a capital letter or a trailing space is enough to give nullopt.
  for (const char* other : {"", "auto", "Dark", "dark ", "system"}) EXPECT_EQ(color_scheme_from_name(other), std::nullopt);
  EXPECT_EQ(color_scheme_name(ColorScheme::dark), "dark");
  EXPECT_EQ(color_scheme_name(ColorScheme::light), "light");
}

TEST(DesktopFacts, APangoFamilyListGivesEachFamily) {
  EXPECT_EQ(font_families("Cantarell"), (std::vector<std::string>{"Cantarell"}));
  // Splitting at the commas leaves three pieces; the spaces around each are trimmed and the empty
  // last one is dropped.
  EXPECT_EQ(font_families("DejaVu Sans, Noto Sans ,"), (std::vector<std::string>{"DejaVu Sans", "Noto Sans"}));
  EXPECT_EQ(font_families(" , "), std::vector<std::string>{});
  EXPECT_EQ(font_families(""), std::vector<std::string>{});
}

TEST(DesktopFacts, ThePageGetsTheSchemeAndBothFonts) {
  // The second font has no size, so its JSON object has no "points" member.
  DesktopFacts facts{ColorScheme::dark, FontFact{{"Cantarell"}, 11.0}, FontFact{{"Source Code Pro"}, std::nullopt}};
  EXPECT_EQ(desktop_facts_json(facts), Json::parse(R"({"colorScheme": "dark",
      "interfaceFont": {"families": ["Cantarell"], "points": 11.0},
      "monospaceFont": {"families": ["Source Code Pro"]}})"));
  facts.interface_font.reset();
  EXPECT_EQ(desktop_facts_json(facts)["interfaceFont"], Json());
  EXPECT_EQ(desktop_facts_json(DesktopFacts{})["colorScheme"], "light");
}

}  // namespace
}  // namespace tarnwick::shell
