// Converts dialog units of a template to pixels with the template's font:
// x = du * average character width / 4, y = du * character height / 8.
// The font "ＭＳ Ｐゴシック" (and any other Japanese face the machine
// lacks) maps to IPAPGothic, the proportional Japanese Gothic face of the
// fonts-ipafont-gothic package; "ＭＳ ゴシック" maps to IPAGothic.
#pragma once

#include "platform/mfc/MfcTypes.h"

#include <wx/font.h>

struct DlgTemplate;

class CDialogUnits {
public:
    // The metrics of the template's font, measured on pWindow's screen.
    CDialogUnits(const DlgTemplate& tmpl, const wxWindow* pWindow);

    // The wx face name for a template face name.
    static wxString MapFaceName(const char* pszFace);
    // The wx font of the template (face mapped, point size kept).
    static wxFont MakeFont(const DlgTemplate& tmpl);

    const wxFont& GetFont() const { return m_font; }
    int GetAverageCharWidth() const { return m_nAvgCharWidth; }
    int GetCharHeight() const { return m_nCharHeight; }
    int ToPixelsX(int du) const;
    int ToPixelsY(int du) const;
    CRect ToPixels(int x, int y, int cx, int cy) const;

private:
    wxFont m_font;
    int m_nAvgCharWidth;
    int m_nCharHeight;
};
