// Table and field commands on the real form: creating and dropping tables,
// the field list selection, and adding, changing and deleting fields, each
// checked in the database file itself.
#include "LockHolder.h"
#include "TestDbFile.h"
#include "db/sqliteaccess.h"
#include "db/sqlvalue.h"
#include "form/tabforgeview.h"
#include "platform/mfc/TestSeams.h"
#include "res/resource.h"
#include "support/gui/AppTestFixture.h"
#include "support/gui/ExpectMessageBox.h"

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <string>
#include <vector>

namespace {

// Message texts of the commands, in UTF-8 as the message box shows them.
const char kNameExists[] = u8"そのテーブル名は存在しています　名前を変更してください。";
// Shown when the table name edit is empty; EmptyTableNameIsRefused expects it from each of the
// new, add, change and delete buttons.
const char kNameEmpty[] = u8"テーブル名を入力してください。";
// The answer to a type text that the add command refuses; the FieldType cases list which texts get
// it.
const char kTypeInvalid[] = u8"型の指定が正しくありません。";
// The answer when a rebuild is refused; RefusedRebuild checks that schema and rows are then
// identical.
const char kTableKept[] = u8"テーブルを変更できませんでした。テーブルは元のままです。";
// Starts the line that names dropped indexes and triggers; the names follow, and a newline ends
// the line before the next part of the message.
const char kDependentsDropped[] =
    u8"次のインデックス・トリガーは作り直せなかったため削除されました：";
// Followed by the text of each table constraint that named the deleted field, for example "UNIQUE
// (a, b)".
const char kConstraintsLeftOut[] = u8"次の制約は削除したフィールドを使っていたため外しました：";
// Followed by view and trigger names joined by the ideographic comma, then a newline.
const char kUnusable[] = u8"次のビュー・トリガーは使えなくなりました：";
// The closing question of a yes/no box; answering no must leave schema and rows as they were.
const char kGoOn[] = u8"このまま変更しますか？（「いいえ」を選ぶとテーブルは元のままです）";
// Followed directly by the name of the referencing table, with no separator.
const char kForeignKeyBroken[] =
    u8"外部キーが参照できなくなるため、テーブルを変更できませんでした。"
    u8"テーブルは元のままです。参照しているテーブル：";

// Expects a plain modal dialog (not a message box), answers it with OK and
// keeps its caption.
class ExpectDialog : public wxExpectModalBase<wxDialog, ExpectDialog> {
public:
    // Only the pointer is kept, so the string must outlive the wxTEST_DIALOG call that uses this
    // expectation.
    explicit ExpectDialog(std::string* pCaption) : m_pCaption(pCaption) {}

protected:
    // Runs when the modal dialog opens; returning wxID_OK ends it as if OK were pressed.
    int OnInvoked(wxDialog* dlg) const override {
        *m_pCaption = dlg->GetTitle().utf8_string();
        return wxID_OK;
    }

private:
    std::string* m_pCaption;
};

// Each test starts on the fixture's database, which holds no schema objects, as
// EmptyTableNameIsRefused shows by expecting an empty Schema().
class TableEdit : public AppTestFixture {
protected:
    // Runs SQL on a connection of the test's own.
    void Exec(const std::string& sql) {
        // A connection separate from the view's, so the form does not see the change until Show or
        // RefreshTableTree runs.
        ASSERT_EQ(testdb::ExecSql(std::string(theSqlite.m_strDbPath), sql), "") << sql;
    }

    // Every row of a query on the file with its storage classes.
    std::string Dump(const std::string& sql) {
        // Each value is its storage class letter (i, t, r, n), a colon and the value, with no
        // colon after n; values are joined by commas and each row ends with "|", as in
        // "i:0,t:Buf1Data|".
        return testdb::DumpRows(std::string(theSqlite.m_strDbPath), sql);
    }

    // Taken before and after a command, so one equality shows that nothing in the schema changed.
    std::string Schema() { return Dump("SELECT type, name, tbl_name, sql FROM sqlite_master"); }
    std::string Definition(const std::string& table) {
        // The table name is spliced between single quotes, so it only suits names without a
        // quotation mark.
        return Dump("SELECT sql FROM sqlite_master WHERE name = '" + table + "'");
    }
    // The field definitions of a table as the file keeps them: its create
    // statement without "CREATE TABLE" and the name.
    std::string Fields(const std::string& table) {
        // Example: "t:CREATE TABLE items (ID int, Extra FLOAT)|" gives "(ID int, Extra FLOAT)|",
        // keeping the trailing bar and dropping the "t:" prefix.
        std::string sql = Definition(table);
        size_t open = sql.find(" (");
        // Without " (" (for example an empty dump for a missing table), the whole dump comes back
        // unchanged.
        return open == std::string::npos ? sql : sql.substr(open + 1);
    }

