// Row editing: picking a row of the current table in the grid copies it into
// the edit boxes, and the buttons "追加", "変更" and "削除" turn the edit
// boxes into one INSERT, UPDATE or DELETE on the current table. A change or
// deletion finds its row by its key (the rowid, or the primary key of a
// WITHOUT ROWID table), never by the number in its first column. An edit
// whose text is still the one it was filled with stands for the value it
// was filled from, so a NULL, a BLOB or a REAL is written back as it was;
// a text typed into an edit takes the form that the column's storage class
// asks for. Names enter the SQL as quoted identifiers, values as bound
// parameters. A command that changes nothing says why; afterwards the grid
// shows the same place of the table, and the edits the row written.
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

const char kViewReadOnly[] = "ビューの行は追加・変更・削除できません。";
const char kNoKey[] = "このテーブルには行を見分けるキーがないため、行を変更できません。";
const char kNoRow[] = "行が選択されていません。";
const char kRowGone[] = "この行はもうありません（ほかのプログラムが削除しました）。"
                        "表示を更新しました。";
const char kOtherNo[] = "No 欄が表示中の行と違います。行はグリッドで選んでください。";
const char kNothingChanged[] = "変更された値がありません。";
const char kNotANumber[] = "フィールド %s の値 '%s' は数値ではありません。";
const char kRowRefused[] = "行を書き込めませんでした。\n%s";

