// Text widths for the grid's auto-size, from widths cached per character.
//
// Measuring every cell through the device context is slow (tens of
// microseconds a cell). Here each character is measured once with the
// grid's font and the width of a text is the sum of its characters' widths;
// for pairs of ASCII characters the width of the pair is cached as well, so
// kerning is accounted for. A blank takes the font of the script before it
// (after Japanese text, the Japanese font's blank). Texts that mix Japanese
// and ASCII can still differ by a few pixels from the exact width (the
// font of punctuation follows the neighbouring script); the estimate tells
// how far, and the caller measures those texts exactly when they might be
// the widest; texts of the same shape as one measured take its exact
// width. Texts with control characters (tabs), characters that join their
// neighbours (combining marks, variation selectors, joiners), characters
// beyond the BMP (emoji) or broken sequences are not estimated at all.
//
// Texts are UTF-8; the caches are keyed by code point, so nothing is
// converted except the characters measured for the first time.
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

    struct Extent {
        int nWidth;  // of the widest line
        int nHeight; // of all lines
        int nSlack;  // the exact width is at most nWidth + nSlack; -1: unknown
        // Texts of the same shape (the same character widths and scripts
        // in the same order) have the same exact width.
        std::uint64_t nShape;
    };
    // Estimated extent of a text as the grid's string renderer measures it.
    Extent Estimate(const char* pch, int nLength);

    // The exact extent (widest line, total height) through the DC.
    wxSize Exact(const CString& s) const;

private:
    int Single(unsigned char ch);
    int Wide(char32_t cp, const char* pch, int nLength);
    int Pair(unsigned char ch1, unsigned char ch2);
    int Measure(const char* pch, int nLength) const;

    wxDC* m_pDC = nullptr;
    wxFont m_font;
    int m_nLineHeight = 0;     // of a line of ASCII text
    int m_nWideLineHeight = 0; // of a line with Japanese text
    int m_nWideBlank = 0;      // a blank after Japanese text
    int m_nBlankSlack = 0;     // what else a blank may take
    // -1: not measured yet.
    std::int16_t m_single[256];
    std::vector<std::int16_t> m_wide; // by BMP code point: 65536 entries once needed
    std::vector<std::int16_t> m_pair; // 128 x 128 entries once needed
};
