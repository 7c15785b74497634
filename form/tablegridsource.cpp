/*
 * Answers the grid's questions about each cell from the table window: grid row 0 is the header of
 * numbered column names, other rows read window rows through ValueAt, and a cell outside them is
 * empty with default colours.
 */
#include "form/tablegridsource.h"

const CellValue* CTableGridSource::ValueAt(int nRow, int nCol) {
    if (nRow < 1 || nCol < 0)
        return nullptr;
    // Grid row 1 reads window row 0; a missing row or a short one gives no value.
    const CTableWindow::Row* pRow = m_table.RowAt(nRow - 1);
    if (!pRow || static_cast<size_t>(nCol) >= pRow->cells.size())
        return nullptr;
    return &pRow->cells[static_cast<size_t>(nCol)];
}

CString CTableGridSource::GetCellText(int nRow, int nCol) {
    if (nRow == 0) {
        CString s;
        if (nCol < m_table.ColumnCount())
            s.Format("%d %s", nCol, m_table.ColumnName(nCol).GetString());
        return s;
    }
    const CellValue* pValue = ValueAt(nRow, nCol);
    return pValue ? CellDisplayText(*pValue) : CString();
}

COLORREF CTableGridSource::GetCellBkColour(int nRow, int nCol) {
    if (nRow == 0)
        return kGridHeaderBackground;
    return nCol == 0 ? kGridColumn0Background : CLR_DEFAULT;
}

COLORREF CTableGridSource::GetCellFgColour(int nRow, int nCol) {
    if (nRow == 0)
        return kGridHeaderText;
    const CellValue* pValue = ValueAt(nRow, nCol);
    if (pValue && pValue->kind == CellValue::Null)
        return kGridNullText;
    return nCol == 0 ? kGridHeaderText : CLR_DEFAULT;
}
