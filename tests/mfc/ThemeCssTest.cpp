// Trimming the toolkit's theme: only the selectors that make one of the
// unused widgets their element go, and the rest of the file stays as it is.
#include "platform/mfc/ThemeCss.h"

#include <gtest/gtest.h>

namespace {

TEST(TrimThemeCss, DropsOnlyTheSelectorsOfUnusedElements) {
    const std::vector<std::string> elements = {"scale", "switch"};
    struct Case {
        const char* pszCss;
        const char* pszExpected;
    };
    const Case cases[] = {
        // A rule of an unused element goes whole, its neighbours stay.
        {"button { a: 1; }\nscale { b: 2; }\nentry { c: 3; }\n",
         "button { a: 1; }\n\nentry { c: 3; }\n"},
        // From a list only the selectors that name the element go.
        {"button, scale slider, switch:checked { a: 1; }", "button { a: 1; }"},
        {"scale, switch { a: 1; }\nlabel { b: 2; }", "\nlabel { b: 2; }"},
        // The element anywhere in the selector, after any combinator.
        {"box > scale trough { a: 1; } x ~ switch { b: 2; } y + scale.vertical { c: 3; }", "  "},
        // Names that are not the element stay: classes, pseudo-classes,
        // arguments, parts of longer names.
        {".scale, :not(scale), button.switch, scalebar, myscale, #scale { a: 1; }",
         ".scale, :not(scale), button.switch, scalebar, myscale, #scale { a: 1; }"},
        // At-rules stay whole, with the names inside them.
        {"@define-color c #fff;\n@keyframes k { from { a: 1; } to { a: 2; } }\nscale { b: 2; }",
         "@define-color c #fff;\n@keyframes k { from { a: 1; } to { a: 2; } }\n"},
        // Braces and commas inside strings and comments do not split.
        {"button { content: \"scale { }\"; } /* scale, { */ label { b: 2; }",
         "button { content: \"scale { }\"; } /* scale, { */ label { b: 2; }"},
        {"button /* , scale */ { a: 1; }", "button { a: 1; }"},
        // Nothing to trim, and an unterminated block kept as it is.
        {"", ""},
        {"button { a: 1; ", "button { a: 1; "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pszExpected, TrimThemeCss(c.pszCss, elements)) << c.pszCss;
}

TEST(ThemeCssHash, TellsTheSourceFromAnyChangedCopy) {
    const std::string css = "button { color: red; }\n";
    std::string changed = css;
    changed[9] = 'C';
    EXPECT_EQ(ThemeCssHash(css.data(), css.size()), ThemeCssHash(css.data(), css.size()));
    EXPECT_NE(ThemeCssHash(css.data(), css.size()), ThemeCssHash(changed.data(), changed.size()));
    EXPECT_NE(ThemeCssHash(css.data(), css.size()), ThemeCssHash(css.data(), css.size() - 1));
}

} // namespace
