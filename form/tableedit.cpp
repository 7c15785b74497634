// Table structure commands of the form: creating and dropping tables, and
// adding, changing and deleting fields. A field command rebuilds the table
// from its new list of field definitions and carries every row across with
// its values, rowid, indexes and triggers; a definition that SQLite refuses
// leaves the table as it was. A database that cannot be written, or a table
// that another program dropped, is told; the edit boxes then keep what the
// user typed.
#include "db/sqliteaccess.h"
#include "db/sqliteconnection.h"
#include "db/sqlitetransaction.h"
#include "db/sqlvalue.h"
#include "db/tablerebuild.h"
#include "form/commandfailure.h"
#include "form/fielddlg.h"
#include "form/tabforgeview.h"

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
const char kForeignKeyBroken[] = "外部キーが参照できなくなるため、テーブルを変更できませんでした。"
                                 "テーブルは元のままです。参照しているテーブル：";

enum class FieldCommand { Add, Change, Delete };

// True when the database has a table, index, view or trigger of that name,
// compared as SQLite compares names (ASCII letters without regard to case).
bool NameInUseAnyCase(const CString& strName) {
    SqliteDb db(OpenDatabase(theSqlite.m_strDbPath));
    SqliteStmt stmt =
        SqlitePrepare(db.get(), "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
    if (!stmt)
        return false;
    sqlite3_bind_text(stmt.get(), 1, strName.GetString(), strName.GetLength(), SQLITE_TRANSIENT);
    return sqlite3_step(stmt.get()) == SQLITE_ROW;
}

// Names in a message, separated by "、".
CString NameList(const std::vector<CString>& names) {
    CString strList;
    for (const CString& strName : names)
        strList += (strList.IsEmpty() ? CString() : CString("、")) + strName;
    return strList;
}

// Tells the user what a field command could not keep, or why it changed
// nothing.
void ReportRebuild(CTABFORGEView& view, bool bDone, const RebuildReport& report) {
    if (!report.brokenForeignKeys.empty()) {
        MessageBeep(0);
        view.MessageBox(kForeignKeyBroken + NameList(report.brokenForeignKeys));
    } else if (!bDone) {
        MessageBeep(0);
        view.MessageBox(kTableKept);
    } else if (!report.dropped.empty()) {
        MessageBeep(0);
        view.MessageBox(kDependentsDropped + NameList(report.dropped));
    }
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
    // Fields from the 71st on, and rows past the last one, have no cell in
    // the result table: the value shows empty.
    if (view.m_nSelField < CSqliteAccess::kCellCols &&
        view.m_nSelRow < CSqliteAccess::kCellRows - 1)
        view.m_strItem[2] = theSqlite.m_strCell[view.m_nSelField][view.m_nSelRow + 1];
    else
        view.m_strItem[2].Empty();
}

// The type of the added or changed field: "char" for an empty text or one
// or two blanks, otherwise the text as typed if it is a type name. "NULL",
// which the field list shows for a field whose first value is NULL, is
// written as such a field is kept: "char". False, after telling the user,
// for a text that is no type name.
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

// The new list of fields: the nFields fields that ReadColumns read, less
// the selected one for a deletion, with the selected one renamed and
// retyped for a change, and the new field at the end for an addition.
std::vector<RebuildField> NewFieldList(const CTABFORGEView& view, FieldCommand cmd, int nFields,
                                       const CString& strType) {
    std::vector<RebuildField> fields;
    for (int i = 0; i < nFields; ++i) {
        CString strNo;
        strNo.Format("%d", i);
        bool bSelected = strNo == view.m_strFieldNo;
        if (cmd == FieldCommand::Delete && bSelected)
            continue;
        RebuildField f;
        f.strSource = theSqlite.m_strColName[i];
        f.bFromOld = true;
        if (cmd == FieldCommand::Change && bSelected) {
            f.strName = view.m_strItem[0];
            f.strType = strType;
        } else {
            // A kept field is declared after the value in the first row,
            // unless that type would change one of its values.
            f.strName = theSqlite.m_strColName[i];
            f.strType = DeclaredTypeOf(theSqlite.m_nColType[i]);
            f.bKept = true;
        }
        fields.push_back(f);
    }
    if (cmd == FieldCommand::Add) {
        RebuildField f;
        f.strName = view.m_strItem[0];
        f.strType = strType;
        fields.push_back(f);
    }
    return fields;
}

// Adds, changes or deletes a field of the current table by rebuilding it.
void RebuildCurrentTable(CTABFORGEView& view, FieldCommand cmd) {
    view.UpdateData(TRUE);
    CString strType;
    if (cmd != FieldCommand::Delete && !SettleNewType(view, strType))
        return;
    // Without a current table an added field would make a table without a
    // name.
    if (view.m_strTableName.IsEmpty()) {
        MessageBeep(0);
        view.MessageBox(kNameEmpty);
        return;
    }

    int nFields = theSqlite.ReadColumns(view.m_strTableName);
    if (ReportWriteFailure(view, theSqlite.LastResult()))
        return;
    bool bExists = theSqlite.TableExists(view.m_strTableName) == 1;
    if (ReportWriteFailure(view, theSqlite.LastResult()))
        return;
    // Changing or deleting a field of a table that another program dropped
    // would make a table of that name; adding makes one on purpose, of the
    // new field alone.
    if (!bExists && cmd != FieldCommand::Add && ReportTableGone(view, view.m_strTableName))
        return;
    if (!bExists && cmd == FieldCommand::Add)
        nFields = 0;
    std::vector<RebuildField> fields = NewFieldList(view, cmd, nFields, strType);

    RebuildReport report;
    bool bDone =
        RebuildTable(theSqlite.m_strDbPath, view.m_strTableName, bExists, nFields, fields, &report);
    if (!bDone && (bExists ? ReportFailureOn(view, view.m_strTableName, report.failure)
                           : ReportWriteFailure(view, report.failure)))
        return;
    view.ShowTableFields();
    ReportRebuild(view, bDone, report);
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

    RebuildField id;
    id.strName = "ID";
    id.strType = "int";
    RebuildField buf;
    buf.strName = "Buf1";
    buf.strType = "char(255)";
    // The table and its sample row in one transaction: both or neither.
    const SqlResult result = ExecInTransaction(
        theSqlite.m_strDbPath, BuildCreateStatement(m_strTableName, {id, buf}) + ";INSERT INTO " +
                                   QuoteIdent(m_strTableName) + " VALUES (0, 'Buf1Data')");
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
    RebuildCurrentTable(*this, FieldCommand::Add);
}

void CTABFORGEView::OnFieldChange() {
    RebuildCurrentTable(*this, FieldCommand::Change);
}

void CTABFORGEView::OnFieldDelete() {
    RebuildCurrentTable(*this, FieldCommand::Delete);
}
