// Table structure commands of the form: creating and dropping tables, and
// adding, changing and deleting fields. A field command changes the one
// field and keeps everything else of the table and the file (the other
// fields' definitions, constraints, rows, indexes, triggers and views); the
// database layer says what it could not keep, and the form tells the user
// and, where a view or trigger would stop working, asks whether to go on. A
// database that cannot be written, or a table that another program dropped,
// is told; the edit boxes then keep what the user typed.
#include "db/sqliteaccess.h"
#include "db/sqliteconnection.h"
#include "db/sqlitetransaction.h"
#include "db/sqlvalue.h"
#include "db/tablerebuild.h"
#include "form/commandfailure.h"
#include "form/fielddlg.h"
#include "form/tabforgeview.h"
#include "form/writablecheck.h"

#include <sqlite3.h>
#include <vector>

namespace {

const char kNameExists[] = "そのテーブル名は存在しています　名前を変更してください。";
const char kNameEmpty[] = "テーブル名を入力してください。";
const char kNotCreated[] = "テーブルを作成できませんでした。";
const char kTypeInvalid[] = "型の指定が正しくありません。";
const char kTableKept[] = "テーブルを変更できませんでした。テーブルは元のままです。";
const char kDependentsDropped[] =
    "次のインデックス・トリガーは作り直せなかったため削除されました：";
const char kConstraintsLeftOut[] = "次の制約は削除したフィールドを使っていたため外しました：";
const char kUnusable[] = "次のビュー・トリガーは使えなくなりました：";
const char kGoOn[] = "このまま変更しますか？（「いいえ」を選ぶとテーブルは元のままです）";
const char kForeignKeyBroken[] = "外部キーが参照できなくなるため、テーブルを変更できませんでした。"
                                 "テーブルは元のままです。参照しているテーブル：";

// True when the database has a table, index, view or trigger of that name,
// compared as SQLite compares names (ASCII letters without regard to case).
bool NameInUseAnyCase(const CString& strName) {
    SqliteDb db(theSqlite.Open());
    SqliteStmt stmt =
        SqlitePrepare(db.get(), "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
    if (!stmt)
        return false;
    return SqliteBindText(stmt.get(), 1, strName) == SQLITE_OK &&
           sqlite3_step(stmt.get()) == SQLITE_ROW;
}

// Names in a message, separated by "、".
CString NameList(const std::vector<CString>& names) {
    CString strList;
    for (const CString& strName : names)
        strList += (strList.IsEmpty() ? CString() : CString("、")) + strName;
    return strList;
}

// What a field command left out or dropped, one line each; empty when it
// kept everything.
CString LeftBehind(const FieldCommandReport& report) {
    CString strText;
    if (!report.leftOutConstraints.empty())
        strText += kConstraintsLeftOut + NameList(report.leftOutConstraints);
    if (!report.droppedIndexes.empty())
        strText += (strText.IsEmpty() ? "" : "\n") + CString(kDependentsDropped) +
                   NameList(report.droppedIndexes);
    return strText;
}

// Asks whether a command that leaves views or triggers that no longer
// compile should go on; true for yes.
bool AskToGoOn(CTABFORGEView& view, const FieldCommandReport& report) {
    CString strText = kUnusable + NameList(report.unusable);
    CString strLeftBehind = LeftBehind(report);
    if (!strLeftBehind.IsEmpty())
        strText += "\n" + strLeftBehind;
    strText += CString("\n") + kGoOn;
    MessageBeep(0);
    return view.MessageBox(strText, nullptr, MB_YESNO) == IDYES;
}

// How a field command ended.
enum class FieldCommandEnd { kKept, kDeclined, kRefused };

// Runs the command and commits it. A command that leaves views or triggers
// that no longer compile is undone before the user is asked, so that no
// lock is held while the question waits for an answer; after a yes it runs
// again, and is committed when it leaves those same ones (else the user is
// asked about the new list).
FieldCommandEnd RunAndCommit(CTABFORGEView& view, const FieldCommand& command,
                             FieldCommandReport& report) {
    std::vector<CString> agreed;
    for (;;) {
        {
            CFieldChange change(theSqlite.m_strDbPath, view.m_strTableName, command);
            report = change.GetReport();
            if (!change.IsDone())
                return FieldCommandEnd::kRefused;
            if (report.unusable.empty() || report.unusable == agreed) {
                const bool bKept = change.Commit();
                report = change.GetReport();
                return bKept ? FieldCommandEnd::kKept : FieldCommandEnd::kRefused;
            }
        }
        if (!AskToGoOn(view, report))
            return FieldCommandEnd::kDeclined;
        agreed = report.unusable;
    }
}

// After a command that changed nothing: a database that could not be
// written, or a table that is gone (a change or deletion finds no table;
// an addition to a name that names no table makes one), is told; true when
// it was.
bool ReportRefusal(CTABFORGEView& view, const FieldCommand& command,
                   const FieldCommandReport& report) {
    if (ReportWriteFailure(view, report.failure))
        return true;
    const bool bMadeTable =
        command.kind == FieldCommandKind::kAdd && report.way == FieldCommandWay::kCreateTable;
    return !bMadeTable && ReportTableGone(view, view.m_strTableName);
}

// Tells the user why a field command changed nothing, or what it could not
// keep; after the question about views and triggers, which said that and
// was answered, nothing more.
void ReportFieldCommand(CTABFORGEView& view, FieldCommandEnd end,
                        const FieldCommandReport& report) {
    CString strText;
    if (end == FieldCommandEnd::kRefused)
        strText = report.brokenForeignKeys.empty()
                      ? CString(kTableKept)
                      : kForeignKeyBroken + NameList(report.brokenForeignKeys);
    else if (end == FieldCommandEnd::kKept && report.unusable.empty())
        strText = LeftBehind(report);
    if (strText.IsEmpty())
        return;
    MessageBeep(0);
    view.MessageBox(strText);
}

// Takes the first selected row of the field list into the members: its No,
// name and type, and the field's value in the selected data row.
void TakeSelectedField(CTABFORGEView& view) {
    if (view.m_nSelRow < 0)
        view.m_nSelRow = 0;
    int i = view.m_FieldList.GetNextItem(-1, LVNI_SELECTED);
    if (i < 0)
        return;
    view.m_nSelField = i;
    view.m_strFieldNo = view.m_FieldList.GetItemText(i, 0);
    view.m_strItem[0] = view.m_FieldList.GetItemText(i, 1);
    view.m_strItem[1] = view.m_FieldList.GetItemText(i, 2);
    view.m_strFieldName = view.m_FieldList.GetItemText(i, 1);
    // The field's value in the selected data row.
    const size_t nField = static_cast<size_t>(view.m_nSelField);
    const CTableWindow::Row* pRow = view.m_table.RowAt(view.m_nSelRow);
    const bool bValue =
        pRow && nField < pRow->cells.size() && pRow->cells[nField].kind != CellValue::Null;
    view.m_strItem[2] = bValue ? CellDisplayText(pRow->cells[nField]) : CString();
    view.m_strItemShown[2] = view.m_strItem[2];
}

// The names of a table's fields as the database has them now, every one of
// them; none, with the failure in result, when the table cannot be read.
std::vector<CString> FieldNames(const CString& strTable, SqlResult& result) {
    std::vector<CString> names;
    SqliteDb db(theSqlite.Open(&result));
    if (!result.Ok())
        return names;
    SqliteStmt stmt = SqlitePrepare(db.get(), "SELECT * FROM " + QuoteIdent(strTable), result);
    if (!stmt) {
        if (result.Ok())
            result = SqlResult(SQLITE_ERROR, "no such table");
        return names;
    }
    for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i)
        names.push_back(SqliteColumnName(stmt.get(), i));
    return names;
}

// The type of the added or changed field: "char" for an empty text or one
// or two blanks, otherwise the text as typed if it is a type name. "NULL",
// which the field list shows for a field whose first value is NULL, is
// written as "char" too. False, after telling the user, for a text that is
// no type name.
bool SettleNewType(CTABFORGEView& view, CString& strType) {
    strType = view.m_strItem[1];
    if (strType.IsEmpty() || strType == " " || strType == "  " || strType == "NULL") {
        strType = "char";
    } else if (!IsTypeName(strType)) {
        MessageBeep(0);
        view.MessageBox(kTypeInvalid);
        return false;
    }
    return true;
}

// True when edit 1007 still holds what the field list shows as the type of
// the field with the selected No: the user has not typed a type.
bool TypeAsListed(CTABFORGEView& view) {
    for (int i = 0; i < view.m_FieldList.GetItemCount(); ++i) {
        if (view.m_FieldList.GetItemText(i, 0) == view.m_strFieldNo)
            return view.m_FieldList.GetItemText(i, 2) == view.m_strItem[1];
    }
    return false;
}

// The command that the edit boxes describe, with the field of the selected
// No read from the database; false when the table has fields and none has
// that No, which leaves nothing to do.
bool DescribeFieldCommand(CTABFORGEView& view, FieldCommandKind kind, const CString& strType,
                          FieldCommand& command, SqlResult& readResult) {
    command.kind = kind;
    command.strName = view.m_strItem[0];
    command.strType = strType;
    if (kind == FieldCommandKind::kAdd)
        return true;
    const std::vector<CString> fields = FieldNames(view.m_strTableName, readResult);
    const int nFields = static_cast<int>(fields.size());
    bool bFound = false;
    for (int i = 0; i < nFields; ++i) {
        CString strNo;
        strNo.Format("%d", i);
        if (strNo == view.m_strFieldNo) {
            command.strField = fields[static_cast<size_t>(i)];
            bFound = true;
        }
    }
    command.typeChoice =
        TypeAsListed(view) ? FieldTypeChoice::kKeepType : FieldTypeChoice::kNewType;
    return nFields == 0 || bFound;
}

// Adds, changes or deletes a field of the current table; the field list is
// shown again once the command has ended, unless the database could not be
// written (the edit boxes then keep what the user typed).
void RunFieldCommand(CTABFORGEView& view, FieldCommandKind kind) {
    view.UpdateData(TRUE);
    CString strType;
    if (kind != FieldCommandKind::kDelete &&
        (!SettleNewType(view, strType) ||
         !CheckWritable(view, {view.m_strItem[0], view.m_strTableName})))
        return;
    // Without a current table an added field would make a table without a
    // name.
    if (view.m_strTableName.IsEmpty()) {
        MessageBeep(0);
        view.MessageBox(kNameEmpty);
        return;
    }
    FieldCommand command;
    SqlResult readResult;
    const bool bFieldFound = DescribeFieldCommand(view, kind, strType, command, readResult);
    // A change or deletion reads the fields first: a table that is gone has
    // none, and a database that cannot be read cannot be written either.
    if (kind != FieldCommandKind::kAdd && !readResult.Ok() &&
        ReportFailureOn(view, view.m_strTableName, readResult))
        return;
    if (!bFieldFound) {
        view.ShowTableFields();
        return;
    }

    FieldCommandReport report;
    const FieldCommandEnd end = RunAndCommit(view, command, report);
    if (end == FieldCommandEnd::kRefused && ReportRefusal(view, command, report))
        return;
    view.ShowTableFields();
    ReportFieldCommand(view, end, report);
}

} // namespace

