#include "platform/mfc/CDialogBuilder.h"

#include "platform/mfc/CWnd.h"
#include "platform/mfc/ResTemplates.h"
#include "platform/mfc/WxText.h"

#include <wx/button.h>
#include <wx/control.h>
#include <wx/listctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include <cstdint>
#include <dlfcn.h>

namespace {

// A static text that has the form's font from the start. Taking it over
// from the form afterwards, as wx does for a new child, makes GTK work out
// the label's default style twice for each static text.
class CFormStaticText : public wxStaticText {
public:
    CFormStaticText(wxWindow* pParent, wxWindowID id, const wxString& text, const wxPoint& pos,
                    const wxSize& size) {
        m_font = pParent->GetFont();
        m_hasFont = m_font.IsOk();
        Create(pParent, id, text, pos, size, wxST_NO_AUTORESIZE);
    }
};

// Dialog templates place controls of 12 dialog units' height (18 pixels):
// the theme's padding of buttons and entries would not leave room for the
// text, so the layer gives them small paddings once, for the whole
// program. The GTK functions are looked up in the already loaded toolkit.
void ApplyCompactControlStyle() {
    static bool bDone = false;
    if (bDone)
        return;
    bDone = true;
    using NewProvider = void* (*)();
    using LoadData = int (*)(void*, const char*, long, void**);
    using ScreenDefault = void* (*)();
    using AddProvider = void (*)(void*, void*, unsigned);
    auto pfnNew = reinterpret_cast<NewProvider>(dlsym(RTLD_DEFAULT, "gtk_css_provider_new"));
    auto pfnLoad =
        reinterpret_cast<LoadData>(dlsym(RTLD_DEFAULT, "gtk_css_provider_load_from_data"));
    auto pfnScreen = reinterpret_cast<ScreenDefault>(dlsym(RTLD_DEFAULT, "gdk_screen_get_default"));
    auto pfnAdd = reinterpret_cast<AddProvider>(
        dlsym(RTLD_DEFAULT, "gtk_style_context_add_provider_for_screen"));
    if (!pfnNew || !pfnLoad || !pfnScreen || !pfnAdd)
        return;
    void* pScreen = pfnScreen();
    if (!pScreen)
        return;
    static const char kCss[] = "button { padding: 0px 2px; min-height: 0px; min-width: 0px; }\n"
                               "button label { padding: 0px; }\n"
                               "entry { padding: 0px 2px; min-height: 0px; }\n";
    void* pProvider = pfnNew();
    pfnLoad(pProvider, kCss, -1, nullptr);
    // GTK_STYLE_PROVIDER_PRIORITY_APPLICATION
    pfnAdd(pScreen, pProvider, 600);
}

void StoreStyle(wxWindow* pWx, DWORD dwStyle) {
    pWx->SetClientData(reinterpret_cast<void*>(static_cast<std::uintptr_t>(dwStyle & ~WS_VISIBLE)));
}

wxWindow* CreateControl(wxWindow* pParent, const DlgItemTemplate& item, const CRect& r) {
    const wxPoint pos(r.left, r.top);
    const wxSize size(r.Width(), r.Height());
    const int id = CtrlIdToWx(item.nID);
    const wxString text = ToWx(item.pszText ? item.pszText : "");
    const long border = (item.style & WS_BORDER) ? wxBORDER_SUNKEN : wxBORDER_NONE;
    switch (item.kind) {
    case DlgItemKind::PushButton: {
        auto* p = new wxButton(pParent, id, text, pos, size, wxBU_EXACTFIT);
        if (item.style & BS_DEFPUSHBUTTON)
            p->SetDefault();
        return p;
    }
    case DlgItemKind::Edit: {
        long style = border;
        if (item.style & ES_READONLY)
            style |= wxTE_READONLY;
        if (item.style & ES_PASSWORD)
            style |= wxTE_PASSWORD;
        return new wxTextCtrl(pParent, id, text, pos, size, style);
    }
    case DlgItemKind::StaticText:
        return new CFormStaticText(pParent, id, text, pos, size);
    case DlgItemKind::GroupBox:
        return new wxStaticBox(pParent, id, text, pos, size);
    case DlgItemKind::TreeView: {
        auto* p =
            new wxTreeCtrl(pParent, id, pos, size,
                           wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_NO_BUTTONS | wxTR_NO_LINES | border);
        p->AddRoot(wxString());
        p->SetLabel(text);
        return p;
    }
    case DlgItemKind::ListView: {
        auto* p = new wxListCtrl(pParent, id, pos, size, wxLC_ICON | border);
        p->SetLabel(text);
        return p;
    }
    case DlgItemKind::Custom: {
        auto* p = new wxControl(pParent, id, pos, size, wxBORDER_NONE);
        p->SetLabel(text);
        if (item.pszClass)
            p->SetName(item.pszClass);
        return p;
    }
    }
    return nullptr;
}

} // namespace

CSize CDialogBuilder::CreateControls(wxWindow* pParent, const DlgTemplate& tmpl) {
    ApplyCompactControlStyle();
    const CDialogUnits du(tmpl, pParent);
    pParent->SetFont(du.GetFont());
    for (int i = 0; i < tmpl.nItems; ++i) {
        const DlgItemTemplate& item = tmpl.pItems[i];
        const CRect r = du.ToPixels(item.x, item.y, item.cx, item.cy);
        wxWindow* pCtrl = CreateControl(pParent, item, r);
        if (!pCtrl)
            continue;
        StoreStyle(pCtrl, item.style);
        // Keep the template's size even where the theme would ask for more.
        pCtrl->SetMinSize(wxSize(r.Width(), r.Height()));
        pCtrl->SetSize(r.left, r.top, r.Width(), r.Height());
        if (!(item.style & WS_VISIBLE))
            pCtrl->Hide();
    }
    return CSize(du.ToPixelsX(tmpl.cx), du.ToPixelsY(tmpl.cy));
}
