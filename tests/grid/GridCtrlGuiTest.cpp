// The grid control on real widgets: counts, cells, colours, editing,
// notifications to the owner's message map, drag and drop, auto-size.
#include "platform/grid/CGridCtrl.h"
#include "platform/mfc/WxText.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Id of the placeholder panel that the grid takes over. The message map below routes notifications
// only from this id, so a grid with another id, such as 998 later on, reaches no recorder handler.
constexpr int kGridId = 999;

// Runs the event loop until pred holds (or a generous time has passed).
bool WaitFor(const std::function<bool()>& pred, int nMaxMs = 3000) {
    // Polls every 10 ms, so the default 3000 ms allows about 300 tries. It then yields once more
    // and returns the predicate's final value, so a condition met during the last pump still
    // counts.
    for (int waited = 0; waited < nMaxMs; waited += 10) {
        wxYield();
        if (pred())
            return true;
        wxMilliSleep(10);
    }
    wxYield();
    return pred();
}

// Runs five fixed rounds of yielding and idle processing without checking anything. Events queued
// while handling earlier events therefore run before the test reads the state.
void Pump() {
    for (int i = 0; i < 5; ++i) {
        wxYield();
        wxTheApp->ProcessIdle();
    }
}

// The owner of the grid: its message map records every grid notification.
class CNotifyRecorder : public CWnd {
public:
    // One notification as it arrived: its code, the sender's id, and the cell carried in the
    // NM_GRIDVIEW.
    struct Record {
        int code;
        UINT_PTR idFrom;
        int row;
        int col;
    };
    std::vector<Record> records;
    // Codes without an entry here are answered with 0.
    std::map<int, LRESULT> results; // result returned per code

    // Reads the cell by treating the header as the start of an NM_GRIDVIEW. It appends a record,
    // then hands back the result a test stored for this code. A test can, for example, store -1 so
    // the grid sees a refusal.
    void OnGridNotify(NMHDR* pNMHDR, LRESULT* pResult) {
        const auto* pItem = reinterpret_cast<const NM_GRIDVIEW*>(pNMHDR);
        records.push_back({pNMHDR->code, pNMHDR->idFrom, pItem->iRow, pItem->iColumn});
        auto it = results.find(pNMHDR->code);
        *pResult = it == results.end() ? 0 : it->second;
    }
    // Counts the records of this code since the last clear.
    int Count(int code) const {
        int n = 0;
        for (const Record& r : records)
            n += r.code == code;
        return n;
    }
    // Searches from the back, so it returns the most recent record of the code, or nullptr if
    // none. The pointer dies when records grows or is cleared.
    const Record* Last(int code) const {
        for (auto it = records.rbegin(); it != records.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }

    DECLARE_MESSAGE_MAP()
};

// Routes seven grid codes from kGridId to one handler; codes not listed are never recorded.
BEGIN_MESSAGE_MAP(CNotifyRecorder, CWnd)
ON_NOTIFY(NM_CLICK, kGridId, &CNotifyRecorder::OnGridNotify)
ON_NOTIFY(NM_DBLCLK, kGridId, &CNotifyRecorder::OnGridNotify)
ON_NOTIFY(GVN_SELCHANGING, kGridId, &CNotifyRecorder::OnGridNotify)
ON_NOTIFY(GVN_SELCHANGED, kGridId, &CNotifyRecorder::OnGridNotify)
ON_NOTIFY(GVN_BEGINLABELEDIT, kGridId, &CNotifyRecorder::OnGridNotify)
ON_NOTIFY(GVN_ENDLABELEDIT, kGridId, &CNotifyRecorder::OnGridNotify)
ON_NOTIFY(GVN_BEGINDRAG, kGridId, &CNotifyRecorder::OnGridNotify)
END_MESSAGE_MAP()

// Records the texts it is asked to drag instead of running the drag loop.
class CTestGrid : public CGridCtrl {
public:
    // Texts passed to DoDragDropText, in call order.
    std::vector<wxString> drags;

protected:
    // Replaces the drag so no drag loop runs during a test. Returning wxDragCopy reports a copy,
    // so the dragged cell is expected to keep its text.
    int DoDragDropText(const wxString& text) override {
        drags.push_back(text);
        return wxDragCopy;
    }
};

// The four counts compared as one value; operator<< lets gtest print them when a comparison fails.
struct Counts {
    int rows, cols, fixedRows, fixedCols;
    bool operator==(const Counts& o) const {
        return rows == o.rows && cols == o.cols && fixedRows == o.fixedRows &&
               fixedCols == o.fixedCols;
    }
};
std::ostream& operator<<(std::ostream& os, const Counts& c) {
    return os << c.rows << "x" << c.cols << " fixed " << c.fixedRows << "x" << c.fixedCols;
}

Counts CountsOf(const CGridCtrl& g) {
    return {g.GetRowCount(), g.GetColumnCount(), g.GetFixedRowCount(), g.GetFixedColumnCount()};
}

// The form's order: row count, column count, fixed rows, fixed columns.
void SetCounts(CGridCtrl& g, const Counts& c) {
    // Order matters because fixed counts raise plain counts. For example, {1,0,1,1} sets zero
    // columns and then one fixed column, which the tests expect to give one column. Each setter's
    // return is checked.
    EXPECT_TRUE(g.SetRowCount(c.rows));
    EXPECT_TRUE(g.SetColumnCount(c.cols));
    EXPECT_TRUE(g.SetFixedRowCount(c.fixedRows));
    EXPECT_TRUE(g.SetFixedColumnCount(c.fixedCols));
}

// Text "r,c", e.g. CellName(2, 1) is "2,1". Fill writes it and checks compare against it, so a
// cell can be seen to keep its own text.
CString CellName(int r, int c) {
    CString s;
    s.Format("%d,%d", r, c);
    return s;
}

// Only the fields named in mask are meant to apply; colours default to CLR_DEFAULT. A refused
// write is reported together with the cell.
void SetCell(CGridCtrl& g, int r, int c, const char* psz, UINT mask = GVIF_TEXT,
             COLORREF crBk = CLR_DEFAULT, COLORREF crFg = CLR_DEFAULT) {
    GV_ITEM item;
    item.row = r;
    item.col = c;
    item.mask = mask;
    item.strText = psz;
    item.crBkClr = crBk;
    item.crFgClr = crFg;
    EXPECT_TRUE(g.SetItem(&item)) << r << "," << c;
}

// A table of any size that makes each text from its cell and records which
// rows it was asked for.
class CCountingSource : public CGridSource {
public:
    // Every row number passed to GetCellText, so tests can see which rows a paint or auto-size
    // read.
    std::set<int> askedRows;
    // Texts that replace the "r,c" text for chosen cells.
    std::map<std::pair<int, int>, CString> special;

