// Text widths for the grid's auto-size, from widths cached per character.
//
// Measuring every cell through the device context is slow (tens of
// microseconds a cell). Here each character is measured once with the
// grid's font and the width of a text is the sum of its characters' widths;
// for pairs of ASCII characters the width of the pair is cached as well, so
// kerning is accounted for. Texts whose width depends on more context than
// that (control characters, a blank next to Japanese text, whose font then
// follows the neighbouring script) are reported as uncertain and measured
// exactly by the caller.
//
// Texts are CP932 bytes; the caches are keyed by CP932 character codes, so
// nothing is converted except the characters measured for the first time.
#pragma once

#include "platform/text/CString.h"

#include <wx/font.h>

#include <cstdint>
#include <vector>

class wxDC;

class CGridTextMeasure {
public:
    // Binds the cache to the DC's current font (cleared when it changed).
    void Prepare(wxDC& dc);

    // Estimated width of the widest line (as the grid's string renderer
    // measures it); *pnLines: the number of lines; *pbUncertain: the
    // estimate may differ from the exact width.
    int Estimate(const char* pch, int nLength, int* pnLines, bool* pbUncertain);

    // The exact extent (widest line, total height) through the DC.
    wxSize Exact(const CString& s) const;

    // Height of one line of text.
    int LineHeight() const { return m_nLineHeight; }

private:
    int Single(unsigned char ch);
    int Double(unsigned char chLead, unsigned char chTrail);
    int Pair(unsigned char ch1, unsigned char ch2);
    int Measure(const char* pch, int nLength) const;

    wxDC* m_pDC = nullptr;
    wxFont m_font;
    int m_nLineHeight = 0;
    // -1: not measured yet.
    std::int16_t m_single[256];
    std::vector<std::int16_t> m_double; // 65536 entries once needed
    std::vector<std::int16_t> m_pair;   // 128 x 128 entries once needed
};
