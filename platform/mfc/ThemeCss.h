// The toolkit's Adwaita theme without the rules for widgets that no window
// of the layer ever makes. GTK parses the whole theme before the first
// window shows, and a third of the program's start went into rules for
// sliders, switches, calendars and the like. The trimmed copy is made by
// the build from the installed GTK's own theme file; wx-free, so that the
// build's tool can use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Element names of the widgets that no window of the layer has: the main
// window's controls, message boxes, file, print and progress dialogs and
// the help viewer use none of them.
const std::vector<std::string>& UnusedThemeElements();

// css without the selectors that name one of the elements as the type of a
// compound selector; a rule whose selectors all go goes whole. Everything
// else (at-rules, declarations, comments between rules) stays as it is.
std::string TrimThemeCss(const std::string& css, const std::vector<std::string>& elements);

// A hash of a theme file (FNV's, a word at a time), so that the program uses its trimmed copy
// only with the very theme it was made from.
std::uint64_t ThemeCssHash(const char* pData, std::size_t nSize);