    // Makes a table the current one, as selecting it in the tree does.
    void Show(const char* pszTable) {
        View()->m_strTableName = pszTable;
        // Writes the members to the edits first, because FillGrid takes the table name from its
        // edit (TypedTableNameIsTheOneTheGridShows relies on this).
        View()->UpdateData(FALSE);
        View()->ShowTableFields();
        View()->FillGrid();
    }

    std::string Edit(int nId) {
        return std::string(View()->GetDlgItem(nId)->GetWindowText().GetString());
    }
    // Writes the control directly, so a later UpdateData(FALSE) would overwrite it with the
    // member's value.
    void SetEdit(int nId, const char* psz) { View()->GetDlgItem(nId)->SetWindowText(psz); }
    // Fails the test when the view does not handle the command id.
    void Press(int nId) { ASSERT_TRUE(View()->OnCmdMsg(nId)); }

    // Presses a button that must end with one message box, answered with
    // nAnswer; returns its text (UTF-8) and checks the beep, the caption and
    // the buttons (yes and no for a question, else OK), and that the
    // program holds no lock on the database while the box waits.
    std::string PressExpectingMessage(int nId, int nAnswer = wxID_OK) {
        // Collects the caption, style, message and count of the boxes shown during the press.
        MessageBoxSeen seen;
        int nBeeps = AfxTestBeepCount();
        bool bFree = false;
        // Runs while the box is still open, so it sees whether the view released its database lock
        // before asking.
        auto whileShown = [&bFree] { bFree = DatabaseIsFree(std::string(theSqlite.m_strDbPath)); };
        wxTEST_DIALOG(Press(nId), ExpectMessageBox(nAnswer, &seen, whileShown));
        EXPECT_TRUE(bFree);
        // Exactly one beep accompanies the box.
        EXPECT_EQ(AfxTestBeepCount(), nBeeps + 1);
        EXPECT_EQ(seen.caption.utf8_string(), "TABFORGE");
        EXPECT_EQ(seen.count, 1);
        // A yes/no style is expected exactly when the answer is not OK, so passing wxID_YES or
        // wxID_NO also checks that the box was a question.
        EXPECT_EQ((seen.style & wxYES_NO) == wxYES_NO, nAnswer != wxID_OK);
        return seen.message.utf8_string();
    }

    // Chooses a row of the field list, as a click on it does.
    void SelectField(int nItem) {
        // Clears every other row first, so only nItem ends up selected, as it would after a click.
        for (int i = 0; i < View()->m_FieldList.GetItemCount(); ++i) {
            if (i != nItem)
                View()->m_FieldList.SetItemState(i, 0, LVIS_SELECTED);
        }
        // Selecting and focusing the row is what makes the view fill the field edits, as
        // ChoosingAFieldFillsTheFieldEdits shows.
        View()->m_FieldList.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED,
                                         LVIS_SELECTED | LVIS_FOCUSED);
    }

    // The field command on field No nNo with the given name and type.
    void FieldCommand(int nButton, const char* pszNo, const char* pszName, const char* pszType) {
        View()->m_strFieldNo = pszNo;
        // UpdateData(FALSE) writes every member to its edit, so the name and type edits are set
        // after it; set before, they would be overwritten.
        View()->UpdateData(FALSE);
        SetEdit(IDC_ITEM0, pszName);
        SetEdit(IDC_ITEM1, pszType);
        Press(nButton);
    }

    // The starter table through the new button.
    void NewTable(const char* pszName) {
        SetEdit(IDC_TABLE_NAME, pszName);
        Press(IDC_TABLE_NEW);
    }

    // Three fields, four rows of mixed values (a NULL, a quotation mark, a
    // real, a text that looks like a number).
    void MakeItems() {
        // 'it''s' stores it's; '007' stays text under char(255); -2.0 is stored as a real and
        // dumps as "r:-2".
        Exec("CREATE TABLE items (ID int, Buf1 char(255), Extra FLOAT);"
             "INSERT INTO items VALUES (1, 'pen', 1.5), (2, 'it''s', NULL), (3, NULL, 7.25),"
             " (4, '007', -2.0)");
        Show("items");
    }
};

// ---------------------------------------------------------------------
// Table creation and deletion.

