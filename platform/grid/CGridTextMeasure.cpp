#include "platform/grid/CGridTextMeasure.h"

#include "platform/mfc/WxText.h"

#include <wx/dc.h>

#include <algorithm>

void CGridTextMeasure::Prepare(wxDC& dc) {
    m_pDC = &dc;
    const wxFont& font = dc.GetFont();
    if (m_nLineHeight > 0 && font == m_font)
        return;
    m_font = font;
    std::fill(std::begin(m_single), std::end(m_single), static_cast<std::int16_t>(-1));
    m_double.clear();
    m_pair.clear();
    m_nLineHeight = dc.GetMultiLineTextExtent(wxString("X")).y;
}

int CGridTextMeasure::Measure(const char* pch, int nLength) const {
    return m_pDC->GetTextExtent(ToWx(CString(pch, nLength))).x;
}

int CGridTextMeasure::Single(unsigned char ch) {
    if (m_single[ch] < 0) {
        const char sz[1] = {static_cast<char>(ch)};
        m_single[ch] = static_cast<std::int16_t>(Measure(sz, 1));
    }
    return m_single[ch];
}

int CGridTextMeasure::Double(unsigned char chLead, unsigned char chTrail) {
    if (m_double.empty())
        m_double.assign(65536, -1);
    std::int16_t& w = m_double[(static_cast<unsigned>(chLead) << 8) | chTrail];
    if (w < 0) {
        const char sz[2] = {static_cast<char>(chLead), static_cast<char>(chTrail)};
        w = static_cast<std::int16_t>(Measure(sz, 2));
    }
    return w;
}

int CGridTextMeasure::Pair(unsigned char ch1, unsigned char ch2) {
    if (m_pair.empty())
        m_pair.assign(128 * 128, -1);
    std::int16_t& w = m_pair[(static_cast<unsigned>(ch1) << 7) | ch2];
    if (w < 0) {
        const char sz[2] = {static_cast<char>(ch1), static_cast<char>(ch2)};
        w = static_cast<std::int16_t>(Measure(sz, 2));
    }
    return w;
}

int CGridTextMeasure::Estimate(const char* pch, int nLength, int* pnLines, bool* pbUncertain) {
    const auto* p = reinterpret_cast<const unsigned char*>(pch);
    int nLines = 1;
    int nWidest = 0;
    int nWidth = 0;
    int nPrevAscii = -1; // previous character when it was printable ASCII
    bool bBlank = false; // the line has a blank ...
    bool bWide = false;  // ... and a non-ASCII character
    bool bUncertain = false;
    for (int i = 0; i < nLength; ++i) {
        const unsigned char ch = p[i];
        if (ch == '\n') {
            nWidest = std::max(nWidest, nWidth);
            nWidth = 0;
            nPrevAscii = -1;
            bUncertain = bUncertain || (bBlank && bWide);
            bBlank = bWide = false;
            ++nLines;
            continue;
        }
        if (ch < 0x20 || ch == 0x7F) {
            bUncertain = true; // tabs and control characters: context dependent
            nWidth += Single(ch);
            nPrevAscii = -1;
            continue;
        }
        if (ch < 0x80) {
            if (ch == ' ')
                bBlank = true;
            nWidth += nPrevAscii >= 0 ? Pair(static_cast<unsigned char>(nPrevAscii), ch) -
                                            Single(static_cast<unsigned char>(nPrevAscii))
                                      : Single(ch);
            nPrevAscii = ch;
            continue;
        }
        bWide = true;
        nPrevAscii = -1;
        if (CString::IsLeadByte(ch) && i + 1 < nLength && p[i + 1] >= 0x40) {
            nWidth += Double(ch, p[i + 1]);
            ++i;
        } else {
            if (CString::IsLeadByte(ch))
                bUncertain = true; // broken sequence
            nWidth += Single(ch);
        }
    }
    nWidest = std::max(nWidest, nWidth);
    *pnLines = nLines;
    *pbUncertain = bUncertain || (bBlank && bWide);
    return nWidest;
}

wxSize CGridTextMeasure::Exact(const CString& s) const {
    return m_pDC->GetMultiLineTextExtent(ToWx(s));
}