void CTABFORGEView::OnTableNew() {
    UpdateData(TRUE);
    const int nExisting = theSqlite.TableExists(m_strTableName);
    if (ReportWriteFailure(*this, theSqlite.LastResult()))
        return;
    if (nExisting > 0) {
        MessageBeep(0);
        MessageBox(kNameExists);
        return;
    }
    // A table without a name could not be told from the database itself in
    // the tree, and selecting the root would make it the current table.
    if (m_strTableName.IsEmpty()) {
        MessageBeep(0);
        MessageBox(kNameEmpty);
        return;
    }
    if (!CheckWritable(*this, {m_strTableName}))
        return;

    // The table and its sample row in one transaction: both or neither.
    const CString strCreate =
        BuildCreateStatement(m_strTableName, {{"ID", "int"}, {"Buf1", "char(255)"}});
    const SqlResult result = ExecInTransaction(
        theSqlite.m_strDbPath,
        strCreate + ";INSERT INTO " + QuoteIdent(m_strTableName) + " VALUES (0, 'Buf1Data')");
    if (ReportWriteFailure(*this, result))
        return;
    if (!result.Ok()) {
        // SQLite also refuses a name that another table has in other letter
        // case; the sample row must then not go into that table.
        MessageBeep(0);
        MessageBox(NameInUseAnyCase(m_strTableName) ? kNameExists : kNotCreated);
        return;
    }
    ShowTableFields();
}