TEST_F(TableEdit, NewTableHasTheStarterFieldsAndSampleRow) {
    NewTable("Sample");
    // The new table's name and starter fields are written quoted, and the sample row holds 0 and
    // Buf1Data.
    EXPECT_EQ(Definition("Sample"), "t:CREATE TABLE \"Sample\" (\"ID\" int, \"Buf1\" char(255))|");
    EXPECT_EQ(Dump("SELECT * FROM Sample"), "i:0,t:Buf1Data|");
    // The field list shows the storage classes of the sample row.
    ASSERT_EQ(View()->m_FieldList.GetItemCount(), 2);
    EXPECT_EQ(std::string(View()->m_FieldList.GetItemText(0, 1)), "ID");
    // The third column shows the storage class of the sample row's value, so int becomes INTEGER
    // and char(255) becomes TEXT.
    EXPECT_EQ(std::string(View()->m_FieldList.GetItemText(0, 2)), "INTEGER");
    EXPECT_EQ(std::string(View()->m_FieldList.GetItemText(1, 1)), "Buf1");
    EXPECT_EQ(std::string(View()->m_FieldList.GetItemText(1, 2)), "TEXT");
    EXPECT_EQ(std::string(View()->m_strTableName), "Sample");
}

TEST_F(TableEdit, NamesThatSqliteAlreadyHasAreRefusedAndChangeNothing) {
    NewTable("Sample");
    Exec("INSERT INTO Sample VALUES (1, 'more')");
    // Snapshots of the schema and rows that each refused name must leave unchanged.
    std::string schema = Schema();
    std::string rows = Dump("SELECT * FROM Sample");
    // The same name, and one that differs only in letter case, which the
    // existence test lets through and SQLite refuses.
    for (const char* name : {"Sample", "SAMPLE", "sample"}) {
        SCOPED_TRACE(name);
        SetEdit(IDC_TABLE_NAME, name);
        // SQLite compares table names without regard to letter case, so all three spellings give
        // the same refusal.
        EXPECT_EQ(PressExpectingMessage(IDC_TABLE_NEW), kNameExists);
        EXPECT_EQ(Schema(), schema);
        EXPECT_EQ(Dump("SELECT * FROM Sample"), rows);
    }
}

TEST_F(TableEdit, EmptyTableNameIsRefused) {
    // Each command reads the table name edit first, so even the field buttons stop at the empty
    // name and create nothing.
    for (int nButton : {IDC_TABLE_NEW, IDC_FIELD_ADD, IDC_FIELD_CHANGE, IDC_FIELD_DELETE}) {
        SCOPED_TRACE(nButton);
        SetEdit(IDC_TABLE_NAME, "");
        SetEdit(IDC_ITEM0, "Price");
        SetEdit(IDC_ITEM1, "");
        EXPECT_EQ(PressExpectingMessage(nButton), kNameEmpty);
        EXPECT_EQ(Schema(), "");
    }
}

TEST_F(TableEdit, TableNamesWithBlanksAndQuotationMarks) {
    // A blank, a double quote, a single quote, and SQL text after a closing quote; each must
    // become one table name.
    const char* names[] = {"my table", "a\"b", "it's", "x\"); DROP TABLE keep; --"};
    Exec("CREATE TABLE keep (a int)");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        NewTable(name);
        EXPECT_EQ(Dump(std::string("SELECT * FROM ") + QuoteIdent(name).GetString()),
                  "i:0,t:Buf1Data|");
    }
    // The table keep still exists, so the last name did not end the statement early.
    EXPECT_EQ(Dump("SELECT count(*) FROM sqlite_master WHERE name = 'keep'"), "i:1|");
}

TEST_F(TableEdit, DeleteDropsTheCurrentTableAndShowsTheFirstOne) {
    Exec("CREATE TABLE first (a int); CREATE TABLE second (b int); CREATE TABLE third (c int)");
    View()->RefreshTableTree();
    Show("second");
    Press(IDC_TABLE_DELETE);
    EXPECT_EQ(Dump("SELECT name FROM sqlite_master"), "t:first|t:third|");
    // After the drop, the first table left becomes current and its name is written to the edit.
    EXPECT_EQ(std::string(View()->m_strTableName), "first");
    EXPECT_EQ(Edit(IDC_TABLE_NAME), "first");
    // The tree lists the database and the two tables left.
    EXPECT_EQ(View()->m_TableTree.GetCount(), 3u);
}

TEST_F(TableEdit, DeleteWithANameInOtherLetterCaseDropsNothing) {
    Exec("CREATE TABLE Abc (a int); INSERT INTO Abc VALUES (1)");
    // "abc" is not the stored name Abc, so the drop does not reach the table; afterwards the first
    // table, Abc, becomes current.
    View()->m_strTableName = "abc";
    Press(IDC_TABLE_DELETE);
    EXPECT_EQ(Dump("SELECT * FROM Abc"), "i:1|");
    EXPECT_EQ(std::string(View()->m_strTableName), "Abc");
}

// ---------------------------------------------------------------------
// The field list.

