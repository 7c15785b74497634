/*
 * Builds a dialog template's font, with its face name mapped to an installed face, and measures it
 * to turn dialog units into pixels. The constructor measures the letter string once. The
 * conversion methods then scale by those two metrics.
 */
#include "platform/mfc/CDialogUnits.h"

#include "platform/mfc/WxText.h"

#include <wx/dcscreen.h>
#include <wx/fontenum.h>
#include <wx/window.h>

namespace {

const wxString kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

} // namespace

wxString CDialogUnits::MapFaceName(const char* pszFace) {
    const wxString face = ToWx(pszFace);
    // A fullwidth or ASCII P anywhere in the name picks the proportional variant.
    const bool bProportional =
        face.Contains(wxString::FromUTF8(u8"Ｐ")) || face.Contains(wxString::FromUTF8(u8"P"));
    if (face.Contains(wxString::FromUTF8(u8"明朝")) || face.Contains("Mincho"))
        return bProportional ? "IPAPMincho" : "IPAMincho";
    if (face.Contains(wxString::FromUTF8(u8"ゴシック")) || face.Contains("Gothic") ||
        face.IsEmpty())
        return bProportional || face.IsEmpty() ? "IPAPGothic" : "IPAGothic";
    if (wxFontEnumerator::IsValidFacename(face))
        return face;
    return "IPAPGothic";
}

wxFont CDialogUnits::MakeFont(const DlgTemplate& tmpl) {
    // A point size of zero or less falls back to 9 points.
    const int nPoints = tmpl.nPointSize > 0 ? tmpl.nPointSize : 9;
    return wxFont(wxFontInfo(nPoints).FaceName(MapFaceName(tmpl.pszFontFace)));
}

CDialogUnits::CDialogUnits(const DlgTemplate& tmpl, const wxWindow* pWindow)
    : m_font(MakeFont(tmpl)), m_nAvgCharWidth(0), m_nCharHeight(0) {
    int cx = 0, cy = 0;
    if (pWindow) {
        pWindow->GetTextExtent(kAlphabet, &cx, &cy, nullptr, nullptr, &m_font);
    } else {
        wxScreenDC dc;
        dc.SetFont(m_font);
        dc.GetTextExtent(kAlphabet, &cx, &cy);
    }
    // The average width of the 52 letters, rounded.
    m_nAvgCharWidth = (cx / 26 + 1) / 2;
    m_nCharHeight = cy;
    // These fallbacks keep the scaling above zero when measuring returns nothing.
    if (m_nAvgCharWidth <= 0)
        m_nAvgCharWidth = 6;
    if (m_nCharHeight <= 0)
        m_nCharHeight = 12;
}

int CDialogUnits::ToPixelsX(int du) const {
    return du * m_nAvgCharWidth / 4;
}

int CDialogUnits::ToPixelsY(int du) const {
    return du * m_nCharHeight / 8;
}

CRect CDialogUnits::ToPixels(int x, int y, int cx, int cy) const {
    const int left = ToPixelsX(x);
    const int top = ToPixelsY(y);
    // The right and bottom edges come from the summed units rather than left plus a converted
    // width, so neighbouring controls meet exactly. Example with width 7: x = 3, cx = 5 gives left
    // 5 and right 14; a control at x = 8 starts at 14.
    return CRect(left, top, ToPixelsX(x + cx), ToPixelsY(y + cy));
}
