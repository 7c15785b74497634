// Row editing on the real form: grid clicks into the edits, and the add,
// change and delete buttons, checked in the database file itself.
#include "TestDbFile.h"
#include "db/sqliteaccess.h"
#include "db/sqlvalue.h"
#include "form/tabforgeview.h"
#include "platform/mfc/TestSeams.h"
#include "res/resource.h"
#include "support/gui/AppTestFixture.h"
#include "support/gui/ExpectMessageBox.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/grid.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Form edit ids as the tests use them: the selected cell's value, the shown row's first-column
// value, its second and third columns, the selected field's name, and the grid row number;
// kEditCol1 + k edits column 1 + k, as the RowChange case with kEditCol1 + 4 writing column 5
// shows.
constexpr int kEditSelValue = 1008;
constexpr int kEditNo = 1009;
constexpr int kEditCol1 = 1010;
constexpr int kEditCol2 = 1011;
constexpr int kEditFieldName = 1023;
constexpr int kEditRowNo = 1024;

// Drives the form's handlers directly and reads results back through separate connections, so each
// check sees what is in the file rather than what the form holds.
class RowEdit : public AppTestFixture {
protected:
    // Runs SQL on a connection of the test's own.
    void Exec(const char* pszSql) {
        // The path comes from the app's current database, so Exec writes to whatever file the form
        // has open; the SQL is printed on failure.
        ASSERT_EQ(testdb::ExecSql(std::string(theSqlite.m_strDbPath), pszSql), "") << pszSql;
    }

    // The rows of a table in the file, in rowid order: the values joined by
    // '|', NULL as <null>.
    std::vector<std::string> Rows(const char* pszTable) {
        return testdb::TableRows(std::string(theSqlite.m_strDbPath), pszTable);
    }

    // Makes a table the current one, as selecting it in the tree does.
    void Show(const char* pszTable) {
        // Does what a tree selection does, in this order: the name goes into the members,
        // UpdateData(FALSE) pushes it to the edits, then the fields and the grid are filled for
        // that table.
        View()->m_strTableName = pszTable;
        View()->UpdateData(FALSE);
        View()->ShowTableFields();
        View()->FillGrid();
    }

    // A notification of the grid, through the form's message map.
    LRESULT Notify(int nCode, int nRow, int nCol) {
        // Goes through the grid's SendMessageToParent, so the form's notification handler receives
        // row, column and code as it would from a real grid event; its return value is passed
        // back.
        return View()->m_Grid.SendMessageToParent(nRow, nCol, nCode);
    }
    void Click(int nRow, int nCol) { Notify(NM_CLICK, nRow, nCol); }

    std::string Edit(int nId) {
        return std::string(View()->GetDlgItem(nId)->GetWindowText().GetString());
    }
    void SetEdit(int nId, const char* psz) { View()->GetDlgItem(nId)->SetWindowText(psz); }

    // OnCmdMsg returns true only when a handler took the id; an unhandled id fails the test at
    // once.
    void Press(int nId) { ASSERT_TRUE(View()->OnCmdMsg(nId)); }
    // Presses a button that changes nothing and says why; the message.
    std::string PressRefused(int nId) {
        MessageBoxSeen seen;
        wxTEST_DIALOG(Press(nId), ExpectMessageBox(wxID_OK, &seen));
        EXPECT_EQ(seen.count, 1);
        return std::string(seen.message.utf8_str());
    }

    // Three columns No, name, age.
    void MakePeople(const char* pszRows) {
        Exec("CREATE TABLE people(No int, name text, age int)");
        Exec((std::string("INSERT INTO people VALUES ") + pszRows).c_str());
    }
};

// ---------------------------------------------------------------------
// The new row's No.

struct NewNoCase {
    const char* pszName;
    const char* pszCreate;
    const char* pszRows; // VALUES list, or empty
    const char* pszExpectedRow;
};

// The new No is the last row's No, in query order, plus one, taken from its leading digits: empty
// table 0, "12ab" 13, "abc" 1, 9 then 3 gives 4, and -5 gives -4.
class RowAddNo : public RowEdit, public ::testing::WithParamInterface<NewNoCase> {};

TEST_P(RowAddNo, NewRowTakesTheNextNoOfTheLastRow) {
    const NewNoCase& c = GetParam();
    Exec(c.pszCreate);
    // An empty VALUES list means the table stays empty.
    if (*c.pszRows)
        Exec((std::string("INSERT INTO t VALUES ") + c.pszRows).c_str());
    Show("t");
    std::vector<std::string> before = Rows("t");

    // Only the second and third columns are typed; the No is always computed by the add.
    SetEdit(kEditCol1, "new");
    SetEdit(kEditCol2, "5");
    Press(IDC_ROW_ADD);

    std::vector<std::string> after = Rows("t");
    // Exactly one row must be appended and every earlier row left as it was.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), c.pszExpectedRow);
    after.pop_back();
    EXPECT_EQ(after, before);
}

// Each case's pszName becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowAddNo,
    ::testing::Values(
        NewNoCase{"EmptyTable", "CREATE TABLE t(No int, name text, age int)", "", "0|new|5"},
        NewNoCase{"LastNoSeven", "CREATE TABLE t(No int, name text, age int)",
                  "(1,'a',1),(7,'b',2)", "8|new|5"},
        NewNoCase{"LastNoWithoutDigits", "CREATE TABLE t(No text, name text, age int)",
                  "('4','a',1),('abc','b',2)", "1|new|5"},
        NewNoCase{"LastNoWithTrailingLetters", "CREATE TABLE t(No text, name text, age int)",
                  "('1','a',1),('12ab','b',2)", "13|new|5"},
        NewNoCase{"QueryOrderNotLargest", "CREATE TABLE t(No int, name text, age int)",
                  "(9,'a',1),(3,'b',2)", "4|new|5"},
        NewNoCase{"NegativeNo", "CREATE TABLE t(No int, name text, age int)", "(-5,'a',1)",
                  "-4|new|5"}),
    [](const ::testing::TestParamInfo<NewNoCase>& p) { return p.param.pszName; });