    CString GetCellText(int nRow, int nCol) override {
        askedRows.insert(nRow);
        auto it = special.find({nRow, nCol});
        return it != special.end() ? it->second : CellName(nRow, nCol);
    }
    // Only cell (7,2) has colours; every other cell gets CLR_DEFAULT for both.
    COLORREF GetCellBkColour(int nRow, int nCol) override {
        return nRow == 7 && nCol == 2 ? RGB(10, 20, 30) : CLR_DEFAULT;
    }
    COLORREF GetCellFgColour(int nRow, int nCol) override {
        return nRow == 7 && nCol == 2 ? RGB(128, 128, 128) : CLR_DEFAULT;
    }
};

class GridTest : public testing::Test {
protected:
    void SetUp() override {
        // Builds frame, outer panel, and a 900x640 placeholder panel at (10,10) with kGridId. The
        // owner attaches to the outer panel, and the frame is shown before the grid subclasses the
        // placeholder. An ASSERT failing here stops the test before its body runs.
        m_pFrame = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(0, 0), wxSize(1000, 760));
        m_pPanel = new wxPanel(m_pFrame, wxID_ANY);
        new wxPanel(m_pPanel, kGridId, wxPoint(10, 10), wxSize(900, 640), wxBORDER_NONE);
        ASSERT_TRUE(m_owner.Attach(m_pPanel));
        m_pFrame->Show();
        ASSERT_TRUE(m_grid.SubclassDlgItem(kGridId, &m_owner));
        Pump();
    }
    void TearDown() override {
        // A top-level window's Destroy is deferred to idle time, so Pump lets the frame and its
        // children go before the next test.
        m_pFrame->Destroy();
        Pump();
    }

    // The wxGrid the control drives.
    wxGrid* Wx() const { return m_grid.GetGridWx(); }

    CCountingSource& MakeSource() {
        // Replaces any earlier source. The fixture owns it through m_pSource, and the returned
        // reference is valid until the next MakeSource or the fixture's end.
        auto* pSource = new CCountingSource;
        m_pSource.reset(pSource);
        return *pSource;
    }

    // The form's grid: a header row and a number column, data elsewhere.
    void Fill(int nRows, int nCols) {
        // Row 0 and column 0 are fixed. Every cell, fixed ones included, gets its "r,c" text, so
        // Fill(4, 3) leaves data cells rows 1 to 3 by columns 1 and 2.
        SetCounts(m_grid, {nRows, nCols, 1, 1});
        for (int r = 0; r < nRows; ++r)
            for (int c = 0; c < nCols; ++c)
                SetCell(m_grid, r, c, CellName(r, c));
        Pump();
    }

    // Screen position of the middle of a data cell (in the main cell
    // window: not fixed).
    wxPoint CellCentreOnScreen(int r, int c) const {
        // Takes the cell's logical centre and shifts it by the scroll position and by the offset
        // of the window that holds the cell. The result is converted to screen coordinates through
        // the main grid window, so it holds only for cells in that window.
        const wxRect rect = Wx()->CellToRect(r, c);
        const wxPoint centre(rect.x + rect.width / 2, rect.y + rect.height / 2);
        wxGridWindow* pCellWindow = Wx()->CellToGridWindow(r, c);
        const wxPoint inWindow = Wx()->CalcGridWindowScrolledPosition(centre, pCellWindow) -
                                 Wx()->GetGridWindowOffset(pCellWindow);
        return Wx()->GetGridWindow()->ClientToScreen(inWindow);
    }
    wxPoint CellCentreInWindow(int r, int c) const {
        // Client coordinates of the main grid window, as the drop target's OnDragOver and
        // OnDropText take them.
        return Wx()->GetGridWindow()->ScreenToClient(CellCentreOnScreen(r, c));
    }

    wxFrame* m_pFrame = nullptr;
    wxPanel* m_pPanel = nullptr;
    // Members are destroyed in reverse order, so m_grid goes first, then the source, then the
    // owner; the grid never outlives either.
    CNotifyRecorder m_owner;
    // The source of a virtual grid: it outlives the grid's window.
    std::unique_ptr<CGridSource> m_pSource;
    CTestGrid m_grid;
};

// ---------------------------------------------------------------------------
// Counts and cells

TEST_F(GridTest, ConstructedEmptyAndAttachedInPlaceOfThePlaceholder) {
    // A control that never subclassed a window reports all four counts as zero.
    CGridCtrl fresh;
    EXPECT_EQ((Counts{0, 0, 0, 0}), CountsOf(fresh));
    ASSERT_NE(nullptr, Wx());
    EXPECT_EQ(kGridId, Wx()->GetId());
    EXPECT_EQ(wxPoint(10, 10), Wx()->GetPosition());
    EXPECT_EQ(wxSize(900, 640), Wx()->GetSize());
    // The wxGrid takes the placeholder's id, position and size, and the panel finds it by that id.
    EXPECT_EQ(static_cast<UINT>(kGridId), m_grid.GetDlgCtrlID());
    EXPECT_EQ(Wx(), m_pPanel->FindWindow(kGridId));
}