TEST_F(TableEdit, ChoosingAFieldFillsTheFieldEdits) {
    MakeItems();
    // The value edit takes its value from row m_nSelRow; row 3 of items holds -2.0 in Extra, and
    // the edit shows "-2.0".
    View()->m_nSelRow = 3; // the fourth data row
    SelectField(2);
    EXPECT_EQ(Edit(IDC_FIELD_NO), "2");
    EXPECT_EQ(Edit(IDC_ITEM0), "Extra");
    EXPECT_EQ(Edit(IDC_FIELD_NAME), "Extra");
    EXPECT_EQ(Edit(IDC_ITEM1), "FLOAT");
    EXPECT_EQ(Edit(IDC_ITEM2), "-2.0");
    EXPECT_EQ(View()->m_nSelField, 2);

    // A selected row below 0 counts as the first.
    View()->m_nSelRow = -4;
    SelectField(1);
    EXPECT_EQ(View()->m_nSelRow, 0);
    EXPECT_EQ(Edit(IDC_ITEM2), "pen");
}

TEST_F(TableEdit, EveryFieldOfAWideTableShowsItsValue) {
    std::string create = "CREATE TABLE wide (";
    std::string values = "INSERT INTO wide VALUES (";
    // Builds columns c0 to c74 with values 100 to 174; field 74 must show "c74" and "174".
    for (int i = 0; i < 75; ++i) {
        create += (i ? ", c" : "c") + std::to_string(i) + " int";
        values += (i ? ", " : "") + std::to_string(100 + i);
    }
    Exec(create + ")");
    Exec(values + ")");
    Show("wide");
    // Fields near the end of a wide table, past any small fixed count of edits.
    for (int nField : {69, 72, 74}) {
        SCOPED_TRACE(nField);
        SelectField(nField);
        EXPECT_EQ(Edit(IDC_FIELD_NO), std::to_string(nField));
        EXPECT_EQ(Edit(IDC_ITEM0), "c" + std::to_string(nField));
        EXPECT_EQ(Edit(IDC_ITEM2), std::to_string(100 + nField));
    }
}

TEST_F(TableEdit, RightClickTakesTheFieldAndShowsTheFieldDialog) {
    MakeItems();
    SelectField(1);
    // "9" in the number edit shows afterwards that the right click left the edits alone.
    View()->m_strFieldNo = "9";
    View()->UpdateData(FALSE);
    std::string caption;
    NMHDR hdr{};
    hdr.hwndFrom = View()->m_FieldList.GetSafeHwnd();
    hdr.idFrom = IDC_FIELD_LIST;
    hdr.code = NM_RCLICK;
    // The notification is sent as the list would send it for a right click, and the dialog it
    // opens is answered with OK.
    wxTEST_DIALOG(View()->SendNotify(&hdr), ExpectDialog(&caption));
    EXPECT_EQ(caption, u8"ﾀﾞｲｱﾛｸﾞ");
    // The members hold the field; the edits are not written.
    EXPECT_EQ(std::string(View()->m_strFieldNo), "1");
    EXPECT_EQ(std::string(View()->m_strItem[0]), "Buf1");
    EXPECT_EQ(Edit(IDC_FIELD_NO), "9");
}

// ---------------------------------------------------------------------
// Adding, changing and deleting fields.

TEST_F(TableEdit, AddingPriceToTheStarterTable) {
    NewTable("Sample");
    // An empty type edit becomes char, and the existing row gets NULL in the new field.
    FieldCommand(IDC_FIELD_ADD, "0", "Price", "");
    EXPECT_EQ(Definition("Sample"),
              "t:CREATE TABLE \"Sample\" (\"ID\" int, \"Buf1\" char(255), \"Price\" char)|");
    EXPECT_EQ(Dump("SELECT * FROM Sample"), "i:0,t:Buf1Data,n|");
    // The field list shows the rebuilt table, its first field selected.
    ASSERT_EQ(View()->m_FieldList.GetItemCount(), 3);
    EXPECT_EQ(std::string(View()->m_FieldList.GetItemText(2, 1)), "Price");
    EXPECT_EQ(Edit(IDC_FIELD_NO), "0");
}

struct TypeCase {
    const char* type;
    // nullptr marks a type the add command must refuse with kTypeInvalid.
    const char* written; // nullptr: refused
};