// ---------------------------------------------------------------------
// Columns without an edit box on add.

struct WideAddCase {
    const char* pszName;
    int nClickCol; // -1: no click, the first row and field as shown
    const char* pszExpectedRow;
};

class RowAddWide : public RowEdit, public ::testing::WithParamInterface<WideAddCase> {};

// Only columns 1 to 5 have edit boxes; columns 6 and 7 of the new row come from the last row,
// unless one of them is the selected field, which takes kEditSelValue instead.
TEST_P(RowAddWide, CopiesColumnsSixAndSevenFromTheLastRow) {
    const WideAddCase& c = GetParam();
    Exec("CREATE TABLE w(No int, a text, b text, c text, d text, e text, f text, g text)");
    Exec("INSERT INTO w VALUES (1,'a1','b1','c1','d1','e1','f1','g1'),"
         "(2,'a2','b2','c2','d2','e2','f2','g2')");
    Show("w");
    // Without a click the first row and field stay selected, as Show left them, and the edits keep
    // showing row 1.
    if (c.nClickCol >= 0) {
        Click(1, c.nClickCol);
        EXPECT_EQ(View()->m_nSelField, c.nClickCol);
        EXPECT_EQ(View()->m_nSelRow, 0);
        const char* names[] = {"No", "a", "b", "c", "d", "e", "f", "g"};
        // The field-name edit shows the clicked column's name.
        EXPECT_EQ(Edit(kEditFieldName), names[c.nClickCol]);
    }
    SetEdit(kEditSelValue, "X");
    Press(IDC_ROW_ADD);

    std::vector<std::string> rows = Rows("w");
    ASSERT_EQ(rows.size(), 3u);
    // E.g. ColumnSix: No 3 (last No 2 + 1), a1 to e1 from the edits showing row 1, X from the
    // selected-value edit, g2 from the last row; in ColumnTwo the X is ignored because column 2
    // has its own edit.
    EXPECT_EQ(rows[2], c.pszExpectedRow);
    // The edits show the row added, the selected field kept.
    EXPECT_EQ(View()->m_nSelField, std::max(c.nClickCol, 0));
    EXPECT_EQ(Edit(kEditNo), "3");
    EXPECT_EQ(Edit(kEditCol1), "a1");
    // Afterwards the selected-value edit shows the new row's value in the selected field: X in
    // columns 6 and 7, b1 in column 2, and the new No 3 in column 0.
    EXPECT_EQ(Edit(kEditSelValue), c.nClickCol == 6   ? "X"
                                   : c.nClickCol == 7 ? "X"
                                   : c.nClickCol == 2 ? "b1"
                                                      : "3");
}

INSTANTIATE_TEST_SUITE_P(Cases, RowAddWide,
                         ::testing::Values(WideAddCase{"NoClick", -1, "3|a1|b1|c1|d1|e1|f2|g2"},
                                           WideAddCase{"ColumnSix", 6, "3|a1|b1|c1|d1|e1|X|g2"},
                                           WideAddCase{"ColumnSeven", 7, "3|a1|b1|c1|d1|e1|f2|X"},
                                           WideAddCase{"ColumnTwo", 2, "3|a1|b1|c1|d1|e1|f2|g2"}),
                         [](const ::testing::TestParamInfo<WideAddCase>& p) {
                             return p.param.pszName;
                         });

// ---------------------------------------------------------------------
// Change and delete.

TEST_F(RowEdit, ChangeAndDeleteActOnTheSelectedRowOnly) {
    // Two rows share the No 2: the one picked is the one written.
    MakePeople("(1,'a',10),(2,'b',20),(2,'c',30),(3,'d',40)");
    // Two rows share No 2, so only addressing the clicked row itself can keep the other one
    // untouched.
    Show("people");

    // Grid row 0 is the header, so grid row 2 is the second data row ('b').
    Click(2, 1);
    EXPECT_EQ(Edit(kEditNo), "2");
    EXPECT_EQ(Edit(kEditRowNo), "2");
    EXPECT_EQ(Edit(kEditCol1), "b");
    EXPECT_EQ(Edit(kEditSelValue), "b");
    SetEdit(kEditCol1, "z");
    SetEdit(kEditCol2, "99");
    Press(IDC_ROW_CHANGE);
    EXPECT_EQ(Rows("people"), (std::vector<std::string>{"1|a|10", "2|z|99", "2|c|30", "3|d|40"}));
    // The edits show the changed row; the grid its new values in place.
    EXPECT_EQ(Edit(kEditNo), "2");
    EXPECT_EQ(Edit(kEditCol1), "z");
    // Grid row 3 still shows 'c', the other No 2 row, so the grid was updated in place for one row
    // only.
    EXPECT_EQ(std::string(View()->m_Grid.GetItemText(2, 1)), "z");
    EXPECT_EQ(std::string(View()->m_Grid.GetItemText(3, 1)), "c");

    Click(3, 0);
    EXPECT_EQ(Edit(kEditCol1), "c");
    // Only the clicked 'c' row goes, even though it shares No 2 with the 'z' row.
    Press(IDC_ROW_DELETE);
    EXPECT_EQ(Rows("people"), (std::vector<std::string>{"1|a|10", "2|z|99", "3|d|40"}));
    // The row that took its place.
    EXPECT_EQ(Edit(kEditNo), "3");
    EXPECT_EQ(std::string(View()->m_Grid.GetItemText(3, 1)), "d");
}

