// A walk over every row of a view (RowView) on a thread and a connection
// of its own, so that counting or filtering a table of millions of rows
// never holds the window. It hands back what it finds as it goes: the
// first rows as soon as they are found, the count so far, and the
// position of every nStride-th row, from which a page anywhere in the view
// is read with a seek. It stops as soon as it is asked to, in the middle
// of a statement too. No window code here.
#pragma once

#include "db/rowview.h"
#include "db/sqlresult.h"
#include "platform/text/CString.h"
#include "platform/text/TextEncoding.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

// What a scan found since its last report.
struct ViewScanReport {
    // Rows among the first nFirstRows of the view found since the last
    // report, in the view's order.
    std::vector<ViewRow> rows;
    // Position of row k * nStride (k = 0, 1, ...) for every such row found
    // since the last report, in order.
    std::vector<RowPosition> checkpoints;
    // Rows of the view found so far.
    long long nRowsSoFar = 0;
    // The last report: the walk ended (result says how: success, or
    // SQLite's reason; never sent after Stop).
    bool bDone = false;
    SqlResult result;
};

class ViewScan {
public:
    // Called on the scan's thread, one report after another, never after
    // Stop (or the destructor) has returned.
    using Listener = std::function<void(ViewScanReport&&)>;

    struct Options {
        int nFirstRows = 100; // rows whose values are reported
        int nStride = 1000;   // distance between checkpoints
        int nReportMs = 100;  // longest wait between reports
    };

    // Starts walking `view` on the file at path (in encoding enc).
    ViewScan(const CString& path, TextEncoding enc, RowView view, Options options,
             Listener listener);
    // Stops the walk (see Stop).
    ~ViewScan();
    ViewScan(const ViewScan&) = delete;
    ViewScan& operator=(const ViewScan&) = delete;

    // Interrupts the walk and waits for its thread to end; no report comes
    // after it returns.
    void Stop();

private:
    void Run();
    void Walk(sqlite3* db);
    static int OnProgress(void* pThis);

    CString m_path;
    TextEncoding m_enc;
    RowView m_view;
    Options m_options;
    Listener m_listener;

    std::atomic<bool> m_bStop{false};
    std::mutex m_dbMutex; // guards m_pDb against its close
    sqlite3* m_pDb = nullptr;
    std::thread m_thread;
};
