// Every write command of the form on a database that another program uses
// too: it waits for the other program's lock, says when the database could
// not be written (lock held too long, read-only file or folder) with the
// edit boxes keeping what the user typed and the file unchanged, and says
// when the table it acts on was dropped or renamed meanwhile. Checked in
// the database file itself, on the real form.
#include "LockHolder.h"
#include "ReadOnlyPath.h"
#include "TestDbFile.h"
#include "TestFiles.h"
#include "db/sqliteaccess.h"
#include "form/tabforgeview.h"
#include "platform/mfc/TestSeams.h"
#include "res/resource.h"
#include "support/gui/AppTestFixture.h"
#include "support/gui/ExpectMessageBox.h"

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/testing.h>
#include <wx/utils.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

const char kNotWritten[] = u8"データベースに書き込めませんでした。\n";

std::string TableGone(const std::string& table) {
    return u8"テーブル '" + table + u8"' はもうありません。テーブルの一覧を更新しました。";
}

enum class Command {
    RowAdd,
    RowChange,
    RowDelete,
    TableNew,
    TableDelete,
    FieldAdd,
    FieldChange,
    FieldDelete,
    Import,
    Export,
};

// One command as the user gives it: what is typed into which edit first,
// and what the database holds once it has run (tables; columns and rows of
// t, as State gives them).
struct CommandCase {
    const char* pszName;
    Command cmd;
    int nTypedEdit; // 0: nothing is typed
    const char* pszTyped;
    const char* pszDone;
};

const char kBefore[] = "tables t|cols No,name,age|rows 1,a,10;2,b,20";

const CommandCase kWriteCommands[] = {
    {"RowAdd", Command::RowAdd, IDC_ITEM4, "typed",
     "tables t|cols No,name,age|rows 1,a,10;2,b,20;3,typed,10"},
    {"RowChange", Command::RowChange, IDC_ITEM4, "typed",
     "tables t|cols No,name,age|rows 1,typed,10;2,b,20"},
    {"RowDelete", Command::RowDelete, 0, "", "tables t|cols No,name,age|rows 2,b,20"},
    {"TableNew", Command::TableNew, IDC_TABLE_NAME, "fresh",
     "tables fresh,t|cols No,name,age|rows 1,a,10;2,b,20"},
    {"TableDelete", Command::TableDelete, 0, "", "tables |cols |rows "},
    {"FieldAdd", Command::FieldAdd, IDC_ITEM0, "Price",
     "tables t|cols No,name,age,Price|rows 1,a,10,<null>;2,b,20,<null>"},
    {"FieldChange", Command::FieldChange, IDC_ITEM0, "Memo",
     "tables t|cols No,Memo,age|rows 1,a,10;2,b,20"},
    {"FieldDelete", Command::FieldDelete, IDC_ITEM0, "age", "tables t|cols No,name|rows 1,a;2,b"},
    {"Import", Command::Import, 0, "", "tables t|cols No,name,age|rows 5,five,50"},
};

// Expects a file dialog and chooses a path in it, after running a step of
// the test.
class ChooseFile : public wxExpectModalBase<wxFileDialog, ChooseFile> {
public:
    ChooseFile(std::string strPath, std::function<void()> fnWhileShown)
        : m_strPath(std::move(strPath)), m_fnWhileShown(std::move(fnWhileShown)) {}

protected:
    int OnInvoked(wxFileDialog* dlg) const override {
        if (m_fnWhileShown)
            m_fnWhileShown();
        dlg->SetPath(wxString::FromUTF8(m_strPath));
        return wxID_OK;
    }

private:
    std::string m_strPath;
    std::function<void()> m_fnWhileShown;
};

class SharedDatabase : public AppTestFixture {
protected:
    void SetUp() override {
        AppTestFixture::SetUp();
        Exec("CREATE TABLE t(No int, name text, age int);"
             "INSERT INTO t VALUES (1, 'a', 10), (2, 'b', 20)");
        WriteFile(m_pDir->File("in.txt"), "5,five,50\r\n");
        View()->m_fnNow = [] { return LocalTime(2024, 3, 2, 14, 30, 5); };
        View()->RefreshTableTree();
        Show("t");
    }

    std::string Db() { return std::string(theSqlite.m_strDbPath); }
    void Exec(const std::string& sql) { ASSERT_EQ(testdb::ExecSql(Db(), sql), "") << sql; }

    // Makes a table the current one, as selecting it in the tree does.
    void Show(const char* pszTable) {
        View()->m_strTableName = pszTable;
        View()->UpdateData(FALSE);
        View()->ShowTableFields();
        View()->FillGrid();
    }