// Quotes, commas, semicolons and comment markers must reach the file exactly as typed, on both add
// and change.
TEST_F(RowEdit, TextsAreStoredAsTyped) {
    Exec("CREATE TABLE notes(No int, name text, note text)");
    Exec("INSERT INTO notes VALUES (1,'a','b')");
    Show("notes");

    SetEdit(kEditCol1, "it's");
    SetEdit(kEditCol2, "a,b \"q\" '');--");
    Press(IDC_ROW_ADD);
    EXPECT_EQ(Rows("notes"), (std::vector<std::string>{"1|a|b", "2|it's|a,b \"q\" '');--"}));

    // Grid row 2 is the row the add just appended.
    Click(2, 2);
    SetEdit(kEditCol1, "テスト's \"名前\", ｶﾅ");
    Press(IDC_ROW_CHANGE);
    EXPECT_EQ(Rows("notes"),
              (std::vector<std::string>{"1|a|b", "2|テスト's \"名前\", ｶﾅ|a,b \"q\" '');--"}));
}

// A value that is no number for an INTEGER or FLOAT column stores nothing.
struct NumberCase {
    const char* pszName;
    const char* pszValue;
    bool bStored;
    const char* pszStoredInt;  // as the INTEGER column keeps it
    const char* pszStoredReal; // as the REAL column keeps it
};

class RowNumber : public RowEdit, public ::testing::WithParamInterface<NumberCase> {};

// Each value is tried once in the INTEGER edit and once in the REAL edit, resetting the table each
// round so both rounds start from the same single row.
TEST_P(RowNumber, NumberColumnsTakeOnlyNumbers) {
    const NumberCase& c = GetParam();
    Exec("CREATE TABLE m(No int, age int, weight real)");
    Exec("INSERT INTO m VALUES (1,10,1.5)");
    for (int nEdit : {kEditCol1, kEditCol2}) {
        SCOPED_TRACE(nEdit);
        Exec("DELETE FROM m");
        Exec("INSERT INTO m VALUES (1,10,1.5)");
        Show("m");
        std::vector<std::string> before = Rows("m");

        // The click loads the row into the edits before the value is typed over one of them.
        Click(1, 1);
        SetEdit(nEdit, c.pszValue);
        if (c.bStored) {
            Press(IDC_ROW_CHANGE);
            // The edits show the row as it was written.
            EXPECT_EQ(Edit(kEditCol1), Rows("m")[0].substr(2, Rows("m")[0].find('|', 2) - 2));
        } else {
            // Said why, and the edit keeps what was typed.
            EXPECT_NE(PressRefused(IDC_ROW_CHANGE).find("は数値ではありません"), std::string::npos);
            EXPECT_EQ(Edit(nEdit), c.pszValue);
        }
        std::vector<std::string> changed = Rows("m");

        // The add path must accept or refuse the value exactly as the change did.
        Click(1, 1);
        SetEdit(nEdit, c.pszValue);
        if (c.bStored)
            Press(IDC_ROW_ADD);
        else
            PressRefused(IDC_ROW_ADD);
        std::vector<std::string> added = Rows("m");

        if (c.bStored) {
            // E.g. " 12 " gives "|12|1.5" in the age column or "|10|12.0" in the weight column;
            // the added row's No is 2, the last No 1 plus one.
            std::string row = nEdit == kEditCol1 ? std::string("|") + c.pszStoredInt + "|1.5"
                                                 : std::string("|10|") + c.pszStoredReal;
            EXPECT_EQ(changed, std::vector<std::string>{"1" + row});
            EXPECT_EQ(added, (std::vector<std::string>{"1" + row, "2" + row}));
        } else {
            EXPECT_EQ(changed, before);
            EXPECT_EQ(added, before);
        }
    }
}

// Surrounding blanks are dropped; SQLite's INTEGER affinity keeps 2.5 as a real, and REAL affinity
// stores 12 as 12.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowNumber,
    ::testing::Values(NumberCase{"Empty", "", false, "", ""},
                      NumberCase{"Blank", "  ", false, "", ""},
                      NumberCase{"Letters", "abc", false, "", ""},
                      NumberCase{"TrailingLetters", "12ab", false, "", ""},
                      NumberCase{"Injection", "1; DROP TABLE m", false, "", ""},
                      NumberCase{"WholeWithBlanks", " 12 ", true, "12", "12.0"},
                      NumberCase{"Fraction", "2.5", true, "2.5", "2.5"}),
    [](const ::testing::TestParamInfo<NumberCase>& p) { return p.param.pszName; });

// ---------------------------------------------------------------------
// Grid notifications.

struct NotifyCase {
    const char* pszName;
    int nCode;
    int nRow;
    int nCol; // -2: the table's column count
    // Whether the notification moves the selection to the given row and column.
    bool bSelects;
    // Whether the edits are reloaded from the members, discarding text typed since the last load.
    bool bReloads;
};

class GridNotify : public RowEdit, public ::testing::WithParamInterface<NotifyCase> {};

