#pragma once
// What the desktop says about how a program should look, in the form the page takes it: the
// colour scheme it prefers and its interface and monospace fonts. The reading itself is GTK's and
// D-Bus's (shell/desktop_appearance.h); the rules that turn what they report into these facts
// are here, without the toolkit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wire/json.h"

namespace tarnwick::shell {

enum class ColorScheme { light, dark };

// "light" or "dark".
std::string_view color_scheme_name(ColorScheme scheme);
// The scheme so named; nothing for any other text.
std::optional<ColorScheme> color_scheme_from_name(std::string_view name);

// The XDG desktop portal's org.freedesktop.appearance color-scheme: 1 prefers dark, 2 prefers
// light; 0 ("no preference") and any value a later portal may add say nothing.
std::optional<ColorScheme> portal_color_scheme(std::uint32_t value);

// The scheme of the GTK theme the desktop set: dark when it asks applications for the dark
// variant (gtk-application-prefer-dark-theme), when the theme is itself a dark one
// ("Adwaita-dark", "Yaru-Dark"), or when the GTK_THEME variable names a dark variant
// ("Adwaita:dark").
ColorScheme gtk_theme_color_scheme(bool prefer_dark, std::string_view theme_name, std::string_view gtk_theme_variable);

struct FontFact {
  std::vector<std::string> families;  // the first one wanted, the others in its place
  std::optional<double> points;       // the size, when the page is to take it too
};

// The families of a Pango family list ("Cantarell", "DejaVu Sans,Noto Sans"), without the blanks
// around each; empty names dropped.
std::vector<std::string> font_families(std::string_view family_list);

struct DesktopFacts {
  ColorScheme color_scheme = ColorScheme::light;
  std::optional<FontFact> interface_font;
  FontFact monospace_font;
};

// {"colorScheme": "light" | "dark", "interfaceFont": {"families": [...], "points"} | null,
//  "monospaceFont": {"families": [...]}}
Json desktop_facts_json(const DesktopFacts& facts);

}  // namespace tarnwick::shell
