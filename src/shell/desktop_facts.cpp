/*
 * Turns raw desktop values, such as a family list, a portal number or theme names, into typed
 * facts, and those facts into JSON for the page. The functions share no state and need no order of
 * calls.
 */
#include "shell/desktop_facts.h"

namespace tarnwick::shell {
namespace {

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

Json font_json(const FontFact& font) {
  Json json = {{"families", font.families}};
  // Without a size the key is left out, not set to null.
  if (font.points) json["points"] = *font.points;
  return json;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Text of blanks alone must end here, since substr throws when its start lies past the end.
  // After this the search for the last character always finds one.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::vector<std::string> font_families(std::string_view family_list) {
  std::vector<std::string> families;
  while (!family_list.empty()) {
    const std::size_t comma = family_list.find(',');
    const std::string_view name = trimmed(family_list.substr(0, comma));
    if (!name.empty()) families.emplace_back(name);
    // The last name has no comma: substr(0, npos) above took the whole rest, and the empty view
    // ends the loop. Without this case npos + 1 would wrap to 0 and the same text would be read
    // forever.
    family_list = comma == std::string_view::npos ? std::string_view() : family_list.substr(comma + 1);
  }
  return families;
}

std::string_view color_scheme_name(ColorScheme scheme) { return scheme == ColorScheme::dark ? "dark" : "light"; }

std::optional<ColorScheme> color_scheme_from_name(std::string_view name) {
  if (name == "light") return ColorScheme::light;
  if (name == "dark") return ColorScheme::dark;
  return std::nullopt;
}

std::optional<ColorScheme> portal_color_scheme(std::uint32_t value) {
  if (value == 1) return ColorScheme::dark;
  if (value == 2) return ColorScheme::light;
  return std::nullopt;
}

ColorScheme gtk_theme_color_scheme(bool prefer_dark, std::string_view theme_name, std::string_view gtk_theme_variable) {
  const bool dark = prefer_dark || ends_with(theme_name, "-dark") || ends_with(theme_name, "-Dark") ||
                    ends_with(gtk_theme_variable, ":dark");
  return dark ? ColorScheme::dark : ColorScheme::light;
}

Json desktop_facts_json(const DesktopFacts& facts) {
  return {
      {"colorScheme", color_scheme_name(facts.color_scheme)},
      {"interfaceFont", facts.interface_font ? font_json(*facts.interface_font) : Json()},
      {"monospaceFont", font_json(facts.monospace_font)},
  };
}

}  // namespace tarnwick::shell