void Tell(CTABFORGEView& view, const CString& strMessage) {
    MessageBeep(0);
    view.MessageBox(strMessage, nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// What one statement on the current database came to.
struct RowWrite {
    SqlResult result;
    int nChanges = 0;
    long long nRowid = 0; // of the row an INSERT made
};

RowWrite RunBound(const CString& strSql, const std::vector<CellValue>& values) {
    RowWrite write;
    SqliteDb db(theSqlite.Open(&write.result));
    if (!write.result.Ok())
        return write;
    SqliteStmt stmt = SqlitePrepare(db.get(), strSql, write.result);
    if (!stmt)
        return write;
    int rc = SQLITE_OK;
    for (size_t i = 0; i < values.size() && rc == SQLITE_OK; ++i)
        rc = BindCellValue(stmt.get(), static_cast<int>(i) + 1, values[i]);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt.get());
    write.result = SqlResult::Of(db.get(), rc);
    write.nChanges = sqlite3_changes(db.get());
    write.nRowid = sqlite3_last_insert_rowid(db.get());
    return write;
}

// True when the table shown can take row commands; otherwise says why (a
// table that another program dropped refreshes the tree).
bool RowsCanChange(CTABFORGEView& view) {
    if (view.m_table.IsView()) {
        Tell(view, kViewReadOnly);
        return false;
    }
    if (ReportTableGone(view, view.m_strTableName))
        return false;
    if (view.m_table.IsOpen() && view.m_table.Key() == TableKey::None) {
        Tell(view, kNoKey);
        return false;
    }
    return true;
}

// True when the database can hold the texts among the values; otherwise
// the user is told, and the command writes nothing.
bool Writable(CTABFORGEView& view, const std::vector<CellValue>& values) {
    std::vector<CString> texts;
    for (const CellValue& v : values) {
        if (v.kind == CellValue::Text)
            texts.push_back(v.strText);
    }
    return CheckWritable(view, texts);
}

// A statement that wrote nothing: the database's failure or a table that
// is gone as the form tells them, a foreign key's refusal as a write that
// could not be made, else SQLite's reason for refusing it.
void ReportRefused(CTABFORGEView& view, const SqlResult& result) {
    if (result.Code() == SQLITE_CONSTRAINT_FOREIGNKEY) {
        ReportNotWritten(view, result.Error());
        return;
    }
    if (ReportFailureOn(view, view.m_strTableName, result))
        return;
    CString strMessage;
    strMessage.Format(kRowRefused, result.Error().GetString());
    Tell(view, strMessage);
}

// The value of edit nItem for column nCol: the value it was filled from
// while its text is unchanged, else the typed text in the form of the
// column's storage class. False, after telling the user, for a text that
// is no number where the column takes numbers.
bool ValueOfEdit(CTABFORGEView& view, int nItem, int nCol, CellValue& out) {
    const CString& strText = view.m_strItem[nItem];
    if (strText == view.m_strItemShown[nItem] && view.m_bRowShown &&
        static_cast<size_t>(nCol) < view.m_rowValues.size()) {
        out = view.m_rowValues[static_cast<size_t>(nCol)];
        return true;
    }
    SqlValue v;
    if (!MakeSqlValue(strText, view.m_table.FirstRowType(nCol), v)) {
        CString strMessage;
        strMessage.Format(kNotANumber, view.m_table.ColumnName(nCol).GetString(),
                          strText.GetString());
        Tell(view, strMessage);
        return false;
    }
    out = CellValue();
    switch (v.kind) {
    case SqlValue::Integer:
        out.kind = CellValue::Integer;
        out.nInt = v.nInt;
        break;
    case SqlValue::Real:
        out.kind = CellValue::Real;
        out.dReal = v.dReal;
        break;
    case SqlValue::Text:
        out = CellValue::OfText(v.strText);
        break;
    }
    return true;
}

// True when the edits show a row that the command can act on; otherwise
// says why. The row is the one shown, found by its key: a No typed into
// the No edit names no row.
bool RowShown(CTABFORGEView& view) {
    if (!view.m_bRowShown) {
        Tell(view, kNoRow);
        return false;
    }
    if (view.m_strItem[3] != view.m_strItemShown[3]) {
        Tell(view, kOtherNo);
        return false;
    }
    return true;
}

// The edits and the columns they stand for: the selected field's edit,
// then the edits of columns 1 to 5, which win over it. Column 0 is the
// row's No: never taken from an edit.
std::vector<std::pair<int, int>> EditsAndColumns(const CTABFORGEView& view) {
    const int nCols = view.m_table.ColumnCount();
    std::vector<int> itemOf(static_cast<size_t>(std::max(nCols, 0)), -1);
    if (view.m_nSelField >= 0 && view.m_nSelField < nCols)
        itemOf[static_cast<size_t>(view.m_nSelField)] = 2;
    for (int i = 1; i <= 5 && i < nCols; ++i)
        itemOf[static_cast<size_t>(i)] = 3 + i;
    std::vector<std::pair<int, int>> edits;
    for (int c = 1; c < nCols; ++c) {
        if (itemOf[static_cast<size_t>(c)] >= 0)
            edits.emplace_back(itemOf[static_cast<size_t>(c)], c);
    }
    return edits;
}

// The row that the edits show is gone: the user is told and the grid reads
// the table again.
void ReportRowGone(CTABFORGEView& view) {
    view.ReloadRows();
    view.ShowRowInEdits(std::max(view.m_nShownRow, 0LL));
    view.UpdateData(FALSE);
    Tell(view, kRowGone);
}

// Shows the row of the key in the edits, as it is now.
void ShowWrittenRow(CTABFORGEView& view, const std::vector<CellValue>& key) {
    CTableWindow::Row row;
    SqlResult result;
    if (view.m_table.ReadRowByKey(key, row, result)) {
        view.m_bRowShown = true;
        view.m_rowKey = row.key;
        view.m_rowValues = row.cells;
        auto text = [&](int nCol) {
            if (nCol < 0 || static_cast<size_t>(nCol) >= row.cells.size())
                return CString();
            const CellValue& v = row.cells[static_cast<size_t>(nCol)];
            return v.kind == CellValue::Null ? CString() : CellDisplayText(v);
        };
        view.m_strItem[2] = text(view.m_nSelField);
        view.m_strItem[3] = text(0);
        view.m_strRowNo = text(0);
        for (int i = 4; i <= 8; ++i)
            view.m_strItem[i] = text(i - 3);
        std::copy(view.m_strItem, view.m_strItem + 9, view.m_strItemShown);
    }
    view.UpdateData(FALSE);
}

// Selecting a grid cell: shows its row in the edits when the cell is a
// data cell of the table, then loads every edit from its member, so that
// text typed since the members last took it over reverts.
void SelectGridCell(CTABFORGEView& view, NMHDR* pNMHDR) {
    const NM_GRIDVIEW* pItem = reinterpret_cast<const NM_GRIDVIEW*>(pNMHDR);
    const int r = pItem->iRow;
    const int c = pItem->iColumn;
    if (r >= 1 && c >= 0 && c < view.m_table.ColumnCount() && view.m_table.RowAt(r - 1)) {
        view.m_nSelField = c;
        view.m_nSelRow = r - 1;
        view.m_strFieldName = view.m_table.ColumnName(c);
        view.ShowRowInEdits(r - 1);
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
    UpdateData(TRUE);
    if (!RowsCanChange(*this))
        return;
    if (!m_table.IsOpen()) {
        ReportTableGone(*this, m_strTableName);
        return;
    }
    // The new row starts as a copy of the last one.
    CTableWindow::Row last;
    SqlResult readResult;
    const bool bLast = m_table.ReadLastRow(last, readResult);
    if (!readResult.Ok()) {
        ReportRefused(*this, readResult);
        return;
    }
    const int nCols = m_table.ColumnCount();
    std::vector<CellValue> values = bLast ? last.cells : std::vector<CellValue>(nCols);
    values.resize(static_cast<size_t>(nCols));

    // Its No follows the last row's.
    const long long nNewNo =
        bLast ? static_cast<long long>(IntValueOfText(CellDisplayText(values[0]))) + 1 : 0;
    m_strItem[3].Format("%lld", nNewNo);
    for (const auto& [nItem, nCol] : EditsAndColumns(*this)) {
        if (!ValueOfEdit(*this, nItem, nCol, values[static_cast<size_t>(nCol)]))
            return;
    }
    if (nCols > 0 && !ValueOfEdit(*this, 3, 0, values[0]))
        return;

    std::vector<CString> names;
    for (int i = 0; i < nCols; ++i)
        names.push_back(m_table.ColumnName(i));
    if (!Writable(*this, values))
        return;
    const RowWrite write =
        RunBound(BuildRowInsert(m_strTableName, names.data(), nCols, nCols), values);
    if (!write.result.Ok()) {
        ReportRefused(*this, write.result);
        return;
    }

    // The new row, found by its key, is scrolled into view when the grid
    // has counted up to it; the edits show it at once.
    std::vector<CellValue> key;
    if (m_table.Key() == TableKey::Rowid) {
        key.push_back(CellValue::OfInt(write.nRowid));
    } else {
        for (const CString& strKey : m_table.KeyNames()) {
            for (int i = 0; i < nCols; ++i) {
                if (sqlite3_stricmp(m_table.ColumnName(i), strKey) == 0)
                    key.push_back(values[static_cast<size_t>(i)]);
            }
        }
    }
    ReloadRows(&key);
    ShowWrittenRow(*this, key);
}

void CTABFORGEView::OnRowChange() {
    UpdateData(TRUE);
    if (!RowsCanChange(*this) || !RowShown(*this))
        return;
    std::vector<CString> names;
    std::vector<CellValue> values;
    for (const auto& [nItem, nCol] : EditsAndColumns(*this)) {
        if (m_strItem[nItem] == m_strItemShown[nItem])
            continue;
        CellValue v;
        if (!ValueOfEdit(*this, nItem, nCol, v))
            return;
        names.push_back(m_table.ColumnName(nCol));
        values.push_back(v);
    }
    if (values.empty()) {
        Tell(*this, kNothingChanged);
        return;
    }
    if (!Writable(*this, values))
        return;
    CString strUpdate = "UPDATE " + QuoteIdent(m_strTableName) + " SET ";
    for (size_t i = 0; i < names.size(); ++i)
        strUpdate += (i ? ", " : "") + QuoteIdent(names[i]) + " = ?";
    strUpdate += " WHERE " + m_table.KeyCondition();
    const std::vector<CellValue> key = m_rowKey;
    values.insert(values.end(), key.begin(), key.end());
    const RowWrite write = RunBound(strUpdate, values);
    if (!write.result.Ok()) {
        ReportRefused(*this, write.result);
        return;
    }
    if (write.nChanges == 0) {
        ReportRowGone(*this);
        return;
    }
    ReloadRows();
    ShowWrittenRow(*this, key);
}

void CTABFORGEView::OnRowDelete() {
    UpdateData(TRUE);
    if (!RowsCanChange(*this) || !RowShown(*this))
        return;
    const RowWrite write = RunBound(
        "DELETE FROM " + QuoteIdent(m_strTableName) + " WHERE " + m_table.KeyCondition(), m_rowKey);
    if (!write.result.Ok()) {
        ReportRefused(*this, write.result);
        return;
    }
    if (write.nChanges == 0) {
        ReportRowGone(*this);
        return;
    }
    // The edits show the row that now takes its place (the one before it
    // when it was the last).
    const long long nRow = m_nShownRow;
    ReloadRows();
    ShowRowInEdits(nRow);
    if (!m_bRowShown && nRow > 0)
        ShowRowInEdits(nRow - 1);
    UpdateData(FALSE);
}
