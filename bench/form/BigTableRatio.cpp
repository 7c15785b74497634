// big_table: the form on a table of 10,000,000 rows x 10 columns (BigTable.h)
// against the same form on a table of 1,000 rows of the same shape, in the
// same run:
//   big_table_select_ratio  selecting the table in the tree until the
//                           grid's first screen is painted;
//   big_table_end_ratio     moving to the last row (Ctrl+End) until it is
//                           painted, against the first screen of the big
//                           table;
//   big_table_rss_extra_mb  resident memory after the big table is shown
//                           and moved to its end, minus the same after the
//                           small table.
// A quick run uses 100,000 rows.
#include "BigTable.h"
#include "FormBench.h"
#include "app/startenvironment.h"

#include <wx/grid.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

// Counts the paints of the grid's cell window.
class PaintCounter {
public:
    explicit PaintCounter(wxWindow* pWindow) : m_pWindow(pWindow) {
        m_pWindow->Bind(wxEVT_PAINT, &PaintCounter::OnPaint, this);
    }
    ~PaintCounter() { m_pWindow->Unbind(wxEVT_PAINT, &PaintCounter::OnPaint, this); }

    // Runs the window's events until the window has been painted after
    // this call (at most 60 s).
    void WaitForPaint() {
        const int nBefore = m_nPaints;
        m_pWindow->Refresh();
        const auto t0 = std::chrono::steady_clock::now();
        while (m_nPaints == nBefore &&
               std::chrono::steady_clock::now() - t0 < std::chrono::seconds(60))
            wxTheApp->Yield(true);
    }

private:
    void OnPaint(wxPaintEvent& event) {
        ++m_nPaints;
        event.Skip();
    }

    wxWindow* m_pWindow;
    int m_nPaints = 0;
};

struct Shown {
    double select = 0; // seconds until the first screen is painted
    double end = 0;    // seconds until the last row is painted
    long residentKb = 0;
    int nGridRows = 0;
};

// Makes the file the current database, selects its table in the tree until
// its first screen is painted, then moves to the last row until that is
// painted; the best of three of each.
Shown Show(CTABFORGEView* view, const std::string& path) {
    theSqlite.m_strDbPath = path.c_str();
    view->m_strDbName = std::filesystem::path(path).filename().c_str();
    view->RefreshTableTree();
    HTREEITEM hRoot = view->m_TableTree.GetRootItem();
    HTREEITEM hTable = view->m_TableTree.GetChildItem(hRoot);
    wxGrid* grid = view->m_Grid.GetGridWx();
    PaintCounter paints(grid->GetGridWindow());
    Shown shown;
    shown.select = bench::BestOf(3, [&] {
        view->m_TableTree.SelectItem(hRoot);
        view->m_TableTree.SelectItem(hTable);
        paints.WaitForPaint();
    });
    shown.end = 1e300;
    for (int i = 0; i < bench::Rounds(3); ++i) {
        grid->GoToCell(0, 1);
        paints.WaitForPaint();
        const auto t0 = std::chrono::steady_clock::now();
        grid->GoToCell(grid->GetNumberRows() - 1, 1);
        paints.WaitForPaint();
        std::chrono::duration<double> d = std::chrono::steady_clock::now() - t0;
        shown.end = std::min(shown.end, d.count());
    }
    shown.nGridRows = grid->GetNumberRows();
    AfxTestPumpEvents();
    shown.residentKb = bench::ResidentKb();
    return shown;
}

} // namespace

int main(int argc, char** argv) {
    SetStartEnvironment();
    const std::string big = bench::BigTableFile();
    if (big.empty())
        return 1;
    std::filesystem::path dir = bench::MakeTempDir("tf_big_table");
    std::filesystem::current_path(dir);
    const std::string small = (dir / "small.db").string();
    if (!bench::MakeBigTable(small, 1000))
        return 1;

    CTABFORGEView* view = bench::StartForm(argc, argv);
    if (!view)
        return 1;
    const Shown smallShown = Show(view, small);
    const Shown bigShown = Show(view, big);
    bench::EndForm();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);

    const std::string rows = std::to_string(bench::BigTableRows()) + " rows";
    bench::PrintRow("big_table_select_ratio", bigShown.select / smallShown.select, 1.5,
                    rows + ": " + std::to_string(bigShown.select) +
                        " s, 1000 rows: " + std::to_string(smallShown.select) + " s, grid rows " +
                        std::to_string(bigShown.nGridRows));
    bench::PrintRow("big_table_end_ratio", bigShown.end / bigShown.select, 1.5,
                    rows + ": last row " + std::to_string(bigShown.end) + " s, first screen " +
                        std::to_string(bigShown.select) + " s");
    bench::PrintRow("big_table_rss_extra_mb",
                    static_cast<double>(bigShown.residentKb - smallShown.residentKb) / 1024.0, 15,
                    rows + ": " + std::to_string(bigShown.residentKb) +
                        " kB, 1000 rows: " + std::to_string(smallShown.residentKb) + " kB");
    return 0;
}
