// Row editing on the real form: grid clicks into the edits, and the add,
// change and delete buttons, checked in the database file itself.
#include "TestDbFile.h"
#include "db/sqliteaccess.h"
#include "db/sqlvalue.h"
#include "form/tabforgeview.h"
#include "platform/mfc/TestSeams.h"
#include "res/resource.h"
#include "support/gui/AppTestFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/grid.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace {

constexpr int kEditSelValue = 1008;
constexpr int kEditNo = 1009;
constexpr int kEditCol1 = 1010;
constexpr int kEditCol2 = 1011;
constexpr int kEditFieldName = 1023;
constexpr int kEditRowNo = 1024;

class RowEdit : public AppTestFixture {
protected:
    // Runs SQL on a connection of the test's own.
    void Exec(const char* pszSql) {
        ASSERT_EQ(testdb::ExecSql(std::string(theSqlite.m_strDbPath), pszSql), "") << pszSql;
    }

    // The rows of a table in the file, in rowid order: the values joined by
    // '|', NULL as <null>.
    std::vector<std::string> Rows(const char* pszTable) {
        return testdb::TableRows(std::string(theSqlite.m_strDbPath), pszTable);
    }

    // Makes a table the current one, as selecting it in the tree does.
    void Show(const char* pszTable) {
        View()->m_strTableName = pszTable;
        View()->UpdateData(FALSE);
        View()->ShowTableFields();
        View()->FillGrid();
    }

    // A notification of the grid, through the form's message map.
    LRESULT Notify(int nCode, int nRow, int nCol) {
        return View()->m_Grid.SendMessageToParent(nRow, nCol, nCode);
    }
    void Click(int nRow, int nCol) { Notify(NM_CLICK, nRow, nCol); }

    std::string Edit(int nId) {
        return std::string(View()->GetDlgItem(nId)->GetWindowText().GetString());
    }
    void SetEdit(int nId, const char* psz) { View()->GetDlgItem(nId)->SetWindowText(psz); }

    void Press(int nId) { ASSERT_TRUE(View()->OnCmdMsg(nId)); }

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

class RowAddNo : public RowEdit, public ::testing::WithParamInterface<NewNoCase> {};

TEST_P(RowAddNo, NewRowTakesTheNextNoOfTheLastRow) {
    const NewNoCase& c = GetParam();
    Exec(c.pszCreate);
    if (*c.pszRows)
        Exec((std::string("INSERT INTO t VALUES ") + c.pszRows).c_str());
    Show("t");
    std::vector<std::string> before = Rows("t");

    SetEdit(kEditCol1, "new");
    SetEdit(kEditCol2, "5");
    Press(IDC_ROW_ADD);

    std::vector<std::string> after = Rows("t");
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back(), c.pszExpectedRow);
    after.pop_back();
    EXPECT_EQ(after, before);
}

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

TEST_P(RowAddWide, CopiesColumnsSixAndSevenFromTheLastRow) {
    const WideAddCase& c = GetParam();
    Exec("CREATE TABLE w(No int, a text, b text, c text, d text, e text, f text, g text)");
    Exec("INSERT INTO w VALUES (1,'a1','b1','c1','d1','e1','f1','g1'),"
         "(2,'a2','b2','c2','d2','e2','f2','g2')");
    Show("w");
    if (c.nClickCol >= 0) {
        Click(1, c.nClickCol);
        EXPECT_EQ(View()->m_nSelField, c.nClickCol);
        EXPECT_EQ(View()->m_nSelRow, 0);
        const char* names[] = {"No", "a", "b", "c", "d", "e", "f", "g"};
        EXPECT_EQ(Edit(kEditFieldName), names[c.nClickCol]);
    }
    SetEdit(kEditSelValue, "X");
    Press(IDC_ROW_ADD);

    std::vector<std::string> rows = Rows("w");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2], c.pszExpectedRow);
    // The edits show the first row again, with the first field selected.
    EXPECT_EQ(View()->m_nSelField, 0);
    EXPECT_EQ(Edit(kEditNo), "1");
    EXPECT_EQ(Edit(kEditCol1), "a1");
    EXPECT_EQ(Edit(kEditSelValue), "1");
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

TEST_F(RowEdit, ChangeAndDeleteActOnEveryRowWithTheNo) {
    MakePeople("(1,'a',10),(2,'b',20),(2,'c',30),(3,'d',40)");
    Show("people");

    Click(2, 1);
    EXPECT_EQ(Edit(kEditNo), "2");
    EXPECT_EQ(Edit(kEditRowNo), "2");
    EXPECT_EQ(Edit(kEditCol1), "b");
    EXPECT_EQ(Edit(kEditSelValue), "b");
    SetEdit(kEditCol1, "z");
    SetEdit(kEditCol2, "99");
    Press(IDC_ROW_CHANGE);
    EXPECT_EQ(Rows("people"), (std::vector<std::string>{"1|a|10", "2|z|99", "2|z|99", "3|d|40"}));
    EXPECT_EQ(Edit(kEditNo), "1");
    EXPECT_EQ(Edit(kEditCol1), "a");

    Click(3, 0);
    EXPECT_EQ(Edit(kEditNo), "2");
    Press(IDC_ROW_DELETE);
    EXPECT_EQ(Rows("people"), (std::vector<std::string>{"1|a|10", "3|d|40"}));
    EXPECT_EQ(Edit(kEditNo), "1");
}

