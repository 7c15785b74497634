#include "platform/grid/CGridTextMeasure.h"

#include "platform/mfc/WxText.h"
#include "platform/text/TextEncoding.h"

#include <wx/dc.h>

#include <algorithm>
#include <cstdlib>

namespace {
// How far a text mixing Japanese and ASCII may be off, blanks aside.
constexpr int kMixedSlack = 4;

// Characters whose width depends on the characters beside them: combining
// marks, zero-width spaces and joiners, variation selectors.
bool JoinsNeighbours(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x200B && cp <= 0x200F) ||
           (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0x3099 && cp <= 0x309A) ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || (cp >= 0xFE20 && cp <= 0xFE2F);
}
} // namespace

void CGridTextMeasure::Prepare(wxDC& dc) {
    m_pDC = &dc;
    const wxFont& font = dc.GetFont();
    if (m_nLineHeight > 0 && font == m_font)
        return;
    m_font = font;
    std::fill(std::begin(m_single), std::end(m_single), static_cast<std::int16_t>(-1));
    m_wide.clear();
    m_pair.clear();
    m_nLineHeight = dc.GetMultiLineTextExtent(wxString("X")).y;
    // Japanese text may take another font: its line height and blank.
    m_nWideLineHeight = m_nLineHeight;
    m_nWideBlank = 0;
    const char* const samples[] = {"あ", "漢", "ｱ"}; // hiragana, kanji, kana
    for (const char* psz : samples) {
        const wxString wide = ToWx(psz);
        const int nWide = dc.GetTextExtent(wide).x;
        m_nWideBlank = std::max(m_nWideBlank, dc.GetTextExtent(wide + " ").x - nWide);
        m_nWideLineHeight = std::max(m_nWideLineHeight, dc.GetMultiLineTextExtent(wide).y);
    }
    m_nBlankSlack = std::abs(m_nWideBlank - dc.GetTextExtent(wxString(" ")).x) + 1;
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

int CGridTextMeasure::Wide(char32_t cp, const char* pch, int nLength) {
    if (m_wide.empty())
        m_wide.assign(65536, -1);
    std::int16_t& w = m_wide[cp];
    if (w < 0)
        w = static_cast<std::int16_t>(Measure(pch, nLength));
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

CGridTextMeasure::Extent CGridTextMeasure::Estimate(const char* pch, int nLength) {
    const auto* p = reinterpret_cast<const unsigned char*>(pch);
    Extent extent{0, 0, 0, 14695981039346656037ull};
    // Each character's width and script go into the shape (FNV-1a).
    auto addShape = [&](int nAdvance, unsigned nClass) {
        const std::uint64_t n = (static_cast<std::uint64_t>(nAdvance) << 2) | nClass;
        extent.nShape = (extent.nShape ^ n) * 1099511628211ull;
    };
    int nWidth = 0;
    int nPrevAscii = -1;     // previous character when it was printable ASCII
    bool bAfterWide = false; // the last character before blanks was Japanese
    int nBlanks = 0;         // blanks of the line that may have another width
    bool bWide = false;      // the line has Japanese ...
    bool bAscii = false;     // ... and ASCII characters
    auto endLine = [&] {
        addShape(0, 3);
        extent.nWidth = std::max(extent.nWidth, nWidth);
        extent.nHeight += bWide ? m_nWideLineHeight : m_nLineHeight;
        if (bWide && bAscii && extent.nSlack >= 0)
            extent.nSlack = std::max(extent.nSlack, kMixedSlack + nBlanks * m_nBlankSlack);
        nWidth = 0;
        nPrevAscii = -1;
        bAfterWide = bWide = bAscii = false;
        nBlanks = 0;
    };
    for (int i = 0; i < nLength; ++i) {
        const unsigned char ch = p[i];
        if (ch == '\n') {
            endLine();
            continue;
        }
        if (ch < 0x20 || ch == 0x7F) {
            extent.nSlack = -1; // tabs and control characters: measured exactly
            nWidth += Single(ch);
            nPrevAscii = -1;
            continue;
        }
        if (ch == ' ') {
            bAscii = true;
            ++nBlanks;
            const int nAdvance = bAfterWide ? m_nWideBlank : Single(ch);
            addShape(nAdvance, bAfterWide ? 2 : 0);
            nWidth += nAdvance;
            nPrevAscii = bAfterWide ? -1 : ch;
            continue;
        }
        if (ch < 0x80) {
            bAscii = true;
            bAfterWide = false;
            const int nAdvance = nPrevAscii >= 0
                                     ? Pair(static_cast<unsigned char>(nPrevAscii), ch) -
                                           Single(static_cast<unsigned char>(nPrevAscii))
                                     : Single(ch);
            // Letters and marks by themselves: their font may follow the
            // neighbours'; digits share one width and font.
            addShape(nAdvance, ch >= '0' && ch <= '9' ? 0 : 1);
            addShape(ch >= '0' && ch <= '9' ? 0 : ch, 0);
            nWidth += nAdvance;
            nPrevAscii = ch;
            continue;
        }
        bWide = true;
        bAfterWide = true;
        nPrevAscii = -1;
        int nChar = 1;
        const char32_t cp = ReadUtf8Char(pch + i, nLength - i, &nChar);
        if (nChar == 1 || cp >= 0x10000 || JoinsNeighbours(cp))
            extent.nSlack = -1; // measured exactly
        const int nAdvance = cp < 0x10000 ? Wide(cp, pch + i, nChar) : Measure(pch + i, nChar);
        i += nChar - 1;
        addShape(nAdvance, 2);
        nWidth += nAdvance;
    }
    endLine();
    return extent;
}

wxSize CGridTextMeasure::Exact(const CString& s) const {
    return m_pDC->GetMultiLineTextExtent(ToWx(s));
}