// Before each notification grid row 2, column 2 (b's age) is selected and kEditCol1 is overwritten
// with "typed", so the checks can tell whether the selection moved and whether the edits were
// reloaded.
TEST_P(GridNotify, OnlyDataCellsSelectAndClicksReloadTheEdits) {
    const NotifyCase& c = GetParam();
    MakePeople("(1,'a',10),(2,'b',20),(3,'c',30)");
    Show("people");
    Click(2, 2);
    ASSERT_EQ(View()->m_nSelField, 2);
    ASSERT_EQ(View()->m_nSelRow, 1);
    ASSERT_EQ(Edit(kEditSelValue), "20");
    SetEdit(kEditCol1, "typed");

    // ColumnCount is one past the last valid column index.
    int nCol = c.nCol == -2 ? View()->m_table.ColumnCount() : c.nCol;
    // The handler returns 0 for every code tried.
    EXPECT_EQ(Notify(c.nCode, c.nRow, nCol), 0);

    if (c.bSelects) {
        EXPECT_EQ(View()->m_nSelField, nCol);
        // m_nSelRow counts data rows from zero, so it is the grid row minus the header row.
        EXPECT_EQ(View()->m_nSelRow, c.nRow - 1);
        EXPECT_EQ(View()->m_strItem[3], "3");
        EXPECT_EQ(View()->m_strFieldName, "name");
        EXPECT_EQ(Edit(kEditCol1), "c");
        EXPECT_EQ(Edit(kEditSelValue), "c");
        return;
    }
    // The selection stays where the earlier click put it: indices 2, 3 and 4 of m_strItem hold the
    // selected value, the No and the first column of row b.
    EXPECT_EQ(View()->m_nSelField, 2);
    EXPECT_EQ(View()->m_nSelRow, 1);
    EXPECT_EQ(View()->m_strItem[2], "20");
    EXPECT_EQ(View()->m_strItem[3], "2");
    EXPECT_EQ(View()->m_strItem[4], "b");
    EXPECT_EQ(View()->m_strFieldName, "age");
    EXPECT_EQ(View()->m_strRowNo, "2");
    // Every click, even on the header or outside the data, reloads the edits; sel-changing and
    // label-edit notifications leave the typed text alone.
    EXPECT_EQ(Edit(kEditCol1), c.bReloads ? "b" : "typed");
}

// Refused positions: the header row 0, row -1, row 4 below three data rows, column past the table,
// column 70, and column -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridNotify,
    ::testing::Values(NotifyCase{"ClickDataCell", NM_CLICK, 3, 1, true, true},
                      NotifyCase{"SelChangedDataCell", GVN_SELCHANGED, 3, 1, true, true},
                      NotifyCase{"ClickHeaderRow", NM_CLICK, 0, 1, false, true},
                      NotifyCase{"SelChangedHeaderRow", GVN_SELCHANGED, 0, 1, false, true},
                      NotifyCase{"ClickNoRow", NM_CLICK, -1, 1, false, true},
                      NotifyCase{"ClickBelowTheRows", NM_CLICK, 4, 1, false, true},
                      NotifyCase{"ClickColumnPastTheTable", NM_CLICK, 1, -2, false, true},
                      NotifyCase{"ClickColumnPastTheResult", NM_CLICK, 1, 70, false, true},
                      NotifyCase{"ClickNegativeColumn", NM_CLICK, 1, -1, false, true},
                      NotifyCase{"SelChanging", GVN_SELCHANGING, 3, 1, false, false},
                      NotifyCase{"BeginLabelEdit", GVN_BEGINLABELEDIT, 3, 1, false, false},
                      NotifyCase{"EndLabelEdit", GVN_ENDLABELEDIT, 3, 1, false, false}),
    [](const ::testing::TestParamInfo<NotifyCase>& p) { return p.param.pszName; });

// ---------------------------------------------------------------------
// A change writes only the columns whose text the user changed.

// Written by the sqlite3 shell: a BLOB with zero bytes, a NULL in a text
// column, a REAL of 17 digits, UTF-8 texts, a NULL in an INT column.
const char kMixedRows[] =
    u8"CREATE TABLE m (No int, bin BLOB, txt TEXT, real REAL, utf, num INT, six, seven);"
    u8"INSERT INTO m VALUES (1, X'610062', NULL, 0.30000000000000004, 'café', 5, X'00', 'x'),"
    u8" (2, X'00FF', 'b', 1e-300, '日本', NULL, 2.5, 7)";

struct ChangeCase {
    const char* pszName;
    int nRow;           // grid row clicked
    int nCol;           // grid column clicked
    int nEdit;          // edit typed into, 0 for none
    const char* pszNew; // its new text
    int nChangedCol;    // column that the file shows changed, -1 for none
    const char* pszStored;
};

// gtest prints a parameter through this overload, so failures name the case instead of dumping its
// bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.pszName;
}

class RowChange : public RowEdit, public ::testing::WithParamInterface<ChangeCase> {};