TEST_F(RowEdit, TextsAreStoredAsTyped) {
    Exec("CREATE TABLE notes(No int, name text, note text)");
    Exec("INSERT INTO notes VALUES (1,'a','b')");
    Show("notes");

    SetEdit(kEditCol1, "it's");
    SetEdit(kEditCol2, "a,b \"q\" '');--");
    Press(IDC_ROW_ADD);
    EXPECT_EQ(Rows("notes"), (std::vector<std::string>{"1|a|b", "2|it's|a,b \"q\" '');--"}));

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

        Click(1, 1);
        SetEdit(nEdit, c.pszValue);
        Press(IDC_ROW_CHANGE);
        std::vector<std::string> changed = Rows("m");
        // The display is refreshed either way.
        EXPECT_EQ(Edit(kEditCol1), changed[0].substr(2, changed[0].find('|', 2) - 2));

        Click(1, 1);
        SetEdit(nEdit, c.pszValue);
        Press(IDC_ROW_ADD);
        std::vector<std::string> added = Rows("m");

        if (c.bStored) {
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
    bool bSelects;
    bool bReloads;
};

class GridNotify : public RowEdit, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(GridNotify, OnlyDataCellsSelectAndClicksReloadTheEdits) {
    const NotifyCase& c = GetParam();
    MakePeople("(1,'a',10),(2,'b',20),(3,'c',30)");
    Show("people");
    Click(2, 2);
    ASSERT_EQ(View()->m_nSelField, 2);
    ASSERT_EQ(View()->m_nSelRow, 1);
    ASSERT_EQ(Edit(kEditSelValue), "20");
    SetEdit(kEditCol1, "typed");

    int nCol = c.nCol == -2 ? theSqlite.m_nColCount : c.nCol;
    EXPECT_EQ(Notify(c.nCode, c.nRow, nCol), 0);

    if (c.bSelects) {
        EXPECT_EQ(View()->m_nSelField, nCol);
        EXPECT_EQ(View()->m_nSelRow, c.nRow - 1);
        EXPECT_EQ(View()->m_strItem[3], "3");
        EXPECT_EQ(View()->m_strFieldName, "name");
        EXPECT_EQ(Edit(kEditCol1), "c");
        EXPECT_EQ(Edit(kEditSelValue), "c");
        return;
    }
    EXPECT_EQ(View()->m_nSelField, 2);
    EXPECT_EQ(View()->m_nSelRow, 1);
    EXPECT_EQ(View()->m_strItem[2], "20");
    EXPECT_EQ(View()->m_strItem[3], "2");
    EXPECT_EQ(View()->m_strItem[4], "b");
    EXPECT_EQ(View()->m_strFieldName, "age");
    EXPECT_EQ(View()->m_strRowNo, "2");
    EXPECT_EQ(Edit(kEditCol1), c.bReloads ? "b" : "typed");
}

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

void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.pszName;
}

class RowChange : public RowEdit, public ::testing::WithParamInterface<ChangeCase> {};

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
    Press(IDC_ROW_CHANGE);

    std::vector<std::string> expected = before;
    if (c.nChangedCol >= 0) {
        // The row's cells, the rowid first.
        std::vector<std::string> cells;
        std::string& row = expected[static_cast<size_t>(c.nRow - 1)];
        for (size_t from = 0;;) {
            size_t bar = row.find('|', from);
            cells.push_back(row.substr(from, bar - from));
            if (bar == std::string::npos)
                break;
            from = bar + 1;
        }
        cells[static_cast<size_t>(c.nChangedCol) + 1] = c.pszStored;
        row.clear();
        for (size_t i = 0; i < cells.size(); ++i)
            row += (i ? "|" : "") + cells[i];
    }
    EXPECT_EQ(testdb::TypedRows(strDb, pszDump), expected);
}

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
    Click(2, 0);
    Press(IDC_ROW_DELETE);
    ASSERT_EQ(Rows("w").size(), 2u);

    // No 3 now stands at position 2.
    Click(2, 1);
    ASSERT_EQ(Edit(kEditNo), "3");
    SetEdit(kEditCol1, "new");
    Press(IDC_ROW_CHANGE);
    EXPECT_EQ(Rows("w"),
              (std::vector<std::string>{"1|a1|b1|c1|d1|e1|f1|g1", "3|new|b3|c3|d3|e3|f3|g3"}));

    // The selected column beyond the edit boxes takes edit 1008.
    Click(2, 6);
    SetEdit(kEditSelValue, "F");
    Press(IDC_ROW_CHANGE);
    EXPECT_EQ(Rows("w"),
              (std::vector<std::string>{"1|a1|b1|c1|d1|e1|f1|g1", "3|new|b3|c3|d3|e3|F|g3"}));
}

