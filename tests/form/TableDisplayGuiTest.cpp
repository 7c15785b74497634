// The main form at start-up, the choice of the database file, the table tree
// and the display of a table in the field list, the edits and the grid.
#include "TestDbFile.h"
#include "db/sqliteaccess.h"
#include "form/tabforgeview.h"
#include "platform/htmlhelp/HtmlHelpViewer.h"
#include "platform/mfc/WxText.h"
#include "res/resource.h"
#include "support/gui/AppTestFixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <wx/filedlg.h>
#include <wx/testing.h>
#include <wx/treectrl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void Exec(const std::string& path, const std::string& sql) {
    ASSERT_EQ(testdb::ExecSql(path, sql), "") << sql;
}

class TableDisplay : public AppTestFixture {
protected:
    // Points the form at a database file of the test folder and refreshes.
    void UseDatabase(const std::string& name) {
        theSqlite.m_strDbPath = CString((m_pDir->File(name)).c_str());
        View()->m_strDbName = CString(name.c_str());
        View()->RefreshTableTree();
    }

    std::string EditText(int nId) { return std::string(View()->GetDlgItem(nId)->GetWindowText()); }

    void Select(HTREEITEM h) {
        ASSERT_NE(h, nullptr);
        View()->m_TableTree.SelectItem(h);
        Pump();
    }

    std::string Cell(int r, int c) { return std::string(View()->m_Grid.GetItemText(r, c)); }
    std::string Field(int i, int sub) {
        return std::string(View()->m_FieldList.GetItemText(i, sub));
    }
};

// Whether a library whose path contains name is mapped into this process.
bool IsMapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(name) != std::string::npos)
            return true;
    }
    return false;
}

// First in this file, before anything else has drawn a theme icon.
TEST_F(TableDisplay, TreeExpandersNeedNoSvgRenderer) {
    ASSERT_FALSE(IsMapped("librsvg")) << "an earlier step drew an SVG icon";
    Exec(m_pDir->File("x.db"), "CREATE TABLE a (v); CREATE TABLE b (v);");
    UseDatabase("x.db");
    wxTreeCtrl* pTree = View()->m_TableTree.GetWxTree();
    ASSERT_NE(pTree, nullptr);
    ASSERT_TRUE(pTree->HasFlag(wxTR_HAS_BUTTONS));
    ASSERT_TRUE(pTree->IsExpanded(pTree->GetFirstVisibleItem()));

    // Paint the tree with its open root item's button.
    bool bPainted = false;
    pTree->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        bPainted = true;
        event.Skip();
    });
    pTree->Refresh();
    for (int i = 0; i < 200 && !bPainted; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(bPainted);
    EXPECT_FALSE(IsMapped("librsvg"));
    EXPECT_FALSE(IsMapped("pixbufloader-svg"));
}

TEST_F(TableDisplay, StartUpInAnEmptyFolder) {
    std::string db = m_pDir->File("sample.db");
    EXPECT_TRUE(std::filesystem::exists(db));
    EXPECT_EQ(std::filesystem::file_size(db), 0u); // a new, empty database
    EXPECT_EQ(std::string(theSqlite.m_strDbPath), db);
    EXPECT_EQ(EditText(IDC_DB_NAME), db);

    CTreeCtrl& tree = View()->m_TableTree;
    EXPECT_EQ(tree.GetCount(), 1u);
    EXPECT_EQ(std::string(tree.GetItemText(tree.GetRootItem())), db);
    EXPECT_EQ(tree.GetItemData(tree.GetRootItem()), 0u);
    EXPECT_EQ(tree.GetSelectedItem(), nullptr);

    EXPECT_EQ(std::string(g_pFrameWnd->GetWindowText()), "TableForge");
    EXPECT_EQ(g_pFrameWnd, Frame());
    EXPECT_EQ(std::string(View()->m_strCurDir), m_pDir->Path());

    // The grid: one header cell, editable, light yellow data cells.
    EXPECT_EQ(View()->m_Grid.GetRowCount(), 1);
    EXPECT_EQ(View()->m_Grid.GetColumnCount(), 1);
    EXPECT_EQ(View()->m_bGridEditable, 1);
    EXPECT_TRUE(View()->m_Grid.IsEditable());
    EXPECT_EQ(View()->m_Grid.GetDefaultCell(FALSE, FALSE)->GetBackClr(), RGB(255, 255, 224));

    // Three columns in the field list, and nothing in it.
    EXPECT_EQ(View()->m_FieldList.GetHeaderCtrl()->GetItemCount(), 3);
    EXPECT_EQ(View()->m_FieldList.GetItemCount(), 0);
}