// A change rewrites only the cell whose edit text differs from what was shown; every other cell
// keeps its exact value and storage type, including the zero-byte BLOB, the NULLs and the 17-digit
// REAL.
TEST_P(RowChange, OnlyTheChangedColumnIsWritten) {
    const ChangeCase& c = GetParam();
    const std::string strDb = std::string(theSqlite.m_strDbPath);
    ASSERT_EQ(testdb::ShellSql(strDb, kMixedRows), "");
    Show("m");
    const char* pszDump = "SELECT rowid, * FROM m ORDER BY rowid";
    const std::vector<std::string> before = testdb::TypedRows(strDb, pszDump);
    ASSERT_EQ(before.size(), 2u);

    Click(c.nRow, c.nCol);
    if (c.nEdit)
        SetEdit(c.nEdit, c.pszNew);
    // A negative nChangedCol means the press must be refused with the no-changes message.
    if (c.nChangedCol >= 0)
        Press(IDC_ROW_CHANGE);
    else
        EXPECT_EQ(PressRefused(IDC_ROW_CHANGE), "変更された値がありません。");

    // The expected dump is the earlier one with at most one cell replaced.
    std::vector<std::string> expected = before;
    if (c.nChangedCol >= 0) {
        // The row's cells, the rowid first.
        std::vector<std::string> cells;
        // Grid row nRow is dump row nRow - 1, since the dump has no header.
        std::string& row = expected[static_cast<size_t>(c.nRow - 1)];
        // Splits on '|'; when find returns npos the last substr takes the rest of the row and the
        // loop ends.
        for (size_t from = 0;;) {
            size_t bar = row.find('|', from);
            cells.push_back(row.substr(from, bar - from));
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
        // The + 1 skips the rowid at the front: IntColumn's column 5 becomes cells[6] = "i:9".
        cells[static_cast<size_t>(c.nChangedCol) + 1] = c.pszStored;
        row.clear();
        for (size_t i = 0; i < cells.size(); ++i)
            row += (i ? "|" : "") + cells[i];
    }
    EXPECT_EQ(testdb::TypedRows(strDb, pszDump), expected);
}

// BlobColumn types "ab" over row 2's X'00FF', which is then stored as text;
// SelectedColumnUntouched clicks column 7 without typing, so the press is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowChange,
    ::testing::Values(ChangeCase{"NothingTyped", 1, 1, 0, "", -1, ""},
                      ChangeCase{"IntColumn", 1, 1, kEditCol1 + 4, "9", 5, "i:9"},
                      ChangeCase{"NullTextColumn", 1, 1, kEditCol2, "t", 2, "t:t"},
                      ChangeCase{"BlobColumn", 2, 0, kEditCol1, "ab", 1, "t:ab"},
                      ChangeCase{"SelectedColumnBeyondTheEdits", 2, 6, kEditSelValue, "3", 6,
                                 "t:3"},
                      ChangeCase{"SelectedColumnUntouched", 2, 7, 0, "", -1, ""}),
    [](const ::testing::TestParamInfo<ChangeCase>& p) { return p.param.pszName; });

// ---------------------------------------------------------------------
// A No that is not the row's position.

TEST_F(RowEdit, ChangeAfterADeletionWritesNoOtherRowsValues) {
    Exec("CREATE TABLE w(No int, a text, b text, c text, d text, e text, f text, g text)");
    Exec("INSERT INTO w VALUES (1,'a1','b1','c1','d1','e1','f1','g1'),"
         "(2,'a2','b2','c2','d2','e2','f2','g2'),(3,'a3','b3','c3','d3','e3','f3','g3')");
    Show("w");
    // Deleting grid row 2 (No 2) leaves No 3 in grid row 2, so the No no longer equals the
    // position.
    Click(2, 0);
    Press(IDC_ROW_DELETE);
    ASSERT_EQ(Rows("w").size(), 2u);

    // No 3 now stands at position 2.
    Click(2, 1);
    // The No edit shows the row's own value, not its grid position.
    ASSERT_EQ(Edit(kEditNo), "3");
    SetEdit(kEditCol1, "new");
    Press(IDC_ROW_CHANGE);
    EXPECT_EQ(Rows("w"),
              (std::vector<std::string>{"1|a1|b1|c1|d1|e1|f1|g1", "3|new|b3|c3|d3|e3|f3|g3"}));

    // The selected column beyond the edit boxes takes edit 1008.
    Click(2, 6);
    // Column 6 has no edit box of its own, so it is written from the selected-value edit.
    SetEdit(kEditSelValue, "F");
    Press(IDC_ROW_CHANGE);
    EXPECT_EQ(Rows("w"),
              (std::vector<std::string>{"1|a1|b1|c1|d1|e1|f1|g1", "3|new|b3|c3|d3|e3|F|g3"}));
}

// The row with No 0 is added after the grid was filled, so typing 0 into the No edit names a row
// that exists in the file but is not the one shown.
TEST_F(RowEdit, ANoTypedIntoTheNoEditNamesNoRow) {
    Exec("CREATE TABLE w(No int, a text, b text, c text, d text, e text, f text, g text)");
    Exec("INSERT INTO w VALUES (1,'a1','b1','c1','d1','e1','f1','g1')");
    Show("w");
    // A row that another program added after the display was filled.
    Exec("INSERT INTO w VALUES (0,'a0','b0','c0','d0','e0','f0','g0')");

    // The edits show row 1; the user types another No: neither row 1 nor
    // the row of that No is written, and the user is told.
    ASSERT_EQ(Edit(kEditCol2), "b1");
    // Both change and delete are refused, and the file is unchanged after each.
    for (int nId : {IDC_ROW_CHANGE, IDC_ROW_DELETE}) {
        SetEdit(kEditNo, "0");
        SetEdit(kEditCol1, "x");
        EXPECT_EQ(PressRefused(nId), "No 欄が表示中の行と違います。行はグリッドで選んでください。");
        EXPECT_EQ(Rows("w"),
                  (std::vector<std::string>{"1|a1|b1|c1|d1|e1|f1|g1", "0|a0|b0|c0|d0|e0|f0|g0"}));
    }
}

// With only the No column there is nothing a change can write, but an add still appends No 3, the
// last No 2 plus one.
TEST_F(RowEdit, OneColumnTableHasNothingToChange) {
    Exec("CREATE TABLE one(No int)");
    Exec("INSERT INTO one VALUES (1),(2)");
    Show("one");
    Click(2, 0);
    EXPECT_EQ(PressRefused(IDC_ROW_CHANGE), "変更された値がありません。");
    EXPECT_EQ(Rows("one"), (std::vector<std::string>{"1", "2"}));
    Press(IDC_ROW_ADD);
    EXPECT_EQ(Rows("one"), (std::vector<std::string>{"1", "2", "3"}));
}

