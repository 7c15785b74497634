// Shared by the Access conversion benchmarks: the whole program started
// in-process (under Xvfb) in a start folder of its own, a generated Access
// file, and conversions through the form with the file dialog answered.
#pragma once

#include "app/mainfrm.h"
#include "app/tabforge.h"
#include "form/tabforgeview.h"
#include "platform/mfc/CMfcWxApp.h"
#include "platform/mfc/TestSeams.h"
#include "tests/support/jet/JetSamples.h"

#include <sqlite3.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/testing.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace bench {

// The Access file of the benchmarks: the table "Bench", nRows rows of 8
// columns (see JetSamples.h); a Jet 4 file, or a Japanese Jet 3 one.
inline void WriteBenchMdb(const std::string& strPath, std::size_t nRows, bool bJet3 = false) {
    tfjet::Database db;
    db.tables.push_back(tfjet::BenchTable(nRows));
    if (bJet3) {
        db.codePage = 932;
        db.sortOrder = 0x411;
        tfjet::WriteJet3(db, strPath);
    } else {
        tfjet::WriteJet4(db, strPath);
    }
}

inline void ReportWxAssert(const wxString& file, int line, const wxString& func,
                           const wxString& cond, const wxString& msg) {
    std::fprintf(stderr, "wx assertion %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
                 func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
    std::exit(1);
}

// The program, started in strStartDir, ended with the object.
class ProgramRun {
public:
    ProgramRun(const std::string& strStartDir, int argc, char** argv) {
        if (chdir(strStartDir.c_str()) != 0 || !wxEntryStart(argc, argv)) {
            std::fprintf(stderr, "cannot start in %s (no display?)\n", strStartDir.c_str());
            std::exit(1);
        }
        wxSetAssertHandler(ReportWxAssert);
        char szName[] = "tabforge";
        char* apszArgs[] = {szName, nullptr};
        if (!AfxTestStartApp(1, apszArgs)) {
            std::fprintf(stderr, "the program did not start\n");
            std::exit(1);
        }
        CMainFrame* pFrame = dynamic_cast<CMainFrame*>(theApp.m_pMainWnd);
        m_pView = pFrame ? dynamic_cast<CTABFORGEView*>(pFrame->GetActiveView()) : nullptr;
        if (m_pView == nullptr) {
            std::fprintf(stderr, "no form\n");
            std::exit(1);
        }
    }
    ~ProgramRun() {
        AfxTestEndApp();
        wxEntryCleanup();
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Button 1030 with the file chosen in the dialog.
    void Convert(const std::string& strMdbPath) {
        wxTEST_DIALOG(m_pView->OnAccessConvert(),
                      wxExpectModal<wxFileDialog>(wxString::FromUTF8(strMdbPath)));
    }
    // The conversion alone, without the refresh of the tree that ends the
    // command.
    void ConvertOnly(const std::string& strMdbPath) {
        wxTEST_DIALOG(m_pView->ConvertAccessDatabase(),
                      wxExpectModal<wxFileDialog>(wxString::FromUTF8(strMdbPath)));
    }
    CTABFORGEView* View() const { return m_pView; }

private:
    CTABFORGEView* m_pView = nullptr;
};

// The number a counting query gives on an SQLite file, -1 when it cannot
// be read.
inline long long QueryCount(const std::string& strDb, const std::string& sql) {
    sqlite3* db = nullptr;
    long long n = -1;
    if (sqlite3_open_v2(strDb.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return n;
}

// Rows of a table of an SQLite file, -1 when it cannot be read.
inline long long CountRows(const std::string& strDb, const char* pszTable) {
    return QueryCount(strDb, std::string("SELECT count(*) FROM \"") + pszTable + "\"");
}

// Indexes of an SQLite file, -1 when it cannot be read; a table's own
// primary key counts as one (an INTEGER PRIMARY KEY is the rowid and has
// no index of its own).
inline long long CountIndexes(const std::string& strDb) {
    return QueryCount(strDb, "SELECT (SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                             "sql IS NOT NULL) + (SELECT count(*) FROM sqlite_master AS m WHERE "
                             "type = 'table' AND EXISTS (SELECT 1 FROM pragma_table_info(m.name) "
                             "WHERE pk > 0))");
}

} // namespace bench