TEST_F(TableDisplay, SelectingATableShowsFieldsEditsAndGrid) {
    Exec(m_pDir->File("people.db"), "CREATE TABLE t (No INTEGER, name TEXT, age INTEGER);"
                                    "INSERT INTO t VALUES (1, 'Ann', 31), (2, 'Bob', NULL),"
                                    "(3, '田中', 40);");
    UseDatabase("people.db");
    // The refresh makes the first table current without selecting it.
    EXPECT_EQ(std::string(View()->m_strTableName), "t");
    EXPECT_EQ(View()->m_TableTree.GetSelectedItem(), nullptr);
    EXPECT_EQ(EditText(IDC_DB_NAME), "people.db");

    Select(TreeItem("t"));
    ASSERT_EQ(View()->m_FieldList.GetItemCount(), 3);
    const char* names[] = {"No", "name", "age"};
    const char* types[] = {"INTEGER", "TEXT", "INTEGER"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Field(i, 0), std::to_string(i));
        EXPECT_EQ(Field(i, 1), names[i]);
        EXPECT_EQ(Field(i, 2), types[i]);
    }
    EXPECT_EQ(EditText(IDC_FIELD_NO), "0");
    EXPECT_EQ(EditText(IDC_ITEM0), "No");
    EXPECT_EQ(EditText(IDC_FIELD_NAME), "No");
    EXPECT_EQ(EditText(IDC_ITEM1), "INTEGER");
    EXPECT_EQ(EditText(IDC_ITEM2), "1");
    EXPECT_EQ(EditText(IDC_ITEM3), "1");
    EXPECT_EQ(EditText(IDC_ROW_NO), "1");
    EXPECT_EQ(EditText(IDC_ITEM4), "Ann");
    EXPECT_EQ(EditText(IDC_ITEM5), "31");
    EXPECT_EQ(EditText(IDC_ITEM6), "");
    EXPECT_EQ(EditText(IDC_TABLE_NAME), "t");

    CGridCtrl& grid = View()->m_Grid;
    ASSERT_EQ(grid.GetRowCount(), 4);
    ASSERT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(Cell(0, 0), "0 No");
    EXPECT_EQ(Cell(0, 1), "1 name");
    EXPECT_EQ(Cell(0, 2), "2 age");
    EXPECT_EQ(Cell(3, 1), u8"田中");
    EXPECT_EQ(Cell(2, 2), "NULL"); // grey, apart from a text that reads NULL
    EXPECT_EQ(View()->m_Grid.GetItemFgColour(2, 2), 0x808080u);
    EXPECT_EQ(grid.GetFixedRowCount(), 1);
    EXPECT_EQ(grid.GetFixedColumnCount(), 1);
    EXPECT_EQ(View()->m_nGridRows, 4);
    EXPECT_EQ(View()->m_nGridCols, 3);

    // Colours: header row (corner included), column 0, the rest default.
    EXPECT_EQ(grid.GetItemBkColour(0, 0), 0xAFD6DDu);
    EXPECT_EQ(grid.GetItemBkColour(0, 2), 0xAFD6DDu);
    EXPECT_EQ(grid.GetItemFgColour(0, 1), 0x0000FFu);
    EXPECT_EQ(grid.GetItemBkColour(2, 0), 0xC8CD92u);
    EXPECT_EQ(grid.GetItemFgColour(2, 0), 0x0000FFu);
    EXPECT_EQ(grid.GetItemBkColour(2, 1), CLR_DEFAULT);
}

