// Row editing: picking a row of the current table in the grid copies it into
// the edit boxes, and the buttons "追加", "変更" and "削除" turn the edit
// boxes into one INSERT, UPDATE or DELETE on the current table. Values are
// bound to prepared statements in the form that the column's storage class
// asks for; names enter the SQL as quoted identifiers. A change writes only
// the columns whose text the user changed. A statement that SQLite refuses
// stores nothing and the display is refreshed all the same; a database that
// cannot be written, a table that another program dropped, or a character
// that the database's encoding cannot hold, is told, and the edit boxes then
// keep what the user typed.
#include "form/tabforgeview.h"

#include "db/rowstatements.h"
#include "db/sqliteaccess.h"
#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"
#include "form/commandfailure.h"
#include "form/writablecheck.h"

#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace {

// Columns of the current table that the result table can hold.
int CellColumns(int nColCount) {
    return std::clamp(nColCount, 0, CSqliteAccess::kCellCols);
}

// Runs one statement with its values bound in order; what it came to.
SqlResult RunBound(const CString& strSql, const std::vector<SqlValue>& values) {
    SqlResult result;
    SqliteDb db(theSqlite.Open(&result));
    if (!result.Ok())
        return result;
    SqliteStmt stmt = SqlitePrepare(db.get(), strSql, result);
    if (!stmt)
        return result;
    sqlite3_stmt* pStmt = stmt.get();
    int rc = SQLITE_OK;
    for (size_t i = 0; i < values.size() && rc == SQLITE_OK; ++i)
        rc = BindSqlValue(pStmt, static_cast<int>(i) + 1, values[i]);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(pStmt);
    return SqlResult::Of(db.get(), rc);
}

// True when the database can hold the texts among the values; otherwise
// the user is told, and the command writes nothing.
bool Writable(CTABFORGEView& view, const std::vector<SqlValue>& values) {
    std::vector<CString> texts;
    for (const SqlValue& v : values) {
        if (v.kind == SqlValue::Text)
            texts.push_back(v.strText);
    }
    return CheckWritable(view, texts);
}

// True when the statement ran, or when SQLite refused it on a table that is
// still there: the command then refreshes the display as it always does.
// False, after telling the user, when the database could not be written,
// a foreign key refused it or the table is gone.
bool GoesOn(CTABFORGEView& view, const SqlResult& result) {
    // A change or delete that a foreign key refuses changed nothing; the
    // user learns SQLite's reason.
    if (result.Code() == SQLITE_CONSTRAINT_FOREIGNKEY) {
        ReportNotWritten(view, result.Error());
        return false;
    }
    return result.Ok() || !ReportFailureOn(view, view.m_strTableName, result);
}

// True when two values in number form are the same number.
bool SameNumber(const SqlValue& a, const SqlValue& b) {
    if (a.kind == SqlValue::Integer && b.kind == SqlValue::Integer)
        return a.nInt == b.nInt;
    double da = a.kind == SqlValue::Integer ? static_cast<double>(a.nInt) : a.dReal;
    double db = b.kind == SqlValue::Integer ? static_cast<double>(b.nInt) : b.dReal;
    return da == db;
}

// The data row of the result table whose column 0 holds the number `no`:
// row nPreferred when it does, otherwise the first such row; 0 for none.
int RowOfNo(const SqlValue& no, int nPreferred) {
    int nRows = std::clamp(theSqlite.m_nRowCount, 0, CSqliteAccess::kCellRows - 1);
    if (theSqlite.m_nColCount <= 0)
        return 0;
    auto bMatches = [&no](int r) {
        SqlValue cell;
        return MakeSqlValue(theSqlite.m_strCell[0][r], 1, cell) && SameNumber(cell, no);
    };
    if (nPreferred >= 1 && nPreferred <= nRows && bMatches(nPreferred))
        return nPreferred;
    for (int r = 1; r <= nRows; ++r) {
        if (bMatches(r))
            return r;
    }
    return 0;
}

// The columns of the row being changed: the new texts of the edit boxes
// (the selected field's edit first, then the edits of columns 1 to 5, which
// win over it), and the texts that were read for the row, taken from the
// result table's row whose No equals `no`. For a No that names no row of
// the result table, the texts that the edits showed before the user typed
// (`shown`, as m_strItem held them) stand for the read ones, so that only
// what the user typed is written.
std::vector<RowColumnText> TextsOfChangedRow(const CTABFORGEView& view, const CString* shown,
                                             const SqlValue& no, int nCells) {
    std::vector<RowColumnText> row(nCells);
    int k = RowOfNo(no, IntValueOfText(view.m_strItem[3]));
    if (k > 0) {
        for (int i = 0; i < nCells; ++i) {
            row[i].bRead = true;
            row[i].strRead = theSqlite.m_strCell[i][k];
        }
    }
    auto edited = [&](int nCol, int nItem) {
        row[nCol].bEdited = true;
        row[nCol].strNew = view.m_strItem[nItem];
        if (k == 0) {
            row[nCol].bRead = true;
            row[nCol].strRead = shown[nItem];
        }
    };
    if (view.m_nSelField >= 0 && view.m_nSelField < nCells)
        edited(view.m_nSelField, 2);
    for (int i = 1; i <= 5 && i < nCells; ++i)
        edited(i, 3 + i);
    return row;
}