TEST_F(GridTest, CountsSetInOrderAndFixedCountsRaiseCounts) {
    // Each case starts from start and then applies set, so the result can depend on both. In
    // "fixed above both", 2x1 becomes 3x2 when 3 fixed rows and 2 fixed columns are set.
    struct Case {
        const char* name;
        Counts start;
        Counts set;
        Counts expected;
    } cases[] = {
        {"plain", {0, 0, 0, 0}, {4, 3, 1, 1}, {4, 3, 1, 1}},
        {"no columns: one header cell", {0, 0, 0, 0}, {1, 0, 1, 1}, {1, 1, 1, 1}},
        {"nothing: one header cell", {5, 5, 1, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}},
        {"fixed above both", {0, 0, 0, 0}, {2, 1, 3, 2}, {3, 2, 3, 2}},
        {"shrinking", {10, 8, 2, 2}, {3, 2, 1, 1}, {3, 2, 1, 1}},
        {"growing", {3, 2, 1, 1}, {34999, 10, 1, 1}, {34999, 10, 1, 1}},
        {"no fixed", {3, 2, 1, 1}, {3, 2, 0, 0}, {3, 2, 0, 0}},
    };
    // All cases run in turn on the one grid; each begins by setting its start counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCounts(m_grid, c.start);
        SetCounts(m_grid, c.set);
        EXPECT_EQ(c.expected, CountsOf(m_grid));
        EXPECT_EQ(c.expected.rows, Wx()->GetNumberRows());
        EXPECT_EQ(c.expected.cols, Wx()->GetNumberCols());
    }
    // Negative counts are refused and leave the last case's {3,2,0,0} untouched.
    EXPECT_FALSE(m_grid.SetRowCount(-1));
    EXPECT_FALSE(m_grid.SetFixedColumnCount(-2));
    EXPECT_EQ((Counts{3, 2, 0, 0}), CountsOf(m_grid));
}

TEST_F(GridTest, RowCountBelowFixedRowsLowersTheFixedCount) {
    // Lowering rows to 1 below 3 fixed rows lowers the fixed rows to 1; the same holds for
    // columns, 2 down to 1.
    SetCounts(m_grid, {5, 5, 3, 2});
    EXPECT_TRUE(m_grid.SetRowCount(1));
    EXPECT_TRUE(m_grid.SetColumnCount(1));
    EXPECT_EQ((Counts{1, 1, 1, 1}), CountsOf(m_grid));
}

TEST_F(GridTest, CellsOutsideTheNewSizeGoAndNewCellsAreEmpty) {
    Fill(4, 4);
    SetCell(m_grid, 2, 2, "x", GVIF_TEXT | GVIF_BKCLR, RGB(1, 2, 3));
    // Shrinking to 3x2 and growing back to 5x5 must not bring old texts back.
    SetCounts(m_grid, {3, 2, 1, 1}); // drops row 3 and columns 2, 3
    SetCounts(m_grid, {5, 5, 1, 1});
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            // Kept cells are those inside both sizes, rows 0-2 and columns 0-1.
            const bool bKept = r < 3 && c < 2;
            EXPECT_EQ(bKept ? CellName(r, c) : CString(), m_grid.GetItemText(r, c))
                << r << "," << c;
            EXPECT_EQ(bKept ? CellName(r, c) : CString(), FromWx(Wx()->GetCellValue(r, c)));
        }
    }
    // (2,2) was dropped, so its colour went with it.
    EXPECT_EQ(CLR_DEFAULT, m_grid.GetItemBkColour(2, 2));
}

TEST_F(GridTest, SetItemAppliesOnlyTheFieldsOfItsMask) {
    // Each mask says which of text, background and foreground must change. The last case adds
    // STATE and PARAM, which must not affect the three fields checked.
    struct Case {
        UINT mask;
        bool text, bk, fg;
    } cases[] = {
        {0, false, false, false},
        {GVIF_TEXT, true, false, false},
        {GVIF_BKCLR, false, true, false},
        {GVIF_FGCLR, false, false, true},
        {GVIF_TEXT | GVIF_BKCLR | GVIF_FGCLR, true, true, true},
        {GVIF_BKCLR | GVIF_FGCLR | GVIF_STATE | GVIF_PARAM, false, true, true},
    };
    SetCounts(m_grid, {3, 3, 1, 1});
    const COLORREF crOldBk = RGB(10, 20, 30), crOldFg = RGB(40, 50, 60);
    const COLORREF crBk = RGB(146, 205, 200), crFg = RGB(255, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // Resets the cell each round so no case sees the previous case's values.
        SetCell(m_grid, 1, 1, "old", GVIF_TEXT | GVIF_BKCLR | GVIF_FGCLR, crOldBk, crOldFg);
        SetCell(m_grid, 1, 1, "テーブル", c.mask, crBk, crFg);
        EXPECT_EQ(c.text ? CString("テーブル") : CString("old"), m_grid.GetItemText(1, 1));
        EXPECT_EQ(c.bk ? crBk : crOldBk, m_grid.GetItemBkColour(1, 1));
        EXPECT_EQ(c.fg ? crFg : crOldFg, m_grid.GetItemFgColour(1, 1));
        // What the grid draws with: red in the low byte of the colour value.
        EXPECT_EQ(c.bk ? wxColour(146, 205, 200) : wxColour(10, 20, 30),
                  Wx()->GetCellBackgroundColour(1, 1));
        // The grid shows the same colours that GetItem reports.
        EXPECT_EQ(c.fg ? wxColour(255, 0, 0) : wxColour(40, 50, 60), Wx()->GetCellTextColour(1, 1));
        // The same text written as UTF-8 escapes, compared against the wxGrid's own value.
        EXPECT_EQ(c.text ? wxString::FromUTF8(u8"\u30c6\u30fc\u30d6\u30eb") : wxString("old"),
                  Wx()->GetCellValue(1, 1));
    }
}

