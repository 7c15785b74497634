// The trimmed Adwaita theme on real widgets: GTK uses it from the start,
// the window looks the same pixel for pixel as with GTK's own theme, and
// none of the toolkit's dialogs that the layer shows has a widget whose
// rules were dropped.
#include "LayerAppFixture.h"
#include "platform/mfc/CThemeResource.h"
#include "platform/mfc/ThemeCss.h"

#include <wx/frame.h>

#include <dlfcn.h>
#include <glib-object.h>

#include <functional>
#include <numeric>
#include <set>
#include <string>
#include <vector>

namespace {

// The GTK and GdkPixbuf functions the tests need, looked up in the
// libraries the program has loaded (the build has no GTK headers).
template <typename F> F Toolkit(const char* pszName) {
    void* p = dlsym(RTLD_DEFAULT, pszName);
    EXPECT_NE(nullptr, p) << pszName;
    return reinterpret_cast<F>(p);
}

struct Picture {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<unsigned char> rgb;
};

class ThemeTest : public LayerAppFixture {
protected:
    void SetUp() override {
        LayerAppFixture::SetUp();
        ASSERT_TRUE(StartApp());
        ASSERT_NE(nullptr, Frame());
        // A blinking caret, or a focus border still fading in, would make two
        // pictures of the same window differ.
        g_object_get(Settings(), "gtk-cursor-blink", &m_bBlink, "gtk-enable-animations",
                     &m_bAnimations, nullptr);
        g_object_set(Settings(), "gtk-cursor-blink", FALSE, "gtk-enable-animations", FALSE,
                     nullptr);
        Pump();
    }
    void TearDown() override {
        // Later tests get the settings and the theme that the program
        // starts with.
        g_object_set(Settings(), "gtk-cursor-blink", m_bBlink, "gtk-enable-animations",
                     m_bAnimations, nullptr);
        if (!CThemeResource::IsTrimmedThemeRegistered())
            ReloadTheme(true);
        LayerAppFixture::TearDown();
    }

    static GObject* Settings() {
        return static_cast<GObject*>(Toolkit<void* (*)()>("gtk_settings_get_default")());
    }

    // Makes GTK load its theme again, from the trimmed copy or its own.
    static void ReloadTheme(bool bTrimmed) {
        if (bTrimmed)
            CThemeResource::RegisterTrimmedTheme();
        else
            CThemeResource::UnregisterTrimmedTheme();
        g_object_set(Settings(), "gtk-theme-name", "Adwaita", nullptr);
        for (int i = 0; i < 5; ++i)
            Pump();
    }

    // The natural height of a slider, a widget whose rules the trimmed theme
    // drops: it shows which of the two themes GTK has loaded.
    static int SliderHeight() {
        void* pWindow = Toolkit<void* (*)(int)>("gtk_window_new")(0);
        void* pScale = Toolkit<void* (*)(int, double, double, double)>("gtk_scale_new_with_range")(
            0, 0, 100, 1);
        Toolkit<void (*)(void*, void*)>("gtk_container_add")(pWindow, pScale);
        Toolkit<void (*)(void*)>("gtk_widget_show")(pScale);
        int nMin = 0;
        int nNatural = 0;
        Toolkit<void (*)(void*, int*, int*)>("gtk_widget_get_preferred_height")(pScale, &nMin,
                                                                                &nNatural);
        Toolkit<void (*)(void*)>("gtk_widget_destroy")(pWindow);
        return nNatural;
    }