// Selecting a grid cell: copies its row into the members when the cell is
// one of the result table's data cells, then loads every edit from its
// member, so that text typed since the members last took it over reverts.
void SelectGridCell(CTABFORGEView& view, NMHDR* pNMHDR) {
    const NM_GRIDVIEW* pItem = reinterpret_cast<const NM_GRIDVIEW*>(pNMHDR);
    int r = pItem->iRow;
    int c = pItem->iColumn;
    int nRows = std::clamp(theSqlite.m_nRowCount, 0, CSqliteAccess::kCellRows - 1);
    if (r >= 1 && r <= nRows && c >= 0 && c < CellColumns(theSqlite.m_nColCount)) {
        view.m_strItem[2] = theSqlite.m_strCell[c][r];
        view.m_strFieldName = theSqlite.m_strColName[c];
        view.m_strItem[3] = theSqlite.m_strCell[0][r];
        view.m_strRowNo = theSqlite.m_strCell[0][r];
        for (int i = 1; i <= 5; ++i)
            view.m_strItem[3 + i] = theSqlite.m_strCell[i][r];
        view.m_nSelField = c;
        view.m_nSelRow = r - 1;
    }
    view.UpdateData(FALSE);
}

} // namespace

void CTABFORGEView::OnGridClick(NMHDR* pNMHDR, LRESULT* pResult) {
    SelectGridCell(*this, pNMHDR);
    *pResult = 0;
}

void CTABFORGEView::OnGridSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    SelectGridCell(*this, pNMHDR);
    *pResult = 0;
}

void CTABFORGEView::OnGridSelChanging(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}

void CTABFORGEView::OnGridBeginLabelEdit(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}

// The new text stays in the grid only.
void CTABFORGEView::OnGridEndLabelEdit(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
}

void CTABFORGEView::OnRowAdd() {
    theSqlite.ReadColumns(m_strTableName);
    const int c = theSqlite.m_nColCount;
    if (c == 0 && ReportFailureOn(*this, m_strTableName, theSqlite.LastResult()))
        return;
    const int r = std::clamp(theSqlite.m_nRowCount, 0, CSqliteAccess::kCellRows - 1);
    const int s = r + 1;
    if (s >= CSqliteAccess::kCellRows) {
        // The result table is full: there is no row to assemble the new one.
        MessageBeep(0);
        return;
    }
    const int nCells = CellColumns(c);
    CString* cell[CSqliteAccess::kCellCols];
    for (int i = 0; i < nCells; ++i)
        cell[i] = theSqlite.m_strCell[i];

    // The new row starts as a copy of the last one.
    for (int i = 0; i < nCells; ++i)
        cell[i][s] = cell[i][r];

    UpdateData(TRUE);
    if (m_nSelField >= 0 && m_nSelField < nCells)
        cell[m_nSelField][s] = m_strItem[2];

    long long nNewNo = r == 0 ? 0 : static_cast<long long>(IntValueOfText(cell[0][r])) + 1;
    m_strItem[3].Format("%lld", nNewNo);
    for (int i = 0; i <= 5 && i < nCells; ++i)
        cell[i][s] = m_strItem[3 + i];

    if (nCells > 0) {
        std::vector<SqlValue> values(nCells);
        bool bValues = true;
        for (int i = 0; i < nCells && bValues; ++i)
            bValues = MakeSqlValue(cell[i][s], theSqlite.m_nColType[i], values[i]);
        // Columns beyond the result table take their default.
        const CString strInsert = BuildRowInsert(m_strTableName, theSqlite.m_strColName, nCells, c);
        if (bValues && (!Writable(*this, values) || !GoesOn(*this, RunBound(strInsert, values))))
            return;
    }

    ShowTable();
}

void CTABFORGEView::OnRowChange() {
    CString shown[9]; // what the edits showed before the user typed
    std::copy(m_strItem, m_strItem + 9, shown);
    UpdateData(TRUE);
    const int c = std::clamp(theSqlite.m_nColCount, 0, CSqliteAccess::kMaxColumns);
    const int nCells = CellColumns(c);

    SqlValue no;
    if (c > 1 && MakeSqlValue(m_strItem[3], 1, no)) {
        std::vector<RowColumnText> row = TextsOfChangedRow(*this, shown, no, nCells);
        std::vector<CString> names;
        std::vector<SqlValue> values;
        bool bValues = true;
        for (int i : ColumnsToWrite(row)) {
            SqlValue v;
            bValues = bValues && MakeSqlValue(row[i].strNew, theSqlite.m_nColType[i], v);
            names.push_back(theSqlite.m_strColName[i]);
            values.push_back(v);
        }
        if (bValues && !values.empty()) {
            values.push_back(no);
            const CString strUpdate =
                BuildRowUpdate(m_strTableName, names, theSqlite.m_strColName[0]);
            if (!Writable(*this, values) || !GoesOn(*this, RunBound(strUpdate, values)))
                return;
        }
    }

    ShowTable();
}

void CTABFORGEView::OnRowDelete() {
    UpdateData(TRUE);
    SqlValue no;
    const CString strDelete = BuildRowDelete(m_strTableName, theSqlite.m_strCell[0][0]);
    if (MakeSqlValue(m_strItem[3], 1, no) && !GoesOn(*this, RunBound(strDelete, {no})))
        return;

    ShowTable();
}