TEST_F(TableDisplay, RootItemEmptyTableAndWideTable) {
    Exec(m_pDir->File("x.db"), "CREATE TABLE wide (a, b, c, d, e, f, g, h);"
                               "INSERT INTO wide VALUES (1, 2, 3, 4, 5, 6, 7, 8);"
                               "CREATE TABLE empty (k INTEGER, v TEXT);");
    UseDatabase("x.db");

    // More than five data columns: the edits take columns 1 to 5 only.
    Select(TreeItem("wide"));
    EXPECT_EQ(EditText(IDC_ITEM4), "2");
    EXPECT_EQ(EditText(IDC_ITEM8), "6");
    EXPECT_EQ(View()->m_Grid.GetColumnCount(), 8);
    EXPECT_EQ(Cell(1, 7), "8");

    // A table without rows: NULL types, empty data edits, the header row.
    Select(TreeItem("empty"));
    ASSERT_EQ(View()->m_FieldList.GetItemCount(), 2);
    EXPECT_EQ(Field(0, 2), "NULL");
    EXPECT_EQ(Field(1, 2), "NULL");
    EXPECT_EQ(EditText(IDC_ITEM0), "k");
    for (int id : {IDC_ITEM2, IDC_ITEM3, IDC_ITEM4, IDC_ITEM5, IDC_ROW_NO})
        EXPECT_EQ(EditText(id), "") << id;
    EXPECT_EQ(View()->m_Grid.GetRowCount(), 1);
    EXPECT_EQ(View()->m_Grid.GetColumnCount(), 2);
    EXPECT_EQ(Cell(0, 0), "0 k");
    EXPECT_EQ(Cell(0, 1), "1 v");

    // The root item: everything empty, the grid down to its header cell.
    Select(View()->m_TableTree.GetRootItem());
    EXPECT_EQ(View()->m_FieldList.GetItemCount(), 0);
    for (int id : {IDC_TABLE_NAME, IDC_FIELD_NO, IDC_ITEM0, IDC_ITEM1, IDC_ITEM3, IDC_ITEM4})
        EXPECT_EQ(EditText(id), "") << id;
    EXPECT_EQ(View()->m_Grid.GetRowCount(), 1);
    EXPECT_EQ(View()->m_Grid.GetColumnCount(), 1);
}

TEST_F(TableDisplay, TypedTableNameIsTheOneTheGridShows) {
    Exec(m_pDir->File("two.db"), "CREATE TABLE a (x); INSERT INTO a VALUES ('in a');"
                                 "CREATE TABLE b (y); INSERT INTO b VALUES ('in b');");
    UseDatabase("two.db");
    View()->GetDlgItem(IDC_TABLE_NAME)->SetWindowText("b");
    View()->FillGrid();
    EXPECT_EQ(std::string(View()->m_strTableName), "b");
    EXPECT_EQ(Cell(1, 0), "in b");
}

TEST_F(TableDisplay, EveryOfFiveThousandTablesIsListedAndThreeColumnsStay) {
    // Written by the sqlite3 shell, with a view after them.
    std::string sql = "BEGIN;";
    for (int i = 0; i < 5000; ++i)
        sql += "CREATE TABLE t" + std::to_string(i) + " (v);";
    sql += "INSERT INTO t4999 VALUES ('last one');CREATE VIEW v AS SELECT 1 AS one;COMMIT;";
    ASSERT_EQ(testdb::ShellSql(m_pDir->File("many.db"), sql), "");
    UseDatabase("many.db");
    EXPECT_EQ(View()->m_nTableCount, 5001);
    EXPECT_EQ(View()->m_TableTree.GetCount(), 5002u);
    EXPECT_EQ(std::string(g_strTableName[5000]), "t4999");
    EXPECT_EQ(std::string(g_strTableName[5001]), "v");
    for (int i = 0; i < 3; ++i)
        View()->RefreshTableTree();
    EXPECT_EQ(View()->m_FieldList.GetHeaderCtrl()->GetItemCount(), 3);
    EXPECT_EQ(View()->m_TableTree.GetCount(), 5002u);

    // The last table of the tree is shown and acted on like the first.
    Select(TreeItem("t4999"));
    EXPECT_EQ(std::string(View()->m_strTableName), "t4999");
    EXPECT_EQ(Cell(1, 0), "last one");
}

