// The cells of a grid control: a virtual table behind the wxGrid.
//
// Texts are kept as CString (UTF-8) and converted to wx strings only when
// the grid asks for one (drawing, the editor). Colours are kept as 16-bit
// indices into a palette of the colours in use, and only once a cell has a
// colour, so a large grid costs one pointer per cell beyond its texts.
//
// With a source (SetSource) the table keeps no cells: texts and colours are
// asked of the source, and only texts typed or pasted into the grid are
// kept, by cell, until the size or the source changes. Colours set on a
// cell are then ignored: the source gives them.
#pragma once

#include "platform/grid/CGridSource.h"
#include "platform/grid/GridTypes.h"

#include <wx/grid.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

class CGridTable : public wxGridTableBase {
public:
    CGridTable();
    ~CGridTable() override;

    // Changes the size; cells inside both sizes keep their contents, new
    // cells are empty. The grid showing the table (if any) is told.
    void Resize(int nRows, int nCols);
    int GetRowCount() const { return m_nRows; }
    int GetColCount() const { return m_nCols; }
    bool IsValid(int nRow, int nCol) const {
        return nRow >= 0 && nCol >= 0 && nRow < m_nRows && nCol < m_nCols;
    }

    // The leading rows and columns that are fixed (headers).
    void SetFixed(int nFixedRows, int nFixedCols);
    int GetFixedRows() const { return m_nFixedRows; }
    int GetFixedCols() const { return m_nFixedCols; }
    bool IsFixed(int nRow, int nCol) const { return nRow < m_nFixedRows || nCol < m_nFixedCols; }

    // Takes every cell from pSource from now on (nullptr: the table keeps
    // its cells again, all empty). The stored cells are dropped.
    void SetSource(CGridSource* pSource);
    CGridSource* GetSource() const { return m_pSource; }

    // Cell contents; the caller checks IsValid.
    CString GetText(int nRow, int nCol) const;
    void SetText(int nRow, int nCol, const CString& s);
    // CLR_DEFAULT when the cell has no colour of its own.
    COLORREF GetBkColour(int nRow, int nCol) const;
    COLORREF GetFgColour(int nRow, int nCol) const;
    void SetBkColour(int nRow, int nCol, COLORREF cr);
    void SetFgColour(int nRow, int nCol, COLORREF cr);

    // wxGridTableBase
    int GetNumberRows() override { return m_nRows; }
    int GetNumberCols() override { return m_nCols; }
    wxString GetValue(int row, int col) override;
    void SetValue(int row, int col, const wxString& value) override;
    bool IsEmptyCell(int row, int col) override;
    // The grid shows no wx labels: the fixed rows and columns are cells.
    wxString GetRowLabelValue(int row) override;
    wxString GetColLabelValue(int col) override;

private:
    // Resize of the stored cells (no source).
    void ResizeCells(int nRows, int nCols);
    size_t Index(int nRow, int nCol) const {
        return static_cast<size_t>(nRow) * static_cast<size_t>(m_nCols) + static_cast<size_t>(nCol);
    }
    COLORREF ColourAt(const std::vector<std::uint16_t>& v, size_t i) const;
    void SetColourAt(std::vector<std::uint16_t>& v, size_t i, COLORREF cr);
    std::uint16_t PaletteIndex(COLORREF cr);
    void Notify(int nMsg, int nPos, int nCount);

    static std::uint64_t CellKey(int nRow, int nCol) {
        return (static_cast<std::uint64_t>(nRow) << 32) | static_cast<std::uint32_t>(nCol);
    }

    CGridSource* m_pSource = nullptr;
    // With a source: texts typed or pasted into cells, by CellKey.
    std::unordered_map<std::uint64_t, CString> m_typed;

    int m_nRows = 0;
    int m_nCols = 0;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    std::vector<CString> m_texts;
    // Per cell: 0 = no colour, else a palette index; kOverflow: the colour
    // is in m_overflow (only when the palette is full).
    std::vector<std::uint16_t> m_bk;
    std::vector<std::uint16_t> m_fg;
    std::vector<COLORREF> m_palette;
    std::unordered_map<COLORREF, std::uint16_t> m_paletteIndex;
    std::unordered_map<size_t, COLORREF> m_overflowBk;
    std::unordered_map<size_t, COLORREF> m_overflowFg;
    COLORREF m_crLast = CLR_DEFAULT;
    std::uint16_t m_nLastIndex = 0;

    static constexpr std::uint16_t kOverflow = 0xFFFF;
};
