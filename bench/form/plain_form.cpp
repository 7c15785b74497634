// The baseline of startup_form_ratio: the program's main menu and form (the
// same resource tables) made with plain wxWidgets calls, without the
// window layer, the database or anything else of the program, and shown.
// What the program takes beyond it is what the program itself adds to the
// toolkit's cost of a window with these menus and controls.
#include "res/ResTables.h"
#include "res/resource.h"

#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>
#include <wx/wx.h>

namespace {

const DlgTemplate* FindDialog(const ResourceTables& tables, UINT nID) {
    for (int i = 0; i < tables.nDialogs; ++i)
        if (tables.pDialogs[i].nID == nID)
            return &tables.pDialogs[i];
    return nullptr;
}

wxMenuBar* MakeMenuBar(const MenuTemplate& menu) {
    auto* pBar = new wxMenuBar;
    for (int i = 0; i < menu.nPopups; ++i) {
        const MenuPopupTemplate& popup = menu.pPopups[i];
        auto* pPopup = new wxMenu;
        for (int j = 0; j < popup.nItems; ++j) {
            const MenuItemTemplate& item = popup.pItems[j];
            if (item.nCmd == 0) {
                pPopup->AppendSeparator();
                continue;
            }
            const wxItemKind kind = item.kind == MenuItemKind::kRadio   ? wxITEM_RADIO
                                    : item.kind == MenuItemKind::kCheck ? wxITEM_CHECK
                                                                        : wxITEM_NORMAL;
            pPopup->Append(static_cast<int>(item.nCmd), wxString::FromUTF8(item.pszText),
                           wxEmptyString, kind);
        }
        pBar->Append(pPopup, wxString::FromUTF8(popup.pszText));
    }
    return pBar;
}

wxWindow* MakeControl(wxWindow* pParent, const DlgItemTemplate& item, const wxPoint& pos,
                      const wxSize& size) {
    const wxString text = wxString::FromUTF8(item.pszText);
    switch (item.kind) {
    case DlgItemKind::PushButton:
        return new wxButton(pParent, wxID_ANY, text, pos, size);
    case DlgItemKind::Edit:
        return new wxTextCtrl(pParent, wxID_ANY, text, pos, size,
                              (item.style & ES_PASSWORD) ? wxTE_PASSWORD : 0);
    case DlgItemKind::StaticText:
        return new wxStaticText(pParent, wxID_ANY, text, pos, size, wxST_NO_AUTORESIZE);
    case DlgItemKind::GroupBox:
        return new wxStaticBox(pParent, wxID_ANY, text, pos, size);
    case DlgItemKind::TreeView: {
        auto* p = new wxTreeCtrl(pParent, wxID_ANY, pos, size,
                                 wxTR_HIDE_ROOT | wxTR_SINGLE | wxTR_NO_BUTTONS | wxTR_NO_LINES);
        p->AddRoot(wxString());
        return p;
    }
    case DlgItemKind::ListView:
        return new wxListCtrl(pParent, wxID_ANY, pos, size, wxLC_ICON);
    case DlgItemKind::Custom:
        return new wxGrid(pParent, wxID_ANY, pos, size);
    }
    return nullptr;
}

class PlainFormApp : public wxApp {
public:
    bool OnInit() override {
        const ResourceTables tables = ResProgramTables();
        const DlgTemplate* pForm = FindDialog(tables, IDD_TABFORGE_FORM);
        if (!pForm || tables.nMenus < 1)
            return false;
        auto* pFrame =
            new wxFrame(nullptr, wxID_ANY, "plain form", wxDefaultPosition, wxSize(1200, 1000));
        pFrame->SetMenuBar(MakeMenuBar(tables.pMenus[0]));

        // The form's font (the program maps the template's MS P Gothic to
        // IPA P Gothic) and its dialog units: the average width of the
        // letters and the height of a line.
        auto* pPanel = new wxPanel(pFrame);
        pPanel->SetFont(wxFont(wxFontInfo(pForm->nPointSize).FaceName("IPAPGothic")));
        int cx = 0, cy = 0;
        pPanel->GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &cx, &cy);
        const int nCharWidth = (cx / 26 + 1) / 2;
        auto toPixels = [&](int x, int y) { return wxPoint(x * nCharWidth / 4, y * cy / 8); };
        for (int i = 0; i < pForm->nItems; ++i) {
            const DlgItemTemplate& item = pForm->pItems[i];
            const wxPoint topLeft = toPixels(item.x, item.y);
            const wxPoint bottomRight = toPixels(item.x + item.cx, item.y + item.cy);
            MakeControl(pPanel, item, topLeft,
                        wxSize(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y));
        }
        const wxPoint formSize = toPixels(pForm->cx, pForm->cy);
        pFrame->SetClientSize(formSize.x, formSize.y);
        pFrame->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(PlainFormApp);