// Table and column names hold spaces, doubled quotes and an apostrophe; Show is given the table
// name unquoted.
TEST_F(RowEdit, QuotedTableAndColumnNames) {
    Exec("CREATE TABLE \"my \"\"t\"\"\"(\"N o\" int, \"na\"\"me\" text, \"a'b\" int)");
    Exec("INSERT INTO \"my \"\"t\"\"\" VALUES (1,'a',10),(2,'b',20)");
    Show("my \"t\"");
    Click(2, 1);
    SetEdit(kEditCol1, "c");
    Press(IDC_ROW_CHANGE);
    SetEdit(kEditCol1, "d");
    Press(IDC_ROW_ADD);
    Click(1, 0);
    Press(IDC_ROW_DELETE);
    // The add took edit 1011 as the changed row left it.
    EXPECT_EQ(Rows("my \"t\""), (std::vector<std::string>{"2|c|20", "3|d|20"}));
}

// ---------------------------------------------------------------------
// Tables of any size and any key, written by other programs.

// Runs the event loop until pred holds (or a generous time has passed).
template <class Pred> bool PumpUntil(Pred pred, int nMaxMs = 60000) {
    for (int waited = 0; waited < nMaxMs && !pred(); waited += 10) {
        wxYield();
        wxMilliSleep(10);
    }
    return pred();
}

// The second field of /proc/self/statm is the resident page count; it is scaled by the page size
// in KiB, and 0 is returned if the file cannot be read or parsed.
long ResidentKb() {
    long nPages = 0, nResident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &nPages, &nResident) != 2)
            nResident = 0;
        std::fclose(f);
    }
    return nResident * (sysconf(_SC_PAGESIZE) / 1024);
}

TEST_F(RowEdit, MillionRowTableIsShownAndEditedAtAnyRow) {
    const std::string strDb = std::string(theSqlite.m_strDbPath);
    // The recursive CTE inserts No i with text 'v' || i for i from 1 to 1000000.
    ASSERT_EQ(testdb::ShellSql(strDb, "CREATE TABLE big(No int, v text);"
                                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1"
                                      " FROM n WHERE i < 1000000)"
                                      " INSERT INTO big SELECT i, 'v' || i FROM n;"),
              "");
    Show("big");
    CGridCtrl& grid = View()->m_Grid;
    // The count refines the grid's size when it is done.
    ASSERT_TRUE(PumpUntil([&] { return grid.GetRowCount() == 1000001; }));
    EXPECT_TRUE(View()->m_table.IsCounted());

    // Scrolling through every part of the table keeps memory bounded.
    const long nKbBefore = ResidentKb();
    // Steps of 49999 visit 21 rows, from 1 to 999981, spread over the whole table.
    for (int r = 1; r <= 1000000; r += 49999) {
        grid.EnsureVisible(r, 1);
        grid.GetGridWx()->Update();
        EXPECT_EQ(std::string(grid.GetItemText(r, 1)), "v" + std::to_string(r));
    }
    // Scrolling everywhere must leave at most 64 cached pages and under 64 MiB of extra resident
    // memory.
    EXPECT_LE(View()->m_table.CachedPages(), 64u);
    EXPECT_LT(ResidentKb() - nKbBefore, 64 * 1024);

    // Row 999,999 and the last row: exactly that row changes.
    grid.EnsureVisible(999999, 1);
    Click(999999, 1);
    EXPECT_EQ(Edit(kEditNo), "999999");
    SetEdit(kEditCol1, "changed");
    Press(IDC_ROW_CHANGE);
    // Selects every row whose v no longer starts with 'v', plus rowid 999998 to show that its
    // neighbour is untouched.
    EXPECT_EQ(testdb::JoinRows(testdb::QueryRows(
                  strDb, "SELECT rowid, No, v FROM big WHERE v NOT LIKE 'v%' OR rowid = 999998")),
              (std::vector<std::string>{"999998|999998|v999998", "999999|999999|changed"}));
    EXPECT_EQ(std::string(grid.GetItemText(999999, 1)), "changed");
    // The view stays near the bottom after the change instead of jumping back to the top.
    EXPECT_GT(grid.GetTopRow(), 999000); // the same place

    Click(1000000, 0);
    EXPECT_EQ(Edit(kEditNo), "1000000");
    Press(IDC_ROW_DELETE);
    // After deleting the last row, both the count and the largest rowid are 999999.
    EXPECT_EQ(testdb::JoinRows(testdb::QueryRows(strDb, "SELECT count(*), max(rowid) FROM big")),
              (std::vector<std::string>{"999999|999999"}));

    // A row added is appended, scrolled into view and shown in the edits.
    Click(999999, 1);
    // The edits still show 'changed' from row 999999, so the new row gets No 1000000 and, since
    // SQLite gives a new row the largest rowid plus one, rowid 1000000.
    Press(IDC_ROW_ADD);
    EXPECT_EQ(testdb::JoinRows(
                  testdb::QueryRows(strDb, "SELECT rowid, No, v FROM big WHERE rowid > 999998")),
              (std::vector<std::string>{"999999|999999|changed", "1000000|1000000|changed"}));
    EXPECT_EQ(Edit(kEditNo), "1000000");
    ASSERT_TRUE(PumpUntil([&] { return grid.GetRowCount() == 1000001; }));
    // The grid's cursor must move to the appended row, grid row 1000000.
    ASSERT_TRUE(PumpUntil([&] { return grid.GetGridWx()->GetGridCursorRow() == 1000000; }));
    EXPECT_EQ(std::string(grid.GetItemText(1000000, 1)), "changed");
    EXPECT_GT(grid.GetTopRow(), 999900);
}