TEST_F(GridTest, CellsOutsideTheGridAreLeftAloneAndReadEmpty) {
    Fill(3, 2);
    // Negative indexes, one past the last row and column of the 3x2 grid, and a cell far outside.
    const std::pair<int, int> outside[] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {100, 100}};
    for (const auto& [r, c] : outside) {
        GV_ITEM item;
        item.row = r;
        item.col = c;
        item.mask = GVIF_TEXT | GVIF_BKCLR;
        item.strText = "x";
        item.crBkClr = RGB(1, 1, 1);
        EXPECT_FALSE(m_grid.SetItem(&item)) << r << "," << c;
        EXPECT_EQ(CString(), m_grid.GetItemText(r, c));
        EXPECT_EQ(CLR_DEFAULT, m_grid.GetItemBkColour(r, c));
    }
    // A null item is refused, and afterwards every cell still holds its "r,c" text.
    EXPECT_FALSE(m_grid.SetItem(nullptr));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(CellName(r, c), m_grid.GetItemText(r, c));
}

TEST_F(GridTest, DataCellsWithoutColourTakeTheDefaultCellsBackground) {
    Fill(4, 3);
    // Sets the background of the default cell got with both arguments FALSE; the checks show it
    // used for data cells only.
    m_grid.GetDefaultCell(FALSE, FALSE)->SetBackClr(RGB(255, 255, 224));
    // The mask holds only GVIF_BKCLR, so "own" is not written; the cell's own colour takes
    // precedence over the default.
    SetCell(m_grid, 2, 2, "own", GVIF_BKCLR, RGB(175, 214, 221));
    // A header cell with explicit colours shows them even though it is fixed.
    SetCell(m_grid, 0, 1, "head", GVIF_BKCLR | GVIF_FGCLR, RGB(221, 214, 175), RGB(255, 0, 0));
    Pump();
    EXPECT_EQ(RGB(255, 255, 224), m_grid.GetDefaultCell(FALSE, FALSE)->GetBackClr());
    EXPECT_EQ(wxColour(255, 255, 224), Wx()->GetCellBackgroundColour(1, 1));
    EXPECT_EQ(wxColour(255, 255, 224), Wx()->GetCellBackgroundColour(3, 1));
    // Cells drawn with the default colour still report CLR_DEFAULT as their own.
    EXPECT_EQ(CLR_DEFAULT, m_grid.GetItemBkColour(1, 1)); // no colour of its own
    EXPECT_EQ(wxColour(175, 214, 221), Wx()->GetCellBackgroundColour(2, 2));
    EXPECT_EQ(wxColour(221, 214, 175), Wx()->GetCellBackgroundColour(0, 1));
    EXPECT_EQ(wxColour(255, 0, 0), Wx()->GetCellTextColour(0, 1));
    // Fixed cells without colours keep the header colour, not the data default.
    EXPECT_EQ(Wx()->GetLabelBackgroundColour(), Wx()->GetCellBackgroundColour(2, 0));
    EXPECT_NE(wxColour(255, 255, 224), Wx()->GetCellBackgroundColour(0, 0));
}

// ---------------------------------------------------------------------------
// Editing

TEST_F(GridTest, NotEditableRefusesInPlaceEditingCutPasteAndDrop) {
    Fill(4, 3);
    // Drag and drop is turned on so the drop target exists for the checks below.
    m_grid.EnableDragAndDrop(TRUE);
    m_grid.SetEditable(FALSE);
    EXPECT_FALSE(m_grid.IsEditable());
    Wx()->SetGridCursor(2, 1);
    Wx()->EnableCellEditControl();
    // With editing off, the edit control cannot be enabled, and no GVN_BEGINLABELEDIT is sent.
    EXPECT_FALSE(Wx()->IsCellEditControlEnabled());
    EXPECT_EQ(0, m_owner.Count(GVN_BEGINLABELEDIT));

    // Typing into the cell does not start an editor either.
    wxUIActionSimulator sim;
    // The grid window needs focus for the simulated key to reach the cursor cell (2,1).
    Wx()->GetGridWindow()->SetFocus();
    Pump();
    sim.Char('z');
    Pump();
    EXPECT_FALSE(Wx()->IsCellEditControlShown());
    EXPECT_EQ(CellName(2, 1), m_grid.GetItemText(2, 1));

    // Copy, paste and cut all run while editing is off; afterwards every cell must still hold its
    // "r,c" text.
    m_grid.OnEditCopy();
    Wx()->SetGridCursor(3, 2);
    m_grid.OnEditPaste();
    m_grid.OnEditCut();
    EXPECT_FALSE(m_grid.PasteText(3, 2, "pasted"));

    // EnableDragAndDrop(TRUE) put this target on the grid window; the cast fails if it is not a
    // text drop target.
    auto* pTarget = dynamic_cast<wxTextDropTarget*>(Wx()->GetGridWindow()->GetDropTarget());
    ASSERT_NE(nullptr, pTarget);
    const wxPoint pt = CellCentreInWindow(1, 1);
    // wxDragNone refuses the drag while it is still over the cell.
    EXPECT_EQ(wxDragNone, pTarget->OnDragOver(pt.x, pt.y, wxDragCopy));
    EXPECT_FALSE(pTarget->OnDropText(pt.x, pt.y, "dropped"));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(CellName(r, c), m_grid.GetItemText(r, c));

    // Editable again: the same actions change the cells.
    m_grid.SetEditable(TRUE);
    // The same target object now accepts, so editability is checked on each call, not when the
    // target is installed.
    EXPECT_EQ(wxDragCopy, pTarget->OnDragOver(pt.x, pt.y, wxDragCopy));
    EXPECT_TRUE(pTarget->OnDropText(pt.x, pt.y, "dropped"));
    EXPECT_EQ(CString("dropped"), m_grid.GetItemText(1, 1));
    Wx()->SetGridCursor(2, 1);
    Wx()->EnableCellEditControl();
    EXPECT_TRUE(Wx()->IsCellEditControlEnabled());
    // Closes the editor opened just above.
    Wx()->DisableCellEditControl();
}