class FieldType : public TableEdit, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(FieldType, AddedFieldTypeIsWrittenAsTypedOrRefused) {
    const TypeCase& c = GetParam();
    MakeItems();
    std::string schema = Schema();
    std::string rows = Dump("SELECT * FROM items");
    if (c.written) {
        FieldCommand(IDC_FIELD_ADD, "0", "Price", c.type);
        // The existing fields keep their stored text unquoted; only the added field is written
        // quoted, with the type as typed.
        EXPECT_EQ(Fields("items"), std::string("(ID int, Buf1 char(255), Extra FLOAT, \"Price\" ") +
                                       c.written + ")|");
        EXPECT_EQ(Dump("SELECT ID, Buf1, Extra FROM items"), rows);
    } else {
        // The edits are set directly, since the field number plays no part in a refused add.
        SetEdit(IDC_ITEM0, "Price");
        SetEdit(IDC_ITEM1, c.type);
        EXPECT_EQ(PressExpectingMessage(IDC_FIELD_ADD), kTypeInvalid);
        EXPECT_EQ(Schema(), schema);
        EXPECT_EQ(Dump("SELECT * FROM items"), rows);
    }
}

// Blank-only types become char; an unbalanced bracket, a semicolon, words after the type and a
// stray closing bracket are refused.
INSTANTIATE_TEST_SUITE_P(
    Types, FieldType,
    ::testing::Values(TypeCase{"varchar(20)", "varchar(20)"}, TypeCase{"", "char"},
                      TypeCase{" ", "char"}, TypeCase{"  ", "char"},
                      TypeCase{"DECIMAL(10, 2)", "DECIMAL(10, 2)"}, TypeCase{"char(", nullptr},
                      TypeCase{"varchar(20", nullptr}, TypeCase{"int; DROP TABLE items", nullptr},
                      TypeCase{"TEXT NOT NULL", nullptr}, TypeCase{"int)", nullptr}));

TEST_F(TableEdit, ChangingFieldOneToMemoKeepsTheOthersInPlace) {
    MakeItems();
    FieldCommand(IDC_FIELD_CHANGE, "1", "Memo", "varchar(40)");
    // Only the changed field and the table name are written quoted; the other fields keep their
    // stored text, and every row keeps its values.
    EXPECT_EQ(Definition("items"),
              "t:CREATE TABLE \"items\" (ID int, \"Memo\" varchar(40), Extra FLOAT)|");
    EXPECT_EQ(Dump("SELECT * FROM items"),
              "i:1,t:pen,r:1.5|i:2,t:it's,n|i:3,n,r:7.25|i:4,t:007,r:-2|");
}

TEST_F(TableEdit, ChangingTheTypeConvertsAsSqliteDoes) {
    MakeItems();
    FieldCommand(IDC_FIELD_CHANGE, "0", "Num", "TEXT");
    // SQLite's TEXT affinity turns the stored integers into text, so 1 becomes "t:1".
    EXPECT_EQ(Dump("SELECT Num FROM items"), "t:1|t:2|t:3|t:4|");
}

TEST_F(TableEdit, RenamingKeepsTheTypeAndConstraintsUnlessATypeIsTyped) {
    Exec("CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(20) COLLATE NOCASE NOT NULL);"
         "INSERT INTO people VALUES (1, 'Ann'), (7, 'bob')");
    Show("people");
    // Edit 1007 still holds what the field list put there.
    SelectField(1);
    // The field list put the storage class TEXT into the type edit; left as it is, it does not
    // replace the declared VARCHAR(20).
    ASSERT_EQ(Edit(IDC_ITEM1), "TEXT");
    SetEdit(IDC_ITEM0, "fullname");
    Press(IDC_FIELD_CHANGE);
    // A rename alone keeps the statement, table name included, and only quotes the new field name;
    // the type and constraints stay.
    EXPECT_EQ(Definition("people"), "t:CREATE TABLE people (id INTEGER PRIMARY KEY, \"fullname\" "
                                    "VARCHAR(20) COLLATE NOCASE NOT NULL)|");
    // A type typed in edit 1007 replaces the declared type only.
    SelectField(1);
    SetEdit(IDC_ITEM1, "CHAR(30)");
    Press(IDC_FIELD_CHANGE);
    // A typed type replaces only the declared type, keeps COLLATE and NOT NULL, and this rebuild
    // quotes the table name.
    EXPECT_EQ(Definition("people"), "t:CREATE TABLE \"people\" (id INTEGER PRIMARY KEY, "
                                    "\"fullname\" CHAR(30) COLLATE NOCASE NOT NULL)|");
    // Rowids 1 and 7 survive both changes.
    EXPECT_EQ(Dump("SELECT rowid, * FROM people"), "i:1,i:1,t:Ann|i:7,i:7,t:bob|");
}

TEST_F(TableEdit, DeletingTheLastOfThreeFields) {
    MakeItems();
    // The name and type edits are not used by delete, so an unbalanced type is not refused here.
    FieldCommand(IDC_FIELD_DELETE, "2", "", "no type needed(");
    EXPECT_EQ(Definition("items"), "t:CREATE TABLE items (ID int, Buf1 char(255))|");
    EXPECT_EQ(Dump("SELECT * FROM items"), "i:1,t:pen|i:2,t:it's|i:3,n|i:4,t:007|");
}

