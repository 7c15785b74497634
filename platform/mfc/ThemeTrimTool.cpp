// Build tool: tf_trim_theme THEME.css OUT.css OUT.h
// Writes the theme without the rules for the widgets the layer never makes
// (ThemeCss.h), and a header with the size and hash of the theme it was
// made from, which the program checks before it uses the copy.
#include "platform/mfc/ThemeCss.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tf_trim_theme THEME.css OUT.css OUT.h\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string css((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in || css.empty()) {
        std::fprintf(stderr, "tf_trim_theme: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ofstream outCss(argv[2], std::ios::binary);
    outCss << TrimThemeCss(css, UnusedThemeElements());
    std::ofstream outHeader(argv[3]);
    char line[400];
    std::snprintf(line, sizeof line,
                  "// Made by tf_trim_theme: the theme file the trimmed copy was made from.\n"
                  "#pragma once\n"
                  "#define TF_THEME_SOURCE_SIZE %zuu\n"
                  "#define TF_THEME_SOURCE_HASH 0x%016" PRIx64 "ull\n",
                  css.size(), ThemeCssHash(css.data(), css.size()));
    outHeader << line;
    outCss.close();
    outHeader.close();
    if (!outCss || !outHeader) {
        std::fprintf(stderr, "tf_trim_theme: cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