TEST_F(GridTest, CopyCutAndPasteMoveCellTextsThroughTheClipboard) {
    Fill(4, 4);
    Wx()->SelectBlock(1, 1, 2, 2);
    Wx()->SetGridCursor(1, 1);
    // The block is selected again after the cursor moves, so it is in place when the text is read.
    Wx()->SelectBlock(1, 1, 2, 2);
    // Tabs separate columns and a newline separates rows, with no trailing newline.
    EXPECT_EQ(wxString("1,1\t1,2\n2,1\t2,2"), m_grid.GetSelectionText());
    m_grid.OnEditCut();
    EXPECT_EQ(CString(), m_grid.GetItemText(1, 1));
    EXPECT_EQ(CString(), m_grid.GetItemText(2, 2));
    Wx()->ClearSelection();
    Wx()->SetGridCursor(2, 2);
    // Pasting at the cursor puts the block's top-left at (2,2), so the 2x2 block fills rows 2-3
    // and columns 2-3.
    m_grid.OnEditPaste();
    EXPECT_EQ(CString("1,1"), m_grid.GetItemText(2, 2));
    EXPECT_EQ(CString("1,2"), m_grid.GetItemText(2, 3));
    EXPECT_EQ(CString("2,1"), m_grid.GetItemText(3, 2));
    EXPECT_EQ(CString("2,2"), m_grid.GetItemText(3, 3));
    // Fixed cells are never written: pasting into a header is refused and
    // a block running over the edge is cut off.
    EXPECT_FALSE(m_grid.PasteText(0, 1, "x"));
    // In a 4x4 grid, "b" would fall in column 4 and "c" in row 4, both outside. Only "a" is
    // written, yet the call still returns true.
    EXPECT_TRUE(m_grid.PasteText(3, 3, "a\tb\nc"));
    EXPECT_EQ(CString("a"), m_grid.GetItemText(3, 3));
    // The refused paste at (0,1) left the header row alone.
    EXPECT_EQ(CString("0,3"), m_grid.GetItemText(0, 3));
}

TEST_F(GridTest, DropTargetFillsCellsFromTheOneUnderTheMouse) {
    Fill(5, 4);
    m_grid.EnableDragAndDrop(TRUE);
    auto* pTarget = dynamic_cast<wxTextDropTarget*>(Wx()->GetGridWindow()->GetDropTarget());
    ASSERT_NE(nullptr, pTarget);
    // The drop lands on the cell under the point, (2,1), and fills right and down from there.
    const wxPoint pt = CellCentreInWindow(2, 1);
    // "\r\n" splits rows just like "\n", and the trailing newline adds no empty row, so row 4
    // keeps its text.
    EXPECT_TRUE(pTarget->OnDropText(pt.x, pt.y, wxString::FromUTF8(u8"\u540d\u524d\tb\r\nc\td\n")));
    EXPECT_EQ(CString("名前"), m_grid.GetItemText(2, 1));
    EXPECT_EQ(CString("b"), m_grid.GetItemText(2, 2));
    EXPECT_EQ(CString("c"), m_grid.GetItemText(3, 1));
    EXPECT_EQ(CString("d"), m_grid.GetItemText(3, 2));
    EXPECT_EQ(CellName(4, 1), m_grid.GetItemText(4, 1));

    m_grid.EnableDragAndDrop(FALSE);
    // Turning drag and drop off removes the target from the grid window.
    EXPECT_EQ(nullptr, Wx()->GetGridWindow()->GetDropTarget());
}

// ---------------------------------------------------------------------------
// Notifications

TEST_F(GridTest, MouseClickSendsSelectionAndClickWithTheCell) {
    Fill(6, 4);
    // Cleared so that records[0] and records[1] below refer to this click only.
    m_owner.records.clear();
    wxUIActionSimulator sim;
    // The pointer is moved and the events pumped before the press, so the press lands on cell
    // (3,2).
    sim.MouseMove(CellCentreOnScreen(3, 2));
    Pump();
    sim.MouseClick();
    // Simulated input arrives through the event queue, so the test polls instead of checking at
    // once.
    ASSERT_TRUE(WaitFor([&] { return m_owner.Count(NM_CLICK) > 0; }));
    const auto* pClick = m_owner.Last(NM_CLICK);
    EXPECT_EQ(3, pClick->row);
    EXPECT_EQ(2, pClick->col);
    EXPECT_EQ(static_cast<UINT_PTR>(kGridId), pClick->idFrom);
    ASSERT_NE(nullptr, m_owner.Last(GVN_SELCHANGING));
    ASSERT_NE(nullptr, m_owner.Last(GVN_SELCHANGED));
    EXPECT_EQ(3, m_owner.Last(GVN_SELCHANGED)->row);
    EXPECT_EQ(2, m_owner.Last(GVN_SELCHANGED)->col);
    // Order: selection about to change, changed, then the release.
    ASSERT_GE(m_owner.records.size(), 3u);
    EXPECT_EQ(GVN_SELCHANGING, m_owner.records[0].code);
    EXPECT_EQ(GVN_SELCHANGED, m_owner.records[1].code);
    EXPECT_EQ(NM_CLICK, m_owner.records.back().code);

    m_owner.records.clear();
    sim.MouseMove(CellCentreOnScreen(4, 3));
    Pump();
    // A double-click on another cell reports that cell with NM_DBLCLK.
    sim.MouseDblClick();
    ASSERT_TRUE(WaitFor([&] { return m_owner.Count(NM_DBLCLK) > 0; }));
    EXPECT_EQ(4, m_owner.Last(NM_DBLCLK)->row);
    EXPECT_EQ(3, m_owner.Last(NM_DBLCLK)->col);
}

TEST_F(GridTest, OwnOperationsSendNoNotifications) {
    Fill(6, 4);
    // AutoSize and count changes, including shrinking the grid to its header, must send none of
    // the mapped codes.
    m_grid.AutoSize();
    SetCounts(m_grid, {2, 2, 1, 1});
    SetCounts(m_grid, {0, 0, 1, 1});
    Pump();
    EXPECT_TRUE(m_owner.records.empty());
}

