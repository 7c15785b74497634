/*
 * Puts a compiled resource bundle over GTK's own theme path, but only after checking that the file
 * now registered there has the source's size and hash. A file-local flag records the registration,
 * so repeated Register or Unregister calls do nothing, and IsTrimmedThemeRegistered reports that
 * flag.
 */
#include "platform/mfc/CThemeResource.h"

#include "platform/mfc/ThemeCss.h"

#include "ThemeSource.h"

#include <gio/gio.h>

// Made by glib-compile-resources, for C.
extern "C" {
#include "ThemeResource.h"
}

namespace {

bool g_bRegistered = false;

// Whether the theme file now registered under the path is the one the
// trimmed copy was made from.
bool ToolkitThemeIsTheSource() {
    GBytes* pBytes =
        g_resources_lookup_data(CThemeResource::ThemePath(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    // A failed lookup, including a path that nothing has registered yet, counts as a mismatch.
    if (!pBytes)
        return false;
    gsize nSize = 0;
    const auto* pData = static_cast<const char*>(g_bytes_get_data(pBytes, &nSize));
    // The size is compared first, so the hash is computed only when the sizes agree.
    const bool bSame =
        nSize == TF_THEME_SOURCE_SIZE && ThemeCssHash(pData, nSize) == TF_THEME_SOURCE_HASH;
    g_bytes_unref(pBytes);
    return bSame;
}

} // namespace

const char* CThemeResource::ThemePath() {
    return "/org/gtk/libgtk/theme/Adwaita/gtk-contained.css";
}

bool CThemeResource::RegisterTrimmedTheme() {
    if (g_bRegistered)
        return true;
    if (!ToolkitThemeIsTheSource())
        return false;
    tf_theme_register_resource();
    g_bRegistered = true;
    return true;
}

void CThemeResource::UnregisterTrimmedTheme() {
    if (!g_bRegistered)
        return;
    tf_theme_unregister_resource();
    g_bRegistered = false;
}

bool CThemeResource::IsTrimmedThemeRegistered() {
    return g_bRegistered;
}
