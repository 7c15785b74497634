#include "platform/mfc/CControlText.h"

#include "platform/mfc/WxText.h"

#include <wx/textentry.h>
#include <wx/window.h>

#include <unordered_map>

namespace {

struct SetText {
    CString strBytes; // what the program gave
    wxString shown;   // what the control showed for it
};

// By control; an entry goes when its control is destroyed. Never freed, so
// that a control destroyed late at exit still finds it.
std::unordered_map<const wxWindow*, SetText>& SetTexts() {
    static auto* pTexts = new std::unordered_map<const wxWindow*, SetText>;
    return *pTexts;
}

wxString Shown(wxWindow* pCtrl) {
    if (auto* pEntry = dynamic_cast<wxTextEntry*>(pCtrl))
        return pEntry->GetValue();
    return pCtrl->GetLabel();
}

} // namespace

void CControlText::Set(wxWindow* pCtrl, const CString& strText) {
    if (!pCtrl)
        return;
    if (auto* pEntry = dynamic_cast<wxTextEntry*>(pCtrl))
        pEntry->ChangeValue(ToWx(strText));
    else
        pCtrl->SetLabel(ToWx(strText));
    auto [it, bNew] = SetTexts().try_emplace(pCtrl);
    if (bNew) {
        pCtrl->Bind(wxEVT_DESTROY, [pCtrl](wxWindowDestroyEvent& event) {
            // The destruction of a child may reach its parent as well.
            if (event.GetEventObject() == pCtrl)
                SetTexts().erase(pCtrl);
            event.Skip();
        });
    }
    it->second.strBytes = strText;
    it->second.shown = Shown(pCtrl);
}

CString CControlText::Get(wxWindow* pCtrl) {
    if (!pCtrl)
        return CString();
    const wxString shown = Shown(pCtrl);
    const auto it = SetTexts().find(pCtrl);
    if (it != SetTexts().end() && it->second.shown == shown)
        return it->second.strBytes;
    return FromWx(shown);
}