TEST_F(GridTest, BeginLabelEditWithNegativeResultKeepsTheEditorClosed) {
    Fill(4, 3);
    Wx()->SetGridCursor(2, 1);
    m_owner.records.clear();
    // -1 refuses the edit. The notification is still sent, carrying the cursor cell.
    m_owner.results[GVN_BEGINLABELEDIT] = -1;
    Wx()->EnableCellEditControl();
    EXPECT_FALSE(Wx()->IsCellEditControlShown());
    ASSERT_NE(nullptr, m_owner.Last(GVN_BEGINLABELEDIT));
    EXPECT_EQ(2, m_owner.Last(GVN_BEGINLABELEDIT)->row);
    EXPECT_EQ(1, m_owner.Last(GVN_BEGINLABELEDIT)->col);

    // With 0 the editor opens; the count of 2 shows one GVN_BEGINLABELEDIT per attempt.
    m_owner.results[GVN_BEGINLABELEDIT] = 0;
    Wx()->EnableCellEditControl();
    EXPECT_TRUE(Wx()->IsCellEditControlShown());
    EXPECT_EQ(2, m_owner.Count(GVN_BEGINLABELEDIT));
    Wx()->DisableCellEditControl();
}

TEST_F(GridTest, FixedCellsAreNotEditedInPlace) {
    Fill(4, 3);
    // The corner cell, a header cell and a number-column cell.
    const std::pair<int, int> fixed[] = {{0, 0}, {0, 2}, {3, 0}};
    for (const auto& [r, c] : fixed) {
        Wx()->SetGridCursor(r, c);
        EXPECT_TRUE(Wx()->IsReadOnly(r, c));
        // Fixed cells are read-only in the wxGrid, so the edit control cannot be enabled on them.
        EXPECT_FALSE(Wx()->CanEnableCellControl());
    }
    // Typing on a fixed cell opens no editor.
    wxUIActionSimulator sim;
    // The cursor is still on (3,0) from the last loop round.
    Wx()->GetGridWindow()->SetFocus();
    Pump();
    sim.Char('z');
    Pump();
    EXPECT_FALSE(Wx()->IsCellEditControlShown());
    EXPECT_EQ(CellName(3, 0), m_grid.GetItemText(3, 0));
    EXPECT_EQ(0, m_owner.Count(GVN_BEGINLABELEDIT));
    // A data cell can be edited.
    Wx()->SetGridCursor(3, 2);
    EXPECT_TRUE(Wx()->CanEnableCellControl());
}

TEST_F(GridTest, EndLabelEditKeepsOrRestoresTheText) {
    struct Case {
        LRESULT result;
        // 0 keeps the typed text; -1 puts the old text back.
        bool kept;
    } cases[] = {{0, true}, {-1, false}};
    Fill(4, 3);
    SetCell(m_grid, 2, 1, "名前"); // the old text
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        m_owner.records.clear();
        m_owner.results[GVN_ENDLABELEDIT] = c.result;
        Wx()->SetGridCursor(2, 1);
        Wx()->EnableCellEditControl();
        ASSERT_TRUE(Wx()->IsCellEditControlShown());
        // GetCellEditor hands back a reference the caller must release, hence DecRef. The control
        // stays owned by the grid, so pText remains usable.
        wxGridCellEditor* pEditor = Wx()->GetCellEditor(2, 1);
        auto* pText = dynamic_cast<wxTextCtrl*>(pEditor->GetControl());
        pEditor->DecRef();
        ASSERT_NE(nullptr, pText);
        // Writes the editor's text directly instead of typing it.
        pText->SetValue(wxString::FromUTF8(u8"\u65b0\u3057\u3044"));
        // Closing the editor commits the text and sends GVN_ENDLABELEDIT with the cell.
        Wx()->DisableCellEditControl();
        ASSERT_NE(nullptr, m_owner.Last(GVN_ENDLABELEDIT));
        EXPECT_EQ(2, m_owner.Last(GVN_ENDLABELEDIT)->row);
        EXPECT_EQ(1, m_owner.Last(GVN_ENDLABELEDIT)->col);
        EXPECT_EQ(c.kept ? CString("新しい") : CString("名前"), m_grid.GetItemText(2, 1));
        // Restores the old text so the next case starts from the same cell.
        SetCell(m_grid, 2, 1, "名前");
    }
}

TEST_F(GridTest, DraggingACellSendsBeginDragAndDragsItsText) {
    Fill(5, 4);
    // Without this, pressing and moving over a cell starts no drag.
    m_grid.EnableDragAndDrop(TRUE);
    SetCell(m_grid, 2, 2, "テーブル");
    m_owner.records.clear();
    wxUIActionSimulator sim;
    const wxPoint start = CellCentreOnScreen(2, 2);
    sim.MouseMove(start);
    Pump();
    sim.MouseDown();
    Pump();
    // Six steps of (5,3) pixels end 30 by 18 pixels from the start. The pump after each step lets
    // the grid see every move while the button is held.
    for (int i = 1; i <= 6; ++i) {
        sim.MouseMove(start + wxPoint(5 * i, 3 * i));
        Pump();
    }
    sim.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return m_owner.Count(GVN_BEGINDRAG) > 0; }));
    EXPECT_EQ(2, m_owner.Last(GVN_BEGINDRAG)->row);
    EXPECT_EQ(2, m_owner.Last(GVN_BEGINDRAG)->col);
    // Exactly one drag, carrying the pressed cell's text.
    ASSERT_EQ(1u, m_grid.drags.size());
    EXPECT_EQ(wxString::FromUTF8(u8"\u30c6\u30fc\u30d6\u30eb"), m_grid.drags[0]);
    // The drag reported a copy, so the source cell keeps its text.
    EXPECT_EQ(CString("テーブル"), m_grid.GetItemText(2, 2));
}

// ---------------------------------------------------------------------------
// Auto-size