TEST_F(TableEdit, ANoThatMatchesNoFieldKeepsEveryField) {
    MakeItems();
    std::string schema = Schema();
    std::string rows = Dump("SELECT * FROM items");
    for (int nButton : {IDC_FIELD_CHANGE, IDC_FIELD_DELETE}) {
        // The number must match a field index exactly: empty, out of range (3 of three fields), a
        // leading blank and a leading zero all match none.
        for (const char* no : {"", "3", " 1", "01"}) {
            SCOPED_TRACE(no);
            FieldCommand(nButton, no, "Other", "int");
            EXPECT_EQ(Schema(), schema);
            EXPECT_EQ(Dump("SELECT * FROM items"), rows);
        }
    }
}

TEST_F(TableEdit, TableWithoutRowsKeepsItsDeclaredTypes) {
    Exec("CREATE TABLE empty (a int, b FLOAT, c TEXT)");
    // With no rows, the field list cannot show storage classes, so the declared types must survive
    // each rebuild.
    Show("empty");
    FieldCommand(IDC_FIELD_ADD, "0", "d", "int");
    EXPECT_EQ(Fields("empty"), "(a int, b FLOAT, c TEXT, \"d\" int)|");
    FieldCommand(IDC_FIELD_CHANGE, "1", "bb", "FLOAT");
    EXPECT_EQ(Fields("empty"), "(a int, \"bb\" FLOAT, c TEXT, \"d\" int)|");
    // Deleting field 0 drops a; the remaining fields keep their order and text.
    FieldCommand(IDC_FIELD_DELETE, "0", "", "");
    EXPECT_EQ(Fields("empty"), "(\"bb\" FLOAT, c TEXT, \"d\" int)|");
    // A field chosen in the list shows the type NULL; renaming it keeps its
    // declared type.
    SelectField(1);
    // With no row to take a class from, the type edit reads NULL, and a change that keeps it keeps
    // the declared TEXT.
    ASSERT_EQ(Edit(IDC_ITEM1), "NULL");
    SetEdit(IDC_ITEM0, "cc");
    Press(IDC_FIELD_CHANGE);
    EXPECT_EQ(Fields("empty"), "(\"bb\" FLOAT, \"cc\" TEXT, \"d\" int)|");
    EXPECT_EQ(Dump("SELECT count(*) FROM empty"), "i:0|");
}

TEST_F(TableEdit, EveryRowAndValueSurvivesAddChangeAndDelete) {
    MakeItems();
    // Note becomes field 3 and is filled through the test's own connection; then field 2 (Extra)
    // is renamed and field 1 (Buf1) deleted.
    FieldCommand(IDC_FIELD_ADD, "0", "Note", "varchar(20)");
    Exec("UPDATE items SET Note = 'n' || ID");
    FieldCommand(IDC_FIELD_CHANGE, "2", "Weight", "FLOAT");
    FieldCommand(IDC_FIELD_DELETE, "1", "", "");
    EXPECT_EQ(Fields("items"), "(ID int, \"Weight\" FLOAT, \"Note\" varchar(20))|");
    // Each rowid and value is checked after all three rebuilds, including the NULL in Weight for
    // row 2.
    EXPECT_EQ(Dump("SELECT rowid, * FROM items"),
              "i:1,i:1,r:1.5,t:n1|i:2,i:2,n,t:n2|i:3,i:3,r:7.25,t:n3|i:4,i:4,r:-2,t:n4|");
}

struct RefusedCase {
    // A label for the case; "only field" also makes solo the current table.
    const char* what;
    int nButton;
    const char* no;
    const char* name;
    const char* type;
};

class RefusedRebuild : public TableEdit, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRebuild, LeavesSchemaAndRowsIdentical) {
    const RefusedCase& c = GetParam();
    MakeItems();
    // An index and a second table are added so the snapshots also cover objects other than items.
    Exec("CREATE INDEX items_buf ON items(Buf1); CREATE TABLE solo (only int);"
         "INSERT INTO solo VALUES (5)");
    std::string schema = Schema();
    std::string rows = Dump("SELECT * FROM items") + Dump("SELECT * FROM solo");
    if (std::string(c.what) == "only field")
        Show("solo");
    // Written the same way FieldCommand does, but the press must end in a message box.
    View()->m_strFieldNo = c.no;
    View()->UpdateData(FALSE);
    SetEdit(IDC_ITEM0, c.name);
    SetEdit(IDC_ITEM1, c.type);
    EXPECT_EQ(PressExpectingMessage(c.nButton), kTableKept);
    EXPECT_EQ(Schema(), schema);
    EXPECT_EQ(Dump("SELECT * FROM items") + Dump("SELECT * FROM solo"), rows);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedRebuild,
    ::testing::Values(RefusedCase{"name of another field", IDC_FIELD_CHANGE, "1", "ID", "TEXT"},
                      RefusedCase{"same name in other case", IDC_FIELD_CHANGE, "2", "buf1", ""},
                      RefusedCase{"added name in use", IDC_FIELD_ADD, "0", "EXTRA", "int"},
                      RefusedCase{"only field", IDC_FIELD_DELETE, "0", "", ""}));

