#include "db/viewscan.h"

#include "db/sqliteconnection.h"

#include <chrono>
#include <utility>

namespace {

// SQLite calls the progress handler every this many virtual machine
// instructions: often enough that a stop takes effect within a
// millisecond or so.
constexpr int kProgressSteps = 1000;

} // namespace

ViewScan::ViewScan(const CString& path, TextEncoding enc, RowView view, Options options,
                   Listener listener)
    : m_path(path), m_enc(enc), m_view(std::move(view)), m_options(options),
      m_listener(std::move(listener)) {
    m_thread = std::thread([this] { Run(); });
}

ViewScan::~ViewScan() {
    Stop();
}

void ViewScan::Stop() {
    m_bStop = true;
    {
        std::lock_guard<std::mutex> lock(m_dbMutex);
        if (m_pDb)
            sqlite3_interrupt(m_pDb);
    }
    if (m_thread.joinable())
        m_thread.join();
}

int ViewScan::OnProgress(void* pThis) {
    return static_cast<ViewScan*>(pThis)->m_bStop ? 1 : 0;
}

void ViewScan::Run() {
    SqlResult result;
    SqliteDb db = OpenDatabase(m_path, m_enc, &result);
    if (!result.Ok()) {
        if (!m_bStop) {
            ViewScanReport report;
            report.bDone = true;
            report.result = result;
            m_listener(std::move(report));
        }
        return;
    }
    sqlite3_progress_handler(db.get(), kProgressSteps, &ViewScan::OnProgress, this);
    {
        std::lock_guard<std::mutex> lock(m_dbMutex);
        m_pDb = db.get();
    }
    Walk(db.get());
    std::lock_guard<std::mutex> lock(m_dbMutex);
    m_pDb = nullptr;
}

// Steps through the view's rows, reporting the first rows at once (the
// very first as soon as it is found), then at most every nReportMs.
void ViewScan::Walk(sqlite3* db) {
    using Clock = std::chrono::steady_clock;
    const auto reportEvery = std::chrono::milliseconds(m_options.nReportMs);
    ViewScanReport report;
    SqliteStmt stmt = m_view.PrepareWalk(db, report.result);
    long long nRows = 0;
    auto lastReport = Clock::now();
    auto send = [&](bool bDone) {
        report.nRowsSoFar = nRows;
        report.bDone = bDone;
        if (!m_bStop)
            m_listener(std::move(report));
        report = ViewScanReport();
        lastReport = Clock::now();
    };

    int rc = SQLITE_DONE;
    while (stmt && !m_bStop && (rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const bool bFirstRow = nRows < m_options.nFirstRows;
        if (bFirstRow)
            report.rows.push_back({m_view.ReadPosition(stmt.get()), m_view.ReadValues(stmt.get())});
        if (nRows % m_options.nStride == 0)
            report.checkpoints.push_back(m_view.ReadPosition(stmt.get()));
        ++nRows;
        // The first row at once, the rest of the first rows when they are
        // all there or the wait is long; then the count now and then.
        const bool bLookAtClock = bFirstRow || (nRows & 0x3FF) == 0;
        if (nRows == 1 || nRows == m_options.nFirstRows ||
            (bLookAtClock && Clock::now() - lastReport >= reportEvery))
            send(false);
    }
    if (m_bStop)
        return;
    if (stmt)
        report.result = SqlResult::Of(db, rc);
    send(true);
}