// Texts of all kinds: ASCII with kerning pairs, Japanese (full and half
// width), blanks between Japanese words, tabs, several lines, empty cells.
std::vector<CString> SampleTexts() {
    // Widths and heights depend on kerning, character width, tabs, line breaks and empty text,
    // which these samples cover.
    return {
        "0 No",
        "1 名前",
        "AVATAR To WAVY", //
        "テーブル",
        "ﾃｰﾌﾞﾙ",
        "東京都 港区 1-2", // a blank between Japanese words
        "a\tb",
        "two\nlines",
        "",
        "12345",
        "iiiiiiiiiiiiiiiiiiii",
        "WWWW",
    };
}

TEST_F(GridTest, AutoSizeFitsEveryTextAsTheDeviceContextMeasuresIt) {
    const std::vector<CString> texts = SampleTexts();
    // With 12 texts, cell (r,c) gets texts[(r+c)%12], so each of the 4 columns holds all 12 texts,
    // shifted by one row per column.
    const int nRows = static_cast<int>(texts.size());
    SetCounts(m_grid, {nRows, 4, 1, 1});
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < 4; ++c)
            SetCell(m_grid, r, c, texts[static_cast<size_t>((r + c) % nRows)]);
    m_grid.AutoSize(GVS_BOTH);

    // Measures with the default cell font on the grid window's DC. Width must be at least the
    // extent plus 10, and height at least the extent's height.
    wxClientDC dc(Wx()->GetGridWindow());
    dc.SetFont(Wx()->GetDefaultCellFont());
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < nRows; ++r) {
            const wxSize extent = dc.GetMultiLineTextExtent(ToWx(m_grid.GetItemText(r, c)));
            EXPECT_GE(m_grid.GetColumnWidth(c), extent.x + 10) << r << "," << c;
            EXPECT_GE(m_grid.GetRowHeight(r), extent.y) << r << "," << c;
        }
    }
}

TEST_F(GridTest, AutoSizeGivesWxGridsOwnWidthsAndHeights) {
    // The same cells in a second grid that wxGrid sizes itself.
    new wxPanel(m_pPanel, 998, wxPoint(10, 660), wxSize(900, 60), wxBORDER_NONE);
    CGridCtrl reference;
    ASSERT_TRUE(reference.SubclassDlgItem(998, &m_owner));

    std::vector<CString> texts = SampleTexts();
    // The fixed seed makes the 300 extra texts identical on every run. Each is 0 to 15 pieces
    // picked from the list.
    std::mt19937 rng(3);
    const char* pieces[] = {"A",  "V",  "T", "o", " ",  "1", "W", "i", "名",
                            "前", "テ", "ｱ", "ﾞ", "ー", ",", "-", "y", "."};
    for (int i = 0; i < 300; ++i) {
        CString s;
        const int n = static_cast<int>(rng() % 16);
        for (int k = 0; k < n; ++k)
            s += pieces[rng() % (sizeof(pieces) / sizeof(pieces[0]))];
        texts.push_back(s);
    }
    const int nRows = static_cast<int>(texts.size());
    // Both grids receive exactly the same counts and cells.
    for (CGridCtrl* pGrid : {static_cast<CGridCtrl*>(&m_grid), &reference}) {
        SetCounts(*pGrid, {nRows, 5, 1, 1});
        for (int r = 0; r < nRows; ++r)
            for (int c = 0; c < 5; ++c) {
                // The step of 7 rows spreads the texts so neighbouring rows hold different ones.
                CString s = texts[static_cast<size_t>((r * 7 + c) % nRows)];
                if (c == 3) // many texts of one shape, Japanese and ASCII mixed
                    s.Format("memo %d %s", r, r % 2 ? "名前" : "ｹﾝ");
                // Column 4 stays empty in every row.
                SetCell(*pGrid, r, c, c == 4 ? CString() : s);
            }
    }
    m_grid.AutoSize();
    // wxGrid sizes the reference by itself, without making the sizes minimums. Every column width
    // and row height of m_grid must match it exactly.
    reference.GetGridWx()->AutoSizeColumns(false);
    reference.GetGridWx()->AutoSizeRows(false);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(reference.GetColumnWidth(c), m_grid.GetColumnWidth(c)) << "column " << c;
    for (int r = 0; r < nRows; ++r)
        EXPECT_EQ(reference.GetRowHeight(r), m_grid.GetRowHeight(r)) << "row " << r;
}

TEST_F(GridTest, AutoSizeStyleChoosesHeaderOrDataRows) {
    struct Case {
        // The style decides which rows count for the width: header only gives "head", while data
        // or both give the long data text.
        int style;
        const char* widest;
    } cases[] = {
        {GVS_HEADER, "head"},
        {GVS_DATA, "a much longer data text"},
        {GVS_BOTH, "a much longer data text"},
    };
    SetCounts(m_grid, {3, 2, 1, 1});
    SetCell(m_grid, 0, 1, "head");
    SetCell(m_grid, 1, 1, "a much longer data text");
    SetCell(m_grid, 2, 1, "short");
    wxClientDC dc(Wx()->GetGridWindow());
    dc.SetFont(Wx()->GetDefaultCellFont());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        m_grid.SetAutoSizeStyle(c.style);
        EXPECT_EQ(c.style, m_grid.GetAutoSizeStyle());
        // Called without an argument, AutoSize uses the style stored just before.
        m_grid.AutoSize(); // the style set before
        // The width is exactly the widest counted text's extent plus 10.
        EXPECT_EQ(dc.GetTextExtent(c.widest).x + 10, m_grid.GetColumnWidth(1));
    }
}

// ---------------------------------------------------------------------------
// Virtual mode

// Paints the grid and waits until the paint has run.
void Paint(wxGrid* pGrid) {
    bool bPainted = false;
    // Skip lets the grid's own painting still run. WaitFor's result is ignored, so a paint that
    // never comes shows up only in the checks after the call.
    auto onPaint = [&](wxPaintEvent& event) {
        bPainted = true;
        event.Skip();
    };
    pGrid->GetGridWindow()->Bind(wxEVT_PAINT, onPaint);
    pGrid->ForceRefresh();
    WaitFor([&] { return bPainted; });
    pGrid->GetGridWindow()->Unbind(wxEVT_PAINT, onPaint);
}