// Rows are addressed by rowid, or by the primary key of a WITHOUT ROWID table, not by their first
// column's value.
TEST_F(RowEdit, RowsAreFoundByTheirKeyWhateverTheirFirstColumn) {
    const std::string strDb = std::string(theSqlite.m_strDbPath);
    // Written by Python: a text first column with negative rowids and gaps,
    // and a WITHOUT ROWID table with a key of two columns.
    ASSERT_EQ(testdb::PythonSql(
                  strDb,
                  "db.execute(\"CREATE TABLE t(name TEXT, x INT)\")\n"
                  "db.executemany(\"INSERT INTO t(rowid, name, x) VALUES (?, ?, ?)\",\n"
                  "  [(-3, 'neg', 1), (10, 'ten', 2), (1000, 'k', 3)])\n"
                  "db.execute(\"CREATE TABLE w(city TEXT, code INT, n, PRIMARY KEY(city, code))"
                  " WITHOUT ROWID\")\n"
                  "db.executemany(\"INSERT INTO w VALUES (?, ?, ?)\",\n"
                  "  [('b', 1, 'b1'), ('a', 2, 'a2'), ('a', 1, 'a1')])\n"),
              "");
    Show("t");
    // The grid is in rowid order, so grid row 2 is rowid 10, and the No edit shows its text first
    // column "ten".
    Click(2, 0);
    EXPECT_EQ(Edit(kEditNo), "ten");
    SetEdit(kEditCol1, "20");
    Press(IDC_ROW_CHANGE);
    // Grid row 1 is rowid -3, the row that is deleted.
    Click(1, 0);
    Press(IDC_ROW_DELETE);
    EXPECT_EQ(testdb::JoinRows(testdb::QueryRows(strDb, "SELECT rowid, * FROM t ORDER BY rowid")),
              (std::vector<std::string>{"10|ten|20", "1000|k|3"}));

    Show("w");
    // A WITHOUT ROWID table is shown in key order (city, code), so ('a', 1) comes first.
    EXPECT_EQ(std::string(View()->m_Grid.GetItemText(1, 2)), "a1"); // in key order
    Click(3, 2);
    EXPECT_EQ(Edit(kEditSelValue), "b1");
    // kEditCol2 edits column n of the ('b', 1) row.
    SetEdit(kEditCol2, "B");
    Press(IDC_ROW_CHANGE);
    // Grid row 2 is ('a', 2), the row that is deleted.
    Click(2, 0);
    Press(IDC_ROW_DELETE);
    EXPECT_EQ(testdb::JoinRows(testdb::QueryRows(strDb, "SELECT * FROM w ORDER BY city, code")),
              (std::vector<std::string>{"a|1|a1", "b|1|B"}));
    // A row added to a WITHOUT ROWID table (its first column the new No,
    // 1 after "b") is found by its new key, at the top of the key order.
    Click(2, 0);
    // The new city is the No after "b": having no leading digits, it counts as 0 and becomes 1;
    // code is the typed 7, and n comes from the edits showing ('b', 1, 'B').
    SetEdit(kEditCol1, "7");
    Press(IDC_ROW_ADD);
    EXPECT_EQ(testdb::JoinRows(testdb::QueryRows(strDb, "SELECT * FROM w ORDER BY city, code")),
              (std::vector<std::string>{"1|7|B", "a|1|a1", "b|1|B"}));
    // The text '1' sorts before 'a', so the new row lands at grid row 1 and the cursor follows it.
    EXPECT_TRUE(PumpUntil([&] { return View()->m_Grid.GetGridWx()->GetGridCursorRow() == 1; }));
    EXPECT_EQ(Edit(kEditNo), "1");
    EXPECT_EQ(Edit(kEditCol1), "7");
}

TEST_F(RowEdit, RowCommandsOnAViewSayItCannotChange) {
    MakePeople("(1,'a',10),(2,'b',20)");
    Exec("CREATE VIEW older AS SELECT * FROM people WHERE age > 15");
    Show("older");
    EXPECT_EQ(std::string(View()->m_Grid.GetItemText(1, 1)), "b");
    Click(1, 1);
    SetEdit(kEditCol1, "x");
    // All three commands are refused on a view, and its base table is unchanged.
    for (int nId : {IDC_ROW_ADD, IDC_ROW_CHANGE, IDC_ROW_DELETE})
        EXPECT_EQ(PressRefused(nId), "ビューの行は追加・変更・削除できません。") << nId;
    EXPECT_EQ(Rows("people"), (std::vector<std::string>{"1|a|10", "2|b|20"}));
}

TEST_F(RowEdit, RowThatAnotherProgramDeletedIsNotWrittenAndTheGridIsRefreshed) {
    MakePeople("(1,'a',10),(2,'b',20),(3,'c',30)");
    Show("people");
    Click(2, 1);
    ASSERT_EQ(Edit(kEditCol1), "b");
    ASSERT_EQ(
        testdb::ShellSql(std::string(theSqlite.m_strDbPath), "DELETE FROM people WHERE rowid = 2;"),
        "");
    // The first refusal refreshes the grid, after which grid row 2 holds 'c'; the loop then stops
    // so that no live row is written.
    for (int nId : {IDC_ROW_CHANGE, IDC_ROW_DELETE}) {
        Click(2, 1);
        if (Edit(kEditCol1) != "b")
            break; // the grid was refreshed by the first command
        SetEdit(kEditCol1, "z");
        EXPECT_EQ(PressRefused(nId),
                  "この行はもうありません（ほかのプログラムが削除しました）。表示を更新しました。");
    }
    EXPECT_EQ(Rows("people"), (std::vector<std::string>{"1|a|10", "3|c|30"}));
    // After the refresh the grid has the header plus the two remaining rows.
    ASSERT_TRUE(PumpUntil([&] { return View()->m_Grid.GetRowCount() == 3; }));
    EXPECT_EQ(std::string(View()->m_Grid.GetItemText(2, 1)), "c");
}