void CTABFORGEView::OnTableDelete() {
    const int nFound = theSqlite.TableExists(m_strTableName);
    if (ReportWriteFailure(*this, theSqlite.LastResult()))
        return;
    if (nFound == 1) {
        theSqlite.ExecSql("DROP TABLE " + QuoteIdent(m_strTableName));
        if (ReportWriteFailure(*this, theSqlite.LastResult()))
            return;
    } else if (ReportTableGone(*this, m_strTableName)) {
        return;
    }
    RefreshTableTree();
    UpdateData(FALSE);
}

void CTABFORGEView::OnItemchangedFieldList(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    TakeSelectedField(*this);
    UpdateData(FALSE);
}

void CTABFORGEView::OnRclickFieldList(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
    *pResult = 0;
    TakeSelectedField(*this);
    g_FieldDlg.DoModal();
}

void CTABFORGEView::OnRButtonDown(UINT nFlags, CPoint point) {
    CFormView::OnRButtonDown(nFlags, point);
}

void CTABFORGEView::OnFieldAdd() {
    RunFieldCommand(*this, FieldCommandKind::kAdd);
}

void CTABFORGEView::OnFieldChange() {
    RunFieldCommand(*this, FieldCommandKind::kChange);
}

void CTABFORGEView::OnFieldDelete() {
    RunFieldCommand(*this, FieldCommandKind::kDelete);
}
