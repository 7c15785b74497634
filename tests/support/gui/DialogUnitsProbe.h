// Where the controls of a dialog template belong, in pixels: the dialog
// units of the template's font, measured on a window here rather than taken
// from the layer under test.
#pragma once

#include <wx/font.h>
#include <wx/textctrl.h>
#include <wx/window.h>

class DialogUnitsProbe {
public:
    DialogUnitsProbe(wxWindow* pWindow, const wxString& face, int nPointSize) {
        const wxFont font(wxFontInfo(nPointSize).FaceName(face));
        int cx = 0, cy = 0;
        pWindow->GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", &cx, &cy,
                               nullptr, nullptr, &font);
        m_nAvgWidth = (cx / 26 + 1) / 2;
        m_nHeight = cy;
    }
    int PxX(int du) const { return du * m_nAvgWidth / 4; }
    int PxY(int du) const { return du * m_nHeight / 8; }
    // The rectangle of a control at (x, y) of size (cx, cy) dialog units.
    wxRect Rect(int x, int y, int cx, int cy) const {
        return wxRect(PxX(x), PxY(y), PxX(x + cx) - PxX(x), PxY(y + cy) - PxY(y));
    }

private:
    int m_nAvgWidth = 0;
    int m_nHeight = 0;
};

// The text a control shows: an edit box's value, else its label.
inline wxString ControlText(wxWindow* p) {
    if (auto* pText = dynamic_cast<wxTextCtrl*>(p))
        return pText->GetValue();
    return p->GetLabel();
}