    std::string Edit(int nId) { return std::string(View()->GetDlgItem(nId)->GetWindowText()); }
    void SetEdit(int nId, const std::string& text) {
        View()->GetDlgItem(nId)->SetWindowText(CString(text.c_str()));
    }

    // The tables of the file, the columns of t and its rows.
    std::string State() {
        auto joined = [this](const std::string& sql, const char* pszRowSep) {
            std::string out;
            for (const std::string& row : testdb::JoinRows(testdb::QueryRows(Db(), sql))) {
                std::string values = row;
                for (char& ch : values)
                    ch = ch == '|' ? ',' : ch;
                out += (out.empty() ? "" : pszRowSep) + values;
            }
            return out;
        };
        return "tables " +
               joined("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", ",") +
               "|cols " + joined("SELECT name FROM pragma_table_info('t')", ",") + "|rows " +
               joined("SELECT * FROM t ORDER BY rowid", ";");
    }

    // What the user types before giving the command.
    void Type(const CommandCase& c) {
        if (c.cmd == Command::FieldChange || c.cmd == Command::FieldDelete) {
            View()->m_strFieldNo = c.cmd == Command::FieldChange ? "1" : "2";
            View()->UpdateData(FALSE);
        }
        if (c.cmd == Command::FieldChange)
            SetEdit(IDC_ITEM1, "TEXT");
        if (c.cmd == Command::FieldAdd)
            SetEdit(IDC_ITEM1, "");
        if (c.nTypedEdit)
            SetEdit(c.nTypedEdit, c.pszTyped);
    }

    static int Button(Command cmd) {
        switch (cmd) {
        case Command::RowAdd:
            return IDC_ROW_ADD;
        case Command::RowChange:
            return IDC_ROW_CHANGE;
        case Command::RowDelete:
            return IDC_ROW_DELETE;
        case Command::TableNew:
            return IDC_TABLE_NEW;
        case Command::TableDelete:
            return IDC_TABLE_DELETE;
        case Command::FieldAdd:
            return IDC_FIELD_ADD;
        case Command::FieldChange:
            return IDC_FIELD_CHANGE;
        case Command::FieldDelete:
            return IDC_FIELD_DELETE;
        case Command::Import:
            return IDC_FILE_INPUT;
        case Command::Export:
            return IDC_FILE_OUTPUT;
        }
        return 0;
    }

    // Gives the command: runs fnBeforeWrite (when the import's file dialog
    // shows, for the import, which then chooses in.txt; before the button
    // is pressed, for the others); a message box, if one shows, is kept in
    // `seen` and answered with OK after fnWhileShown ran. Also checks that
    // the program holds no lock on the database while the box is up.
    void Give(Command cmd, MessageBoxSeen& seen, std::function<void()> fnWhileShown = {},
              std::function<void()> fnBeforeWrite = {}) {
        auto whileShown = [this, fnWhileShown] {
            if (fnWhileShown)
                fnWhileShown();
            m_bFreeWhileShown = DatabaseIsFree(Db());
        };
        auto press = [this, cmd] { ASSERT_TRUE(View()->OnCmdMsg(Button(cmd))); };
        if (cmd == Command::Import) {
            wxTEST_DIALOG(press(), ChooseFile(m_pDir->File("in.txt"), fnBeforeWrite).Optional(),
                          ExpectMessageBox(wxID_OK, &seen, whileShown).Optional());
        } else {
            if (fnBeforeWrite)
                fnBeforeWrite();
            wxTEST_DIALOG(press(), ExpectMessageBox(wxID_OK, &seen, whileShown).Optional());
        }
    }

    // The command ended with the one message that the database could not
    // be written, for the reason given; the edit that the user typed into
    // keeps the text, and the file is as it was.
    void ExpectNotWritten(const CommandCase& c, const MessageBoxSeen& seen, const char* pszReason,
                          const std::string& strFileBefore) {
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.message.utf8_string(), std::string(kNotWritten) + pszReason);
        if (c.nTypedEdit) {
            EXPECT_EQ(Edit(c.nTypedEdit), c.pszTyped);
        }
        EXPECT_EQ(ReadFile(Db()), strFileBefore);
        EXPECT_EQ(State(), kBefore);
    }

    bool m_bFreeWhileShown = false;
};