TEST_F(TableDisplay, ChoosingFilesThroughTheDialog) {
    Exec(m_pDir->File("shop.db"), "CREATE TABLE item (id, name);");
    std::string shop = m_pDir->File("shop.db");
    wxTEST_DIALOG(View()->OnDbChange(), wxExpectModal<wxFileDialog>(wxString::FromUTF8(shop)));
    EXPECT_EQ(EditText(IDC_DB_NAME), "shop.db");
    EXPECT_EQ(std::string(theSqlite.m_strDbPath), shop);
    CTreeCtrl& tree = View()->m_TableTree;
    EXPECT_EQ(std::string(tree.GetItemText(tree.GetRootItem())), "shop.db");
    EXPECT_EQ(std::string(View()->m_strTableName), "item");

    // Cancel keeps the database and refreshes from it.
    wxTEST_DIALOG(View()->OnDbNew(), wxExpectModal<wxFileDialog>(wxString()).Optional());
    EXPECT_EQ(std::string(theSqlite.m_strDbPath), shop);
    EXPECT_EQ(tree.GetCount(), 2u);

    // A new name gives a new, empty database.
    std::string fresh = m_pDir->File(u8"新しい.db");
    wxTEST_DIALOG(View()->OnDbNew(), wxExpectModal<wxFileDialog>(wxString::FromUTF8(fresh)));
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(fresh)));
    EXPECT_EQ(EditText(IDC_DB_NAME), u8"新しい.db");
    EXPECT_EQ(tree.GetCount(), 1u);
    EXPECT_EQ(EditText(IDC_TABLE_NAME), "");
}

TEST_F(TableDisplay, DoubleClickAndDragChangeNothing) {
    Exec(m_pDir->File("d.db"), "CREATE TABLE t (a, b); INSERT INTO t VALUES (1, 'x');");
    UseDatabase("d.db");
    View()->FillGrid();
    std::string before = EditText(IDC_ITEM4);
    EXPECT_EQ(View()->m_Grid.SendMessageToParent(1, 1, NM_DBLCLK), 0);
    EXPECT_EQ(View()->m_Grid.SendMessageToParent(1, 1, GVN_BEGINDRAG), 0);
    EXPECT_EQ(EditText(IDC_ITEM4), before);
    EXPECT_EQ(View()->m_nSelField, 0);
    EXPECT_EQ(View()->m_nSelRow, 0);
}

TEST_F(TableDisplay, HelpUsesTheStartFolderBookOrTheBundledOne) {
    // No Sqlite.chm in the start folder: the program's own book.
    View()->OnHelpHtml();
    Pump();
    HtmlHelpViewer& viewer = HtmlHelpViewer::Get();
    ASSERT_NE(viewer.GetFrame(), nullptr);
    EXPECT_NE(viewer.GetBookPath(), m_pDir->File("Sqlite.chm"));
    EXPECT_GT(viewer.GetTocItemCount(), 3);
    // A book in the start folder wins, even after the current folder moved.
    std::filesystem::copy_file(viewer.GetBookPath(), m_pDir->File("Sqlite.chm"));
    TestTempDir other;
    std::filesystem::current_path(other.Path());
    View()->OnHelpHtml();
    Pump();
    std::filesystem::current_path(m_pDir->Path());
    EXPECT_EQ(HtmlHelpViewer::Get().GetBookPath(), m_pDir->File("Sqlite.chm"));
    HtmlHelpViewer::Get().Close();
    Pump();
}

} // namespace