// child references parent(id) with ON DELETE CASCADE, so a rebuild of parent must keep id and the
// child rows.
const char kParentAndChild[] =
    "CREATE TABLE parent (id INTEGER PRIMARY KEY, name TEXT);"
    "CREATE TABLE child (pid int REFERENCES parent(id) ON DELETE CASCADE, v TEXT);"
    "INSERT INTO parent VALUES (1, 'a'), (2, 'b');"
    "INSERT INTO child VALUES (1, 'x'), (2, 'y')";

TEST_F(TableEdit, AParentTableKeepsItsKeyForItsChildren) {
    Exec(kParentAndChild);
    Show("parent");
    FieldCommand(IDC_FIELD_ADD, "0", "extra", "");
    // Field 1 is name; the added field sits after it as field 2.
    FieldCommand(IDC_FIELD_CHANGE, "1", "title", "varchar(10)");
    EXPECT_EQ(Definition("parent"), "t:CREATE TABLE \"parent\" (id INTEGER PRIMARY KEY, "
                                    "\"title\" varchar(10), \"extra\" char)|");
    EXPECT_EQ(Dump("SELECT * FROM child"), "i:1,t:x|i:2,t:y|");
    // An empty result means no child row lost its parent.
    EXPECT_EQ(Dump("PRAGMA foreign_key_check"), "");
}

TEST_F(TableEdit, DeletingAKeyThatAChildUsesChangesNothing) {
    Exec(kParentAndChild);
    Show("parent");
    const std::string schema = Schema();
    const std::string rows = Dump("SELECT * FROM parent") + Dump("SELECT * FROM child");
    View()->m_strFieldNo = "0";
    View()->UpdateData(FALSE);
    // Field 0 is id, which child references; the table name follows the message with no separator.
    EXPECT_EQ(PressExpectingMessage(IDC_FIELD_DELETE), std::string(kForeignKeyBroken) + "child");
    EXPECT_EQ(Schema(), schema);
    EXPECT_EQ(Dump("SELECT * FROM parent") + Dump("SELECT * FROM child"), rows);
}

TEST_F(TableEdit, DeletingAFieldThatAConstraintNamesSaysItWasLeftOut) {
    Exec("CREATE TABLE pairs (a, b, c, UNIQUE (a, b), CHECK (c > 0));"
         "INSERT INTO pairs VALUES (1, 2, 3)");
    Show("pairs");
    View()->m_strFieldNo = "1";
    View()->UpdateData(FALSE);
    // Field 1 is b; UNIQUE (a, b) names it and is dropped, while CHECK (c > 0) does not and stays.
    EXPECT_EQ(PressExpectingMessage(IDC_FIELD_DELETE),
              std::string(kConstraintsLeftOut) + "UNIQUE (a, b)");
    EXPECT_EQ(Definition("pairs"), "t:CREATE TABLE \"pairs\" (a, c, CHECK (c > 0))|");
    EXPECT_EQ(Dump("SELECT * FROM pairs"), "i:1,i:3|");
}

// Deleting name leaves parent_id and parent_m usable, drops index parent_name, and leaves view
// names and trigger parent_t unusable.
const char kParentWithDependents[] =
    "CREATE TABLE parent (id int, name TEXT, memo);"
    "INSERT INTO parent VALUES (1, 'a', NULL), (2, 'b', 'm');"
    "CREATE INDEX parent_id ON parent(id);"
    "CREATE INDEX parent_name ON parent(name, id);"
    "CREATE TRIGGER parent_t AFTER UPDATE ON parent BEGIN SELECT NEW.name; END;"
    "CREATE TRIGGER parent_m AFTER INSERT ON parent BEGIN SELECT NEW.memo; END;"
    "CREATE VIEW names AS SELECT name FROM parent";

// Deleting a field that a view and a trigger use asks whether to go on.
class DeleteAskingToGoOn : public TableEdit, public ::testing::WithParamInterface<int> {};

