// Puts the trimmed Adwaita theme (ThemeCss.h) in place of GTK's own: GTK
// looks its built-in theme up among the registered resources, the newest
// first. Only done when GTK's theme file is byte for byte the one the copy
// was made from; any other GTK, or another theme chosen by the user, is
// left as it is.
#pragma once

class CThemeResource {
public:
    // Call after the toolkit has started (it registers its own resources
    // then) and before its first window, which loads the theme. True when
    // the trimmed copy is in place.
    static bool RegisterTrimmedTheme();
    static void UnregisterTrimmedTheme();
    static bool IsTrimmedThemeRegistered();

    // The resource path of the theme file that the copy replaces.
    static const char* ThemePath();
};