TEST_F(RowEdit, ChangeOfANoTheResultDoesNotHoldLeavesTheOtherColumnsAlone) {
    Exec("CREATE TABLE w(No int, a text, b text, c text, d text, e text, f text, g text)");
    Exec("INSERT INTO w VALUES (1,'a1','b1','c1','d1','e1','f1','g1')");
    Show("w");
    // A row that another program added after the display was filled.
    Exec("INSERT INTO w VALUES (0,'a0','b0','c0','d0','e0','f0','g0')");

    // The edits show row 1; the user names row 0 and types into one edit.
    ASSERT_EQ(Edit(kEditCol2), "b1");
    SetEdit(kEditNo, "0");
    SetEdit(kEditCol1, "x");
    Press(IDC_ROW_CHANGE);
    // Only what the user typed is written: row 1's texts, which the other
    // edits still show, are not.
    EXPECT_EQ(Rows("w"),
              (std::vector<std::string>{"1|a1|b1|c1|d1|e1|f1|g1", "0|x|b0|c0|d0|e0|f0|g0"}));
}

TEST_F(RowEdit, OneColumnTableHasNothingToChange) {
    Exec("CREATE TABLE one(No int)");
    Exec("INSERT INTO one VALUES (1),(2)");
    Show("one");
    Click(2, 0);
    Press(IDC_ROW_CHANGE);
    EXPECT_EQ(Rows("one"), (std::vector<std::string>{"1", "2"}));
    Press(IDC_ROW_ADD);
    EXPECT_EQ(Rows("one"), (std::vector<std::string>{"1", "2", "3"}));
}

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
    // The add took edits 1010 and 1011 as the first row left them.
    EXPECT_EQ(Rows("my \"t\""), (std::vector<std::string>{"2|c|20", "3|d|10"}));
}

// ---------------------------------------------------------------------
// A result table that is full.

struct FullCase {
    const char* pszName;
    int nRows;
    bool bStored;
};

class RowAddFull : public RowEdit, public ::testing::WithParamInterface<FullCase> {};

TEST_P(RowAddFull, FullResultTableBeepsAndStoresNothing) {
    const FullCase& c = GetParam();
    Exec("CREATE TABLE big(No int, v text)");
    Exec(("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
          std::to_string(c.nRows) + ") INSERT INTO big SELECT i, 'v' || i FROM n")
             .c_str());
    // Fields and edits only: the grid is not needed for the command.
    View()->m_strTableName = "big";
    View()->UpdateData(FALSE);
    View()->ShowTableFields();
    ASSERT_EQ(theSqlite.m_nRowCount, c.nRows);

    int nBeeps = AfxTestBeepCount();
    View()->OnRowAdd();
    std::vector<std::string> rows = Rows("big");
    if (c.bStored) {
        EXPECT_EQ(AfxTestBeepCount(), nBeeps);
        ASSERT_EQ(rows.size(), static_cast<size_t>(c.nRows) + 1);
        EXPECT_EQ(rows.back(), std::to_string(c.nRows + 1) + "|v1");
    } else {
        EXPECT_EQ(AfxTestBeepCount(), nBeeps + 1);
        ASSERT_EQ(rows.size(), static_cast<size_t>(c.nRows));
        EXPECT_EQ(rows.back(), std::to_string(c.nRows) + "|v" + std::to_string(c.nRows));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowAddFull,
    ::testing::Values(FullCase{"LastFreeRow", CSqliteAccess::kCellRows - 2, true},
                      FullCase{"Full", CSqliteAccess::kCellRows - 1, false}),
    [](const ::testing::TestParamInfo<FullCase>& p) { return p.param.pszName; });

// ---------------------------------------------------------------------
// The real mouse.

TEST_F(RowEdit, MouseClickOnACellShowsItsRow) {
    MakePeople("(1,'a',10),(2,'b',20),(3,'c',30)");
    Show("people");
    wxGrid* pGrid = View()->m_Grid.GetGridWx();
    ASSERT_NE(pGrid, nullptr);
    wxGetTopLevelParent(pGrid)->Raise();
    Pump();

    // Row 2, column 1 lies in the scrolled part, below and right of the
    // fixed row and column.
    wxGridWindow* pCells = pGrid->CellToGridWindow(2, 1);
    ASSERT_EQ(static_cast<const void*>(pCells), static_cast<const void*>(pGrid->GetGridWindow()));
    wxRect rect = pGrid->CellToRect(2, 1);
    wxPoint pt = pGrid->CalcGridWindowScrolledPosition(
                     rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2), pCells) -
                 pGrid->GetGridWindowOffset(pCells);
    wxPoint screen = pGrid->GetGridWindow()->ClientToScreen(pt);

    wxUIActionSimulator sim;
    sim.MouseMove(screen);
    Pump();
    sim.MouseClick();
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