TEST_F(GridTest, VirtualGridOfTenMillionRowsAsksOnlyForTheRowsItShows) {
    CCountingSource& source = MakeSource();
    // The source is set before the counts, so the grid never holds ten million cells of its own.
    m_grid.SetSource(&source);
    // Rows 0 to 10,000,000 and 200 columns.
    SetCounts(m_grid, {10000001, 200, 1, 1});
    EXPECT_EQ(10000001, Wx()->GetNumberRows());
    EXPECT_EQ(200, Wx()->GetNumberCols());
    Paint(Wx());
    ASSERT_FALSE(source.askedRows.empty());
    // A 640-pixel window shows a few dozen rows.
    EXPECT_LT(*source.askedRows.rbegin(), 60);
    EXPECT_LT(source.askedRows.size(), 60u);
    // The first row shown below the fixed header is row 1.
    EXPECT_EQ(1, m_grid.GetTopRow());

    source.askedRows.clear();
    m_grid.EnsureVisible(9999999, 3);
    Paint(Wx());
    EXPECT_EQ(1u, source.askedRows.count(9999999));
    EXPECT_EQ(1u, source.askedRows.count(0)); // the header row stays in view
    // upper_bound(0) is the lowest row read after the header. Being above 9,999,900 means no rows
    // between the header and the visible block were read.
    EXPECT_GT(*source.askedRows.upper_bound(0), 9999900);
    EXPECT_GT(m_grid.GetTopRow(), 9999900);
    EXPECT_EQ(CString("9999999,3"), m_grid.GetItemText(9999999, 3));
    EXPECT_EQ("9999999,3", Wx()->GetCellValue(9999999, 3));
    // Row 10,000,001 is one past the last row, 10,000,000, so it reads empty.
    EXPECT_EQ(CString(), m_grid.GetItemText(10000001, 3)); // outside
}

TEST_F(GridTest, VirtualGridTakesColoursFromItsSourceAndKeepsTypedTexts) {
    CCountingSource& source = MakeSource();
    SetCounts(m_grid, {20, 5, 1, 1});
    // A text and colour stored before the source is set; once the source is set, neither shows
    // through.
    SetCell(m_grid, 3, 3, "stored", GVIF_TEXT | GVIF_BKCLR, RGB(1, 2, 3));
    m_grid.SetSource(&source);
    EXPECT_EQ(&source, m_grid.GetSource());
    EXPECT_EQ(CString("3,3"), m_grid.GetItemText(3, 3));
    EXPECT_EQ(CLR_DEFAULT, m_grid.GetItemBkColour(3, 3));
    // The source's colours for (7,2) reach both GetItemBkColour and the wxGrid.
    EXPECT_EQ(RGB(10, 20, 30), m_grid.GetItemBkColour(7, 2));
    EXPECT_EQ(wxColour(10, 20, 30), Wx()->GetCellBackgroundColour(7, 2));
    EXPECT_EQ(wxColour(128, 128, 128), Wx()->GetCellTextColour(7, 2));

    // Text set or typed into a cell stays in the grid, not in the source.
    EXPECT_TRUE(m_grid.SetItemText(4, 1, "typed"));
    EXPECT_EQ(CString("typed"), m_grid.GetItemText(4, 1));
    EXPECT_EQ(CString("4,1"), source.GetCellText(4, 1));
    // Shrinking to 4 rows drops row 4 with its typed text, so growing back reads the source again.
    SetCounts(m_grid, {4, 5, 1, 1}); // the typed cell goes with its row
    SetCounts(m_grid, {20, 5, 1, 1});
    EXPECT_EQ(CString("4,1"), m_grid.GetItemText(4, 1));

    // Back to cells of its own: all empty.
    m_grid.SetSource(nullptr);
    EXPECT_EQ(CString(), m_grid.GetItemText(3, 3));
    SetCell(m_grid, 3, 3, "own");
    EXPECT_EQ(CString("own"), m_grid.GetItemText(3, 3));
}

TEST_F(GridTest, VirtualAutoSizeFitsTheHeaderAndTheRowsInView) {
    CCountingSource& source = MakeSource();
    // Row 5000's text is the widest and row 5001's has two lines; both lie far below the first
    // window of rows.
    source.special[{0, 1}] = "header";
    source.special[{3, 1}] = "a longer text in view";
    source.special[{5000, 1}] = "the widest text of all, far below the window";
    source.special[{5001, 1}] = "tall\ntext";
    m_grid.SetSource(&source);
    // The source is set before the million rows, so the grid asks it for cells.
    SetCounts(m_grid, {1000000, 3, 1, 1});
    wxClientDC dc(Wx()->GetGridWindow());
    dc.SetFont(Wx()->GetDefaultCellFont());
    // Cleared so that only the rows AutoSize reads are counted.
    source.askedRows.clear();
    m_grid.AutoSize(GVS_BOTH);
    // Only the header and the rows in view are measured, so row 5000's wider text does not count
    // yet.
    EXPECT_EQ(dc.GetTextExtent("a longer text in view").x + 10, m_grid.GetColumnWidth(1));
    EXPECT_LT(*source.askedRows.rbegin(), 60);
    // Every row gets one height, so row 5000 matches row 1.
    const int nOneLine = m_grid.GetRowHeight(5000);
    EXPECT_EQ(m_grid.GetRowHeight(1), nOneLine);

    // Scrolling to row 5000 brings rows 5000 and 5001 into view. The width then grows to the
    // widest text, and every row's height grows to fit the two-line text.
    m_grid.EnsureVisible(5000, 1);
    Pump();
    m_grid.AutoSize(GVS_BOTH);
    EXPECT_EQ(dc.GetTextExtent("the widest text of all, far below the window").x + 10,
              m_grid.GetColumnWidth(1));
    // One height for every row: that of the tallest text in view.
    EXPECT_EQ(dc.GetMultiLineTextExtent("tall\ntext").y + 6, m_grid.GetRowHeight(999999));
    // The new height is greater than the one-line height from before.
    EXPECT_GT(m_grid.GetRowHeight(1), nOneLine);
}

} // namespace