class WriteCommand : public SharedDatabase, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(WriteCommand, WaitsForALockReleasedWithinTheWait) {
    const CommandCase& c = GetParam();
    Type(c);
    LockHolder other(Db());
    MessageBoxSeen seen;
    // Long enough that the write, which comes after the command's reads (and
    // the import's dialog), still waits more than half a second for it.
    Give(c.cmd, seen, {},
         [&other] { ASSERT_TRUE(other.Hold(milliseconds(2000))) << other.Error(); });
    // Of these commands the import alone ends with a message: what it wrote.
    if (c.cmd == Command::Import)
        EXPECT_EQ(seen.message.utf8_string(), "1 行を書き込みました。");
    else
        EXPECT_EQ(seen.count, 0) << seen.message.utf8_string();
    EXPECT_EQ(State(), c.pszDone);
    // The wait was longer than half a second: the busy cursor shows until
    // the program is back in its event loop.
    EXPECT_TRUE(wxIsBusy());
    Pump();
    EXPECT_FALSE(wxIsBusy());
}

TEST_P(WriteCommand, LockHeldPastTheWaitIsToldAndKeepsTheEdits) {
    const CommandCase& c = GetParam();
    Type(c);
    const std::string before = ReadFile(Db());
    LockHolder other(Db());
    MessageBoxSeen seen;
    // The other program lets go once the program has given up.
    Give(
        c.cmd, seen, [&other] { other.Release(); },
        [&other] { ASSERT_TRUE(other.Hold()) << other.Error(); });
    ExpectNotWritten(c, seen, "database is locked", before);
    EXPECT_EQ(seen.caption.utf8_string(), "TABFORGE");
    EXPECT_TRUE(m_bFreeWhileShown);
}