TEST_F(RowEdit, NullEmptyTextBlobAndRealAreShownAndAddedAsTheyAre) {
    const std::string strDb = std::string(theSqlite.m_strDbPath);
    ASSERT_EQ(testdb::PythonSql(strDb, "db.execute(\"CREATE TABLE v(id INTEGER, a, b, c, d)\")\n"
                                       "db.execute(\"INSERT INTO v VALUES (1, NULL, '', ?, ?)\","
                                       " (b'\\x00\\x01\\xff', 0.1 + 0.2))\n"),
              "");
    Show("v");
    CGridCtrl& grid = View()->m_Grid;
    // NULL is shown as the word NULL in grey, an empty text as nothing, a BLOB as its length and
    // hex bytes, and a REAL with 17 significant digits.
    EXPECT_EQ(std::string(grid.GetItemText(1, 1)), "NULL");
    EXPECT_EQ(grid.GetItemFgColour(1, 1), 0x808080u); // grey
    EXPECT_EQ(std::string(grid.GetItemText(1, 2)), "");
    EXPECT_EQ(std::string(grid.GetItemText(1, 3)), "BLOB 3バイト: 00 01 FF");
    EXPECT_EQ(std::string(grid.GetItemText(1, 4)), "0.30000000000000004");
    Click(1, 4);
    EXPECT_EQ(Edit(kEditSelValue), "0.30000000000000004");
    // The add copies every column with its storage class, so quote() gives the same NULL, '',
    // X'0001FF' and real for both rows.
    Press(IDC_ROW_ADD);
    EXPECT_EQ(testdb::JoinRows(testdb::QueryRows(
                  strDb, "SELECT id, typeof(a), quote(a), typeof(b), quote(b), typeof(c), quote(c),"
                         " typeof(d), quote(d) FROM v ORDER BY rowid")),
              (std::vector<std::string>{
                  "1|null|NULL|text|''|blob|X'0001FF'|real|3.00000000000000044408e-01",
                  "2|null|NULL|text|''|blob|X'0001FF'|real|3.00000000000000044408e-01"}));
}

TEST_F(RowEdit, AfterANewTableOrANewFieldTheGridShowsWhatCommandsActOn) {
    MakePeople("(1,'a',10),(2,'b',20)");
    Show("people");
    // A new table: the grid shows it, and a delete acts on its row.
    SetEdit(IDC_TABLE_NAME, "fresh");
    Press(IDC_TABLE_NEW);
    // A new table's grid shows its header as index and name and a first row of its default data.
    EXPECT_EQ(std::string(View()->m_Grid.GetItemText(0, 1)), "1 Buf1");
    EXPECT_EQ(std::string(View()->m_Grid.GetItemText(1, 1)), "Buf1Data");
    Click(1, 1);
    Press(IDC_ROW_DELETE);
    // The delete acts on the new table's row, and people is untouched.
    EXPECT_EQ(Rows("fresh"), std::vector<std::string>{});
    EXPECT_EQ(Rows("people"), (std::vector<std::string>{"1|a|10", "2|b|20"}));

    // A new field: the grid shows its column at once.
    Show("people");
    SetEdit(IDC_ITEM0, "note");
    SetEdit(IDC_ITEM1, "text");
    Press(IDC_FIELD_ADD);
    // The added field shows up at once as a fourth column, headed by its index and name.
    ASSERT_EQ(View()->m_Grid.GetColumnCount(), 4);
    EXPECT_EQ(std::string(View()->m_Grid.GetItemText(0, 3)), "3 note");
    Click(2, 1);
    SetEdit(kEditCol1, "B");
    Press(IDC_ROW_CHANGE);
    // The new column is NULL in both rows, and the change wrote only the name.
    EXPECT_EQ(Rows("people"), (std::vector<std::string>{"1|a|10|<null>", "2|B|20|<null>"}));
}

// ---------------------------------------------------------------------
// The real mouse.

TEST_F(RowEdit, MouseClickOnACellShowsItsRow) {
    MakePeople("(1,'a',10),(2,'b',20),(3,'c',30)");
    Show("people");
    wxGrid* pGrid = View()->m_Grid.GetGridWx();
    ASSERT_NE(pGrid, nullptr);
    // Raising the window and pumping lets the simulated click reach the grid rather than another
    // window.
    wxGetTopLevelParent(pGrid)->Raise();
    Pump();

    // Row 2, column 1 lies in the scrolled part, below and right of the
    // fixed row and column.
    wxGridWindow* pCells = pGrid->CellToGridWindow(2, 1);
    // The cell must lie in the scrolled cell window, not in the frozen header row or column.
    ASSERT_EQ(static_cast<const void*>(pCells), static_cast<const void*>(pGrid->GetGridWindow()));
    wxRect rect = pGrid->CellToRect(2, 1);
    // The cell's centre is converted from the grid's logical coordinates into the cell window's
    // client position, then to the screen for the simulator.
    wxPoint pt = pGrid->CalcGridWindowScrolledPosition(
                     rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2), pCells) -
                 pGrid->GetGridWindowOffset(pCells);
    wxPoint screen = pGrid->GetGridWindow()->ClientToScreen(pt);

    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    Pump();
    sim.MouseClick();
    // The click arrives through the event loop, so pumping continues up to 50 times until the
    // edits show row 2.
    for (int i = 0; i < 50 && Edit(kEditNo) != "2"; ++i)
        Pump();

    EXPECT_EQ(Edit(kEditNo), "2");
    EXPECT_EQ(Edit(kEditRowNo), "2");
    EXPECT_EQ(Edit(kEditCol1), "b");
    EXPECT_EQ(Edit(kEditCol2), "20");
    EXPECT_EQ(Edit(kEditSelValue), "b");
    EXPECT_EQ(Edit(kEditFieldName), "name");
    EXPECT_EQ(View()->m_nSelField, 1);
    EXPECT_EQ(View()->m_nSelRow, 1);
}

} // namespace
