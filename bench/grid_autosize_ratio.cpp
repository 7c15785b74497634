// grid_autosize_ratio: filling a grid control with 34,999 rows x 10
// columns (header row and number column coloured as the form colours them)
// and auto-sizing it, against wxGrid's own auto-size of the same cells in a
// plain wxGrid, both measured in this run. Runs under Xvfb.
// Prints one tab-separated row: name, measure, limit, detail.
#include "BenchCommon.h"
#include "platform/grid/CGridCtrl.h"
#include "platform/mfc/WxText.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <string>
#include <vector>

namespace {

// Row 0 is the header, so both grids hold 35,000 rows, and `texts` is indexed as r * kCols + c
// over this whole range.
constexpr int kRows = 34999 + 1; // data rows and the header row
constexpr int kCols = 10;
// Printed next to ours / baseline; the process exits 0 whatever the ratio, since the judging
// happens outside.
constexpr double kLimit = 0.1;

// Texts of a table of people, places and numbers, Japanese and ASCII.
CString CellText(int r, int c) {
    static const char* const names[] = {"佐藤", "鈴木", "高橋", "田中", "伊藤", "渡辺"};
    static const char* const given[] = {"太郎", "花子", "一郎", "美咲", "ｹﾝ", "さくら"};
    static const char* const towns[] = {"東京都港区", "大阪市北区", "札幌市中央区", "名古屋市中区",
                                        "福岡市博多区"};
    static const char* const words[] = {"Alpha", "Tokyo", "WAVE", "river", "AVATAR", "sky"};
    CString s;
    // Row 0 gives the header texts, for example column 4 gives "4 value"; heads has exactly kCols
    // entries, so c must stay below 10.
    if (r == 0) {
        static const char* const heads[] = {"No",   "name", "town", "word",  "value",
                                            "date", "note", "code", "ratio", "memo"};
        s.Format("%d %s", c, heads[c]);
        return s;
    }
    switch (c) {
    case 0:
        s.Format("%d", r);
        break;
    case 1:
        // Surnames follow r % 6 and given names (r / 6) % 6, which makes 36 pairs; for example r =
        // 7 gives names[1] + given[1].
        s = CString(names[r % 6]) + given[(r / 6) % 6];
        break;
    case 2:
        s.Format("%s%d-%d", towns[r % 5], r % 9 + 1, r % 23 + 1);
        break;
    case 3:
        s = CString(words[r % 6]) + " " + words[(r / 6) % 6];
        break;
    case 4:
        s.Format("%.3f", r * 1.37);
        break;
    case 5:
        s.Format("2024-%02d-%02d", r % 12 + 1, r % 28 + 1);
        break;
    case 6:
        // When r is a multiple of 3, column 6 is left empty, so the auto-size also meets empty
        // cells.
        s = r % 3 ? CString("備考 ") + names[r % 6] : CString();
        break;
    case 7:
        // The product is unsigned and wraps before the modulo, so the value stays below 0xFFFFFF
        // and always fits the six hex digits.
        s.Format("C%06X", r * 2654435761u % 0xFFFFFF);
        break;
    case 8:
        s.Format("%d%%", r % 101);
        break;
    default:
        s.Format("memo %d %s", r % 977, given[r % 6]);
        break;
    }
    return s;
}

void FillGridCtrl(CGridCtrl& grid, const std::vector<CString>& texts) {
    // Sizing both ways (GVS_BOTH) with one fixed row and one fixed column matches the coloured
    // header row and number column set below.
    grid.SetAutoSizeStyle(GVS_BOTH);
    grid.SetRowCount(kRows);
    grid.SetColumnCount(kCols);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    GV_ITEM item;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            item.row = r;
            item.col = c;
            // The mask is reset for every cell because `item` is reused; otherwise the colour
            // flags from the header would carry over to plain data cells.
            item.mask = GVIF_TEXT;
            item.strText = texts[static_cast<size_t>(r) * kCols + static_cast<size_t>(c)];
            if (r == 0) {
                item.mask |= GVIF_BKCLR | GVIF_FGCLR;
                item.crBkClr = RGB(221, 214, 175);
                item.crFgClr = RGB(255, 0, 0);
            } else if (c == 0) {
                item.mask |= GVIF_BKCLR | GVIF_FGCLR;
                item.crBkClr = RGB(146, 205, 200);
                item.crFgClr = RGB(255, 0, 0);
            }
            grid.SetItem(&item);
        }
    }
    // The auto-size runs once, after all cells are set, so it is timed together with the fill.
    grid.AutoSize();
}

} // namespace