// chmod alone does not stop root, whom the tests may run as: the file, and
// then the folder, are made immutable.
TEST_P(WriteCommand, ReadOnlyFileOrFolderIsToldAndKeepsTheEdits) {
    const CommandCase& c = GetParam();
    Type(c);
    const std::string before = ReadFile(Db());
    struct ReadOnlyCase {
        std::string strPath;
        const char* pszReason;
    };
    // In a read-only folder the journal cannot be made beside the file.
    for (const ReadOnlyCase& ro : {ReadOnlyCase{Db(), "attempt to write a readonly database"},
                                   ReadOnlyCase{m_pDir->Path(), "unable to open database file"}}) {
        SCOPED_TRACE(ro.strPath);
        MessageBoxSeen seen;
        {
            ReadOnlyPath readOnly(ro.strPath);
            if (!readOnly.IsSet())
                GTEST_SKIP() << readOnly.Why();
            Give(c.cmd, seen);
        }
        ExpectNotWritten(c, seen, ro.pszReason, before);
        EXPECT_FALSE(std::filesystem::exists(Db() + "-journal"));
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, WriteCommand, ::testing::ValuesIn(kWriteCommands),
                         [](const ::testing::TestParamInfo<CommandCase>& p) {
                             return p.param.pszName;
                         });

TEST_F(SharedDatabase, ShortWaitShowsNoBusyCursor) {
    SetEdit(IDC_ITEM4, "typed");
    LockHolder other(Db());
    ASSERT_TRUE(other.Hold(milliseconds(150))) << other.Error();
    MessageBoxSeen seen;
    Give(Command::RowChange, seen);
    EXPECT_EQ(seen.count, 0);
    EXPECT_FALSE(wxIsBusy());
    EXPECT_EQ(State(), "tables t|cols No,name,age|rows 1,typed,10;2,b,20");
}

TEST_F(SharedDatabase, SelectingWaitsForAnExclusiveLock) {
    Exec("CREATE TABLE u(k text); INSERT INTO u VALUES ('later')");
    View()->RefreshTableTree();
    LockHolder other(Db(), LockHolder::Kind::Exclusive);
    ASSERT_TRUE(other.Hold(milliseconds(1000))) << other.Error();
    View()->m_TableTree.SelectItem(TreeItem("u"));
    EXPECT_EQ(std::string(View()->m_Grid.GetItemText(1, 0)), "later");
    EXPECT_EQ(Edit(IDC_TABLE_NAME), "u");
}

// A row command that changes nothing says why: a text that is no number
// for a number column, a No typed that is not the row shown, a table with
// one column for the change command.
TEST_F(SharedDatabase, RefusedStatementsSayWhy) {
    struct Step {
        Command cmd;
        std::vector<std::pair<int, const char*>> typed;
        const char* pszSaid;
    } steps[] = {
        {Command::RowAdd, {{IDC_ITEM5, "ten"}}, "フィールド age の値 'ten' は数値ではありません。"},
        {Command::RowChange,
         {{IDC_ITEM3, "9"}, {IDC_ITEM4, "none"}},
         "No 欄が表示中の行と違います。行はグリッドで選んでください。"},
        {Command::RowDelete,
         {{IDC_ITEM3, "9"}},
         "No 欄が表示中の行と違います。行はグリッドで選んでください。"},
    };
    int nCount = 0;
    for (const Step& step : steps) {
        MessageBoxSeen seen;
        for (const auto& [nId, pszText] : step.typed)
            SetEdit(nId, pszText);
        Give(step.cmd, seen);
        EXPECT_EQ(seen.count, 1);
        EXPECT_EQ(seen.message.utf8_string(), step.pszSaid);
        EXPECT_EQ(State(), kBefore);
        ++nCount;
    }
    EXPECT_EQ(nCount, 3);
    Exec("CREATE TABLE one(No int); INSERT INTO one VALUES (1)");
    Show("one");
    SetEdit(IDC_ITEM2, "2");
    MessageBoxSeen seen;
    Give(Command::RowChange, seen);
    EXPECT_EQ(testdb::TableRows(Db(), "one"), std::vector<std::string>{"1"});
    EXPECT_EQ(seen.message.utf8_string(), "変更された値がありません。");
}

// ---------------------------------------------------------------------
// A table that another program dropped or renamed while the form showed it.

struct GoneCase {
    const char* pszName;
    Command cmd;
    const char* pszOther; // what the other program did
    const char* pszFirst; // the first table afterwards, now current
};

class GoneTable : public SharedDatabase, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneTable, CommandRefreshesTheTreeAndSaysSo) {
    const GoneCase& c = GetParam();
    Exec(c.pszOther);
    const std::string before = ReadFile(Db());
    Type({c.pszName, c.cmd, 0, "", ""});
    MessageBoxSeen seen;
    Give(c.cmd, seen);
    ASSERT_EQ(seen.count, 1);
    EXPECT_EQ(seen.message.utf8_string(), TableGone("t"));
    EXPECT_TRUE(m_bFreeWhileShown);
    // Nothing was made under the old name, no file either.
    EXPECT_EQ(ReadFile(Db()), before);
    EXPECT_FALSE(std::filesystem::exists(m_pDir->File("t20240302143005.txt")));
    // The tree, the current table and the grid show the database as it is.
    const std::vector<std::string> tables = TreeTables();
    EXPECT_EQ(tables,
              *c.pszFirst ? std::vector<std::string>{c.pszFirst} : std::vector<std::string>{});
    EXPECT_EQ(Edit(IDC_TABLE_NAME), c.pszFirst);
    if (*c.pszFirst) {
        EXPECT_EQ(std::string(View()->m_Grid.GetItemText(1, 1)), "a");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, GoneTable,
    ::testing::Values(
        GoneCase{"RowAdd", Command::RowAdd, "DROP TABLE t", ""},
        GoneCase{"RowChange", Command::RowChange, "ALTER TABLE t RENAME TO u", "u"},
        GoneCase{"RowDelete", Command::RowDelete, "DROP TABLE t", ""},
        GoneCase{"TableDelete", Command::TableDelete, "ALTER TABLE t RENAME TO u", "u"},
        GoneCase{"FieldChange", Command::FieldChange, "DROP TABLE t", ""},
        GoneCase{"FieldDelete", Command::FieldDelete, "ALTER TABLE t RENAME TO u", "u"},
        GoneCase{"Import", Command::Import, "DROP TABLE t", ""},
        GoneCase{"Export", Command::Export, "ALTER TABLE t RENAME TO u", "u"}),
    [](const ::testing::TestParamInfo<GoneCase>& p) { return p.param.pszName; });

TEST_F(SharedDatabase, SelectingATableThatIsGoneRefreshesTheTree) {
    Exec("CREATE TABLE u(k text); INSERT INTO u VALUES ('kept')");
    View()->RefreshTableTree();
    HTREEITEM hItem = TreeItem("t");
    ASSERT_NE(hItem, nullptr);
    Exec("DROP TABLE t");
    MessageBoxSeen seen;
    wxTEST_DIALOG(View()->m_TableTree.SelectItem(hItem), ExpectMessageBox(wxID_OK, &seen));
    Pump();
    EXPECT_EQ(seen.count, 1);
    EXPECT_EQ(seen.message.utf8_string(), TableGone("t"));
    EXPECT_EQ(TreeTables(), std::vector<std::string>{"u"});
    EXPECT_EQ(Edit(IDC_TABLE_NAME), "u");
    EXPECT_EQ(std::string(View()->m_Grid.GetItemText(1, 0)), "kept");
}

// Adding a field to a name that names no table makes that table, as the
// command always has: of the new field alone.
TEST_F(SharedDatabase, AddingAFieldToADroppedTableMakesItAnew) {
    Exec("DROP TABLE t");
    Type({"FieldAdd", Command::FieldAdd, IDC_ITEM0, "Price", ""});
    MessageBoxSeen seen;
    Give(Command::FieldAdd, seen);
    EXPECT_EQ(seen.count, 0);
    EXPECT_EQ(State(), "tables t|cols Price|rows ");
}

} // namespace