TEST_P(DeleteAskingToGoOn, YesKeepsTheChangeAndNoLeavesEverything) {
    const int nAnswer = GetParam();
    Exec(kParentWithDependents);
    Show("parent");
    const std::string schema = Schema();
    const std::string rows = Dump("SELECT rowid, * FROM parent");
    View()->m_strFieldNo = "1";
    View()->UpdateData(FALSE);
    // One box lists the unusable view and trigger, then the dropped index, then asks.
    EXPECT_EQ(PressExpectingMessage(IDC_FIELD_DELETE, nAnswer),
              std::string(kUnusable) + u8"names、parent_t\n" + kDependentsDropped +
                  "parent_name\n" + kGoOn);
    if (nAnswer == wxID_NO) {
        EXPECT_EQ(Schema(), schema);
        EXPECT_EQ(Dump("SELECT rowid, * FROM parent"), rows);
    } else {
        // After yes, the table keeps id and memo with every rowid and value.
        EXPECT_EQ(Fields("parent"), "(id int, memo)|");
        EXPECT_EQ(Dump("SELECT rowid, * FROM parent"), "i:1,i:1,n|i:2,i:2,t:m|");
        // The unusable view and trigger stay in the schema; only the index parent_name is gone.
        EXPECT_EQ(Dump("SELECT name FROM sqlite_master WHERE tbl_name IN ('parent', 'names') AND "
                       "type <> 'table' ORDER BY name"),
                  "t:names|t:parent_id|t:parent_m|t:parent_t|");
    }
    // The field list shows the table as it is.
    EXPECT_EQ(View()->m_FieldList.GetItemCount(), nAnswer == wxID_NO ? 3 : 2);
}

INSTANTIATE_TEST_SUITE_P(Answers, DeleteAskingToGoOn, ::testing::Values(wxID_YES, wxID_NO));

TEST_F(TableEdit, FileOfAnotherToolKeepsEveryValueAndRowid) {
    // An untyped field whose first value is a number, and an INT field
    // whose first value is NULL, with rowids that are not 1 to n.
    ASSERT_EQ(testdb::ShellSql(std::string(theSqlite.m_strDbPath),
                               "CREATE TABLE loose (No, v INT, r REAL, b BLOB);"
                               "INSERT INTO loose (rowid, No, v, r, b) VALUES"
                               " (4, 5, NULL, NULL, X'610062'), (9, '007', 12, 0.30000000000000004,"
                               " NULL), (30, '1e3', '8', 1e-300, X'')"),
              "");
    Show("loose");
    const std::string sql = "SELECT rowid, No, v, r, b FROM loose ORDER BY rowid";
    const std::vector<std::string> before =
        testdb::TypedRows(std::string(theSqlite.m_strDbPath), sql);
    FieldCommand(IDC_FIELD_ADD, "0", "extra", "");
    // Field 4 is the field just added, after No, v, r and b, so the table returns to its first
    // shape.
    FieldCommand(IDC_FIELD_DELETE, "4", "", "");
    // TypedRows compares every value with its class, so any change by the rebuilds would show
    // here.
    EXPECT_EQ(testdb::TypedRows(std::string(theSqlite.m_strDbPath), sql), before);
    // The definition is the shell's own text again.
    EXPECT_EQ(Fields("loose"), "(No, v INT, r REAL, b BLOB)|");
}

TEST_F(TableEdit, HostileFieldNamesCannotChangeTheStatement) {
    MakeItems();
    Exec("CREATE TABLE other (a int)");
    // A quote followed by SQL; the add must keep it as one field name.
    const char* hostile = "x\" char); DROP TABLE other; --";
    FieldCommand(IDC_FIELD_ADD, "0", hostile, "");
    // Field 0 (ID) takes a name with two double quotes and a single quote.
    FieldCommand(IDC_FIELD_CHANGE, "0", "a\"\"b'c", "int");
    EXPECT_EQ(Dump("SELECT count(*) FROM sqlite_master WHERE name = 'other'"), "i:1|");
    EXPECT_EQ(Dump("SELECT name FROM pragma_table_info('items')"),
              std::string("t:a\"\"b'c|t:Buf1|t:Extra|t:") + hostile + "|");
    EXPECT_EQ(Dump("SELECT count(*) FROM items"), "i:4|");
}

TEST_F(TableEdit, AddingToANameThatIsNoTableCreatesIt) {
    // No table is named fresh, so the add command creates one.
    View()->m_strTableName = "fresh";
    View()->UpdateData(FALSE);
    FieldCommand(IDC_FIELD_ADD, "", "Price", "");
    // The created table holds only the added field, quoted, with the default type char.
    EXPECT_EQ(Definition("fresh"), "t:CREATE TABLE \"fresh\" (\"Price\" char)|");
}

} // namespace
