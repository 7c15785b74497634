// The grid's cells of the current table: the header row of numbered column
// names, and the rows that the table window reads as the grid shows them.
// Column 0 and the header row have colours of their own; a NULL shows as a
// grey "NULL", apart from a text that reads NULL.
#pragma once

#include "db/tablewindow.h"
#include "platform/grid/CGridSource.h"

class CTableGridSource : public CGridSource {
public:
    explicit CTableGridSource(CTableWindow& table) : m_table(table) {}

    // Grid row r shows row r - 1 of the window; row 0 is the header.
    CString GetCellText(int nRow, int nCol) override;
    COLORREF GetCellBkColour(int nRow, int nCol) override;
    COLORREF GetCellFgColour(int nRow, int nCol) override;

private:
    const CellValue* ValueAt(int nRow, int nCol);

    CTableWindow& m_table;
};

// Grid colours (Windows colour values, 0x00BBGGRR).
constexpr COLORREF kGridDataBackground = 0xE0FFFF;
constexpr COLORREF kGridColumn0Background = 0xC8CD92;
constexpr COLORREF kGridHeaderBackground = 0xAFD6DD;
constexpr COLORREF kGridHeaderText = 0x0000FF;
constexpr COLORREF kGridNullText = 0x808080;