int main(int argc, char** argv) {
    // The app instance must exist before wxEntryStart; a failed start of the toolkit returns 2,
    // which is different from a measured run.
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
        return 2;
    int status = 2;
    {
        auto* pFrame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(1000, 800));
        auto* pPanel = new wxPanel(pFrame);
        // This panel with id 999 is the item that SubclassDlgItem finds through `owner`, which
        // wraps pPanel, and then turns into the grid.
        new wxPanel(pPanel, 999, wxPoint(0, 0), wxSize(980, 380));
        CWnd owner;
        owner.Attach(pPanel);
        pFrame->Show();
        CGridCtrl grid;
        grid.SubclassDlgItem(999, &owner);

        std::vector<CString> texts;
        texts.reserve(static_cast<size_t>(kRows) * kCols);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                texts.push_back(CellText(r, c));

        // wx's own auto-size of the same cells in a plain grid.
        auto* pPlain = new wxGrid(pPanel, wxID_ANY, wxPoint(0, 400), wxSize(980, 380));
        // The plain grid uses the same cell font and no labels, so its column widths can be
        // compared with ours cell for cell.
        pPlain->SetDefaultCellFont(grid.GetGridWx()->GetDefaultCellFont());
        pPlain->CreateGrid(kRows, kCols);
        pPlain->SetRowLabelSize(0);
        pPlain->SetColLabelSize(0);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c)
                pPlain->SetCellValue(
                    r, c, ToWx(texts[static_cast<size_t>(r) * kCols + static_cast<size_t>(c)]));
        // The baseline auto-sizes the already filled plain grid in a single run and does not
        // include the cost of filling it.
        const double baseline = bench::BestOf(1, [&] {
            pPlain->AutoSizeColumns(false);
            pPlain->AutoSizeRows(false);
        });

        // Ours: fill and auto-size, best of three.
        const long nKbBefore = bench::ResidentKb();
        const double ours = bench::BestOf(3, [&] {
            // The grid is emptied before each of the three runs, so every run rebuilds all 350,000
            // cells from nothing.
            grid.SetRowCount(0);
            FillGridCtrl(grid, texts);
        });

        // The texts are shared with `texts`: the growth is the cells' own.
        const long nCellsKb = bench::ResidentKb() - nKbBefore;
        // Columns whose widths differ from wxGrid's are only counted and reported; they do not
        // fail the run.
        int nDiffer = 0;
        for (int c = 0; c < kCols; ++c)
            if (grid.GetColumnWidth(c) != pPlain->GetColSize(c)) {
                ++nDiffer;
                std::fprintf(stderr, "column %d: %d, wxGrid %d\n", c, grid.GetColumnWidth(c),
                             pPlain->GetColSize(c));
            }
        const double ratio = ours / baseline;
        bench::PrintRow("grid_autosize_ratio", ratio, kLimit,
                        "fill + auto-size " + std::to_string(ours) + " s, wxGrid auto-size " +
                            std::to_string(baseline) + " s (" + std::to_string(kRows) + " rows x " +
                            std::to_string(kCols) + " columns; " + std::to_string(nDiffer) +
                            " column widths differ from wxGrid's; " +
                            std::to_string(nCellsKb / 1024) + " MB for the cells)");
        status = 0; // measured; tools/bench judges the figure
        // Destroy only queues the frame for deletion; ProcessIdle carries it out before OnExit and
        // wxEntryCleanup.
        pFrame->Destroy();
        wxTheApp->ProcessIdle();
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