    // The main window's pixels as the X server has them.
    Picture TakePicture() const {
        for (int i = 0; i < 5; ++i)
            Pump();
        void* pWidget = Frame()->GetWxFrame()->GetHandle();
        void* pWindow = Toolkit<void* (*)(void*)>("gtk_widget_get_window")(pWidget);
        Picture pic;
        pic.nWidth = Toolkit<int (*)(void*)>("gdk_window_get_width")(pWindow);
        pic.nHeight = Toolkit<int (*)(void*)>("gdk_window_get_height")(pWindow);
        void* pPixbuf = Toolkit<void* (*)(void*, int, int, int, int)>("gdk_pixbuf_get_from_window")(
            pWindow, 0, 0, pic.nWidth, pic.nHeight);
        if (!pPixbuf)
            return pic;
        const int nStride = Toolkit<int (*)(void*)>("gdk_pixbuf_get_rowstride")(pPixbuf);
        const int nChannels = Toolkit<int (*)(void*)>("gdk_pixbuf_get_n_channels")(pPixbuf);
        const auto* pPixels =
            Toolkit<const unsigned char* (*)(void*)>("gdk_pixbuf_get_pixels")(pPixbuf);
        for (int y = 0; y < pic.nHeight; ++y)
            for (int x = 0; x < pic.nWidth; ++x)
                for (int c = 0; c < 3; ++c)
                    pic.rgb.push_back(pPixels[y * nStride + x * nChannels + c]);
        g_object_unref(pPixbuf);
        return pic;
    }

private:
    gboolean m_bBlink = TRUE;
    gboolean m_bAnimations = TRUE;
};

TEST_F(ThemeTest, WindowLooksTheSameAsWithTheToolkitsOwnTheme) {
    // GTK has had the trimmed copy from the start: it knows no slider.
    ASSERT_TRUE(CThemeResource::IsTrimmedThemeRegistered());
    const int nStartSlider = SliderHeight();
    // Both pictures are taken after a reload, in the same state of focus.
    ReloadTheme(false);
    const int nOwnSlider = SliderHeight();
    const Picture own = TakePicture();
    ReloadTheme(true);
    const int nTrimmedSlider = SliderHeight();
    const Picture trimmed = TakePicture();

    EXPECT_LT(nStartSlider, nOwnSlider);
    EXPECT_EQ(nStartSlider, nTrimmedSlider);
    ASSERT_GT(own.nWidth, 100);
    ASSERT_GT(own.nHeight, 100);
    ASSERT_EQ(own.nWidth, trimmed.nWidth);
    ASSERT_EQ(own.nHeight, trimmed.nHeight);
    const long nDiffering = std::inner_product(
        own.rgb.begin(), own.rgb.end(), trimmed.rgb.begin(), 0L, std::plus<long>(),
        [](unsigned char a, unsigned char b) { return a != b ? 1L : 0L; });
    EXPECT_EQ(0, nDiffering);
}

// CSS element names of a widget and of every widget inside it, internal
// children included.
void CollectElements(void* pWidget, std::set<std::string>* pNames) {
    using CssName = const char* (*)(void*);
    static const auto pfnCssName = Toolkit<CssName>("gtk_widget_class_get_css_name");
    static const auto pfnContainerType = Toolkit<GType (*)()>("gtk_container_get_type");
    static const auto pfnForall =
        Toolkit<void (*)(void*, void (*)(void*, void*), void*)>("gtk_container_forall");
    if (const char* pszName = pfnCssName(G_OBJECT_GET_CLASS(pWidget)))
        pNames->insert(pszName);
    if (G_TYPE_CHECK_INSTANCE_TYPE(pWidget, pfnContainerType()))
        pfnForall(
            pWidget,
            [](void* pChild, void* pData) {
                CollectElements(pChild, static_cast<std::set<std::string>*>(pData));
            },
            pNames);
}

TEST_F(ThemeTest, NoWindowOfTheLayerHasAWidgetWhoseRulesWereDropped) {
    using NewDialog = void* (*)(const char*, void*, int, const char*, ...);
    std::set<std::string> names;
    CollectElements(Frame()->GetWxFrame()->GetHandle(), &names);
    // The toolkit's own dialogs that the layer shows: files (open and save),
    // messages and printing.
    std::vector<void*> dialogs;
    for (int nAction : {0, 1})
        dialogs.push_back(Toolkit<NewDialog>("gtk_file_chooser_dialog_new")("t", nullptr, nAction,
                                                                            "_OK", -5, nullptr));
    dialogs.push_back(Toolkit<void* (*)(void*, int, int, int, const char*, ...)>(
        "gtk_message_dialog_new")(nullptr, 0, 0, 1, "%s", "t"));
    dialogs.push_back(
        Toolkit<void* (*)(const char*, void*)>("gtk_print_unix_dialog_new")("t", nullptr));
    for (void* pDialog : dialogs) {
        Toolkit<void (*)(void*)>("gtk_widget_show_all")(pDialog);
        Pump();
        CollectElements(pDialog, &names);
        Toolkit<void (*)(void*)>("gtk_widget_destroy")(pDialog);
    }
    Pump();

    // The walk reached into the dialogs.
    for (const char* pszSeen : {"button", "entry", "treeview", "placessidebar", "notebook"})
        EXPECT_EQ(1u, names.count(pszSeen)) << pszSeen;
    for (const std::string& strUnused : UnusedThemeElements())
        EXPECT_EQ(0u, names.count(strUnused)) << strUnused;
}

} // namespace
