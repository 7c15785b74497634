/*
 * Wraps a wxGrid in an MFC-style grid control: texts, colours and fixed counts live in a
 * CGridTable the control owns, and the wx grid draws and edits them through that table and an
 * attribute provider built on the default cells. Create or SubclassDlgItem makes the wx window
 * through AttachGrid; counts and texts can be set with or without a window. Changes the grid must
 * show go through ApplyFixed and ScheduleRefresh, which merge redraws into one deferred Refresh.
 * User actions become notify messages to the parent, and clipboard and drag and drop carry
 * tab-separated text.
 */
#include "platform/grid/CGridCtrl.h"

#include "platform/grid/CGridAttrProvider.h"
#include "platform/grid/CGridDropTarget.h"
#include "platform/grid/CGridTable.h"
#include "platform/grid/CGridTextMeasure.h"
#include "platform/grid/CGridWnd.h"
#include "platform/mfc/WxText.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dnd.h>
#include <wx/tokenzr.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {
// Space left around the text by the auto-size, as wxGrid leaves it.
constexpr int kColumnMargin = 10;
constexpr int kRowMargin = 6;
// Texts measured exactly per column before the estimate is taken as is.
constexpr int kMaxExactPerColumn = 400;

// Lines of tab-separated fields; a final line break ends the last line.
std::vector<std::vector<wxString>> SplitCells(const wxString& text) {
    std::vector<std::vector<wxString>> rows;
    wxString body = text;
    // Windows and classic Mac line ends both become \n first, so "a\r\nb" and "a\rb" give the same
    // two lines.
    body.Replace("\r\n", "\n");
    body.Replace("\r", "\n");
    // Only one trailing break is dropped: "a\n" is one line, while "a\n\n" still yields a second,
    // empty line.
    if (body.EndsWith("\n"))
        body.RemoveLast();
    // Empty text, or text that was only a line break, yields no rows, so pasting it changes
    // nothing.
    if (body.empty())
        return rows;
    // An escape of '\0' turns escaping off, so backslashes stay inside the fields.
    for (const wxString& line : wxSplit(body, '\n', '\0')) {
        const wxArrayString fields = wxSplit(line, '\t', '\0');
        rows.emplace_back(fields.begin(), fields.end());
    }
    return rows;
}

bool SetClipboardText(const wxString& text) {
    // Returns false when the clipboard can't be opened or the data isn't taken; once opened, the
    // clipboard is always closed again.
    if (!wxTheClipboard->Open())
        return false;
    const bool bOk = wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    return bOk;
}

bool GetClipboardText(wxString* pText) {
    if (!wxTheClipboard->Open())
        return false;
    wxTextDataObject data;
    // Only Unicode text is read, and *pText is set only when reading succeeded.
    const bool bOk = wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data);
    wxTheClipboard->Close();
    if (bOk)
        *pText = data.GetText();
    return bOk;
}
} // namespace

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols)
    : m_pTable(std::make_unique<CGridTable>()), m_pMeasure(std::make_unique<CGridTextMeasure>()) {
    // The table gets the provider, which reads the default cells through m_defaultCells; each
    // default cell then calls OnDefaultCellChanged with this control whenever a colour changes.
    m_pAttrs = new CGridAttrProvider(m_pTable.get(), m_defaultCells);
    m_pTable->SetAttrProvider(m_pAttrs);
    for (auto& row : m_defaultCells)
        for (auto& cell : row)
            cell.SetChangeHandler(&CGridCtrl::OnDefaultCellChanged, this);
    // No window exists yet, so these only size the table and record the fixed counts; fixed counts
    // larger than the sizes grow the table.
    SetRowCount(nRows);
    SetColumnCount(nCols);
    SetFixedRowCount(nFixedRows);
    SetFixedColumnCount(nFixedCols);
}

CGridCtrl::~CGridCtrl() {
    // The wx grid draws from the table and the default cells: it must not
    // outlive them.
    if (m_pWx)
        DestroyWindow();
}

BOOL CGridCtrl::SubclassDlgItem(UINT nID, CWnd* pParent) {
    // Fails when a grid is already attached, the parent has no wx window, or no child with this ID
    // exists; the grid then takes the old child's place, size and font.
    if (m_pWx || !pParent || !pParent->GetWx())
        return FALSE;
    wxWindow* pOld = pParent->GetDlgItemWx(static_cast<int>(nID));
    if (!pOld)
        return FALSE;
    return AttachGrid(pOld, pOld->GetParent(), nID, pOld->GetPosition(), pOld->GetSize());
}

BOOL CGridCtrl::Create(const CRect& rect, CWnd* pParentWnd, UINT nID, DWORD) {
    // The style argument is ignored; the grid is placed at rect in the parent's wx window and uses
    // the parent's font.
    if (m_pWx || !pParentWnd || !pParentWnd->GetWx())
        return FALSE;
    return AttachGrid(nullptr, pParentWnd->GetWx(), nID, wxPoint(rect.left, rect.top),
                      wxSize(rect.Width(), rect.Height()));
}

BOOL CGridCtrl::AttachGrid(wxWindow* pOld, wxWindow* pParentWx, UINT nID, const wxPoint& pos,
                           const wxSize& size) {
    auto* pGrid = new CGridWnd(pParentWx, CtrlIdToWx(static_cast<int>(nID)), pos, size);
    const wxFont font = pOld ? pOld->GetFont() : pParentWx->GetFont();
    if (font.IsOk())
        pGrid->SetDefaultCellFont(font);
    // The table is not handed over (false): the control's unique_ptr keeps it. Cell selection mode
    // allows blocks of cells to be selected.
    pGrid->SetTable(m_pTable.get(), false, wxGrid::wxGridSelectCells);
    // Labels are hidden; headers are the table's fixed rows and columns, drawn as ordinary cells.
    pGrid->SetRowLabelSize(0);
    pGrid->SetColLabelSize(0);
    pGrid->EnableDragGridSize(true);
    pGrid->EnableEditing(m_bEditable != FALSE);
    pGrid->EnableDragCell(m_bAllowDragAndDrop != FALSE);
    // Fixed cells take the label colours the grid would have used, unless the cell or its default
    // cell sets its own.
    m_pAttrs->SetFixedColours(pGrid->GetLabelBackgroundColour(), pGrid->GetLabelTextColour());

    const BOOL bOk = pOld ? ReplaceDlgItem(pOld, pGrid) : Attach(pGrid);
    // On failure the new grid goes away and the table is detached from it, as SetTable made the
    // grid its view.
    if (!bOk) {
        pGrid->Destroy();
        m_pTable->SetView(nullptr);
        return FALSE;
    }
    BindGrid();
    ApplyFixed();
    return TRUE;
}

wxGrid* CGridCtrl::GetGridWx() const {
    // AttachGrid only attaches a CGridWnd, so the cast back holds; null when no window is
    // attached.
    return static_cast<CGridWnd*>(m_pWx);
}

void CGridCtrl::PostNcDestroy() {
    // The wx grid has gone; the cells stay with the control.
    m_pTable->SetView(nullptr);
    // Reset so a later window starts with no queued refresh recorded and no press waiting to
    // become a click.
    m_bRefreshPending = false;
    m_bPressed = false;
    CWnd::PostNcDestroy();
}

void CGridCtrl::BindGrid() {
    // Left-button releases are bound per cell window in RebindCellWindows instead, as those
    // windows receive them.
    wxGrid* pGrid = GetGridWx();
    pGrid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &CGridCtrl::OnCellLeftClick, this);
    pGrid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &CGridCtrl::OnCellLeftDClick, this);
    pGrid->Bind(wxEVT_GRID_SELECT_CELL, &CGridCtrl::OnSelectCell, this);
    pGrid->Bind(wxEVT_GRID_EDITOR_SHOWN, &CGridCtrl::OnEditorShown, this);
    pGrid->Bind(wxEVT_GRID_CELL_CHANGED, &CGridCtrl::OnCellChanged, this);
    pGrid->Bind(wxEVT_GRID_CELL_BEGIN_DRAG, &CGridCtrl::OnBeginDrag, this);
    pGrid->Bind(wxEVT_KEY_DOWN, &CGridCtrl::OnKeyDown, this);
}

// The cell windows (main part and the frozen parts) come and go with the
// fixed counts: bind the button release and the drop target to the current
// ones.
void CGridCtrl::RebindCellWindows() {
    wxGrid* pGrid = GetGridWx();
    if (!pGrid)
        return;
    wxWindow* windows[] = {pGrid->GetGridWindow(), pGrid->GetFrozenRowGridWindow(),
                           pGrid->GetFrozenColGridWindow(), pGrid->GetFrozenCornerGridWindow()};
    for (wxWindow* pWin : windows) {
        if (!pWin)
            continue;
        // Unbinding first keeps a single binding on a window that survived from an earlier call.
        pWin->Unbind(wxEVT_LEFT_UP, &CGridCtrl::OnCellLeftUp, this);
        pWin->Bind(wxEVT_LEFT_UP, &CGridCtrl::OnCellLeftUp, this);
        // With drag and drop off, drop targets are removed; otherwise a window gets a new
        // CGridDropTarget only if it lacks one.
        if (!m_bAllowDragAndDrop)
            pWin->SetDropTarget(nullptr);
        else if (!dynamic_cast<CGridDropTarget*>(pWin->GetDropTarget()))
            pWin->SetDropTarget(new CGridDropTarget(this, pWin));
    }
}

void CGridCtrl::OnDefaultCellChanged(void* pThis) {
    // Static to fit the plain function pointer in CGridCellBase; pThis is the control registered
    // in the constructor. Cached attributes are cleared since the provider builds them from the
    // default colours.
    auto* pCtrl = static_cast<CGridCtrl*>(pThis);
    if (auto* pGrid = static_cast<CGridWnd*>(pCtrl->GetGridWx()))
        pGrid->ClearCellAttrCache();
    pCtrl->ScheduleRefresh();
}

void CGridCtrl::ScheduleRefresh() {
    // Many changes in one pass cost one Refresh: the flag stops further queuing until the queued
    // call runs. Without a window nothing is queued, and the call looks the grid up again when it
    // runs.
    wxGrid* pGrid = GetGridWx();
    if (!pGrid || m_bRefreshPending)
        return;
    m_bRefreshPending = true;
    pGrid->CallAfter([this] {
        m_bRefreshPending = false;
        if (wxGrid* pG = GetGridWx())
            pG->Refresh();
    });
}

void CGridCtrl::EnableDragAndDrop(BOOL bAllow) {
    // Before a window exists only the flag is kept; AttachGrid and RebindCellWindows apply it
    // later.
    m_bAllowDragAndDrop = bAllow ? TRUE : FALSE;
    if (wxGrid* pGrid = GetGridWx()) {
        pGrid->EnableDragCell(m_bAllowDragAndDrop != FALSE);
        RebindCellWindows();
    }
}

CGridCellBase* CGridCtrl::GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const {
    // Index 1 picks the fixed side: [0][0] data cells, [1][0] fixed rows, [0][1] fixed columns,
    // [1][1] the fixed corner.
    return &m_defaultCells[bFixedRow ? 1 : 0][bFixedCol ? 1 : 0];
}

void CGridCtrl::SetEditable(BOOL bEditable) {
    m_bEditable = bEditable ? TRUE : FALSE;
    if (wxGrid* pGrid = GetGridWx())
        pGrid->EnableEditing(m_bEditable != FALSE);
}

// ---------------------------------------------------------------------------
// Counts

int CGridCtrl::GetRowCount() const {
    return m_pTable->GetRowCount();
}
int CGridCtrl::GetColumnCount() const {
    return m_pTable->GetColCount();
}
int CGridCtrl::GetFixedRowCount() const {
    return m_pTable->GetFixedRows();
}
int CGridCtrl::GetFixedColumnCount() const {
    return m_pTable->GetFixedCols();
}
BOOL CGridCtrl::IsValid(int nRow, int nCol) const {
    return m_pTable->IsValid(nRow, nCol);
}

BOOL CGridCtrl::SetRowCount(int nRows) {
    // Negative counts are refused; zero is allowed and empties that dimension.
    if (nRows < 0)
        return FALSE;
    ResizeTable(nRows, GetColumnCount());
    return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int nCols) {
    if (nCols < 0)
        return FALSE;
    ResizeTable(GetRowCount(), nCols);
    return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows) {
    if (nFixedRows < 0)
        return FALSE;
    // More fixed rows than rows first grows the table to that many rows, so every fixed row
    // exists.
    if (nFixedRows > GetRowCount())
        ResizeTable(nFixedRows, GetColumnCount());
    m_pTable->SetFixed(nFixedRows, GetFixedColumnCount());
    ApplyFixed();
    return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols) {
    if (nFixedCols < 0)
        return FALSE;
    if (nFixedCols > GetColumnCount())
        ResizeTable(GetRowCount(), nFixedCols);
    m_pTable->SetFixed(GetFixedRowCount(), nFixedCols);
    ApplyFixed();
    return TRUE;
}

void CGridCtrl::ResizeTable(int nRows, int nCols) {
    wxGrid* pGrid = GetGridWx();
    // With a window an unchanged size does nothing; without one the table is always resized, which
    // lets the constructor set the counts.
    if (pGrid && nRows == GetRowCount() && nCols == GetColumnCount())
        return;
    // Raised so cursor moves caused by the resize send no selection notifications; an open editor
    // is closed as its cell may disappear.
    ++m_nQuiet;
    if (pGrid) {
        if (pGrid->IsCellEditControlEnabled())
            pGrid->DisableCellEditControl();
        // wx keeps frozen parts only inside the grid: thaw before cutting
        // into them. (Freezing again costs a look at every row of a frozen
        // column, so a grid that keeps its frozen part stays frozen.)
        const int nFrozenRows = pGrid->GetNumberFrozenRows();
        const int nFrozenCols = pGrid->GetNumberFrozenCols();
        // Example: 2 frozen rows and a resize to 2 rows thaws the grid; a resize from 100 to 50
        // rows keeps it frozen.
        if ((nFrozenRows > 0 || nFrozenCols > 0) && (nRows <= nFrozenRows || nCols <= nFrozenCols))
            pGrid->FreezeTo(0, 0);
    }
    m_pTable->Resize(nRows, nCols);
    // ApplyFixed freezes again to the table's fixed counts when they differ from what wx now
    // holds.
    ApplyFixed();
    --m_nQuiet;
}

void CGridCtrl::ApplyFixed() {
    // Brings wx's frozen rows and columns in line with the table's fixed counts, rebinds the cell
    // windows, and queues a redraw.
    auto* pGrid = static_cast<CGridWnd*>(GetGridWx());
    if (!pGrid)
        return;
    ++m_nQuiet;
    // The provider's attributes depend on whether a cell is fixed, so cached ones are dropped
    // first.
    pGrid->ClearCellAttrCache();
    const int nRows = GetFixedRowCount();
    const int nCols = GetFixedColumnCount();
    if (pGrid->GetNumberFrozenRows() != nRows || pGrid->GetNumberFrozenCols() != nCols) {
        // When the new counts can't be frozen, the grid stays thawed after this.
        if (pGrid->GetNumberFrozenRows() > 0 || pGrid->GetNumberFrozenCols() > 0)
            pGrid->FreezeTo(0, 0);
        // wx cannot freeze every row or column, nor more than fits into the
        // window; the fixed cells then simply scroll with the others.
        if ((nRows > 0 || nCols > 0) && nRows < GetRowCount() && nCols < GetColumnCount()) {
            // wx looks at every row of the columns it freezes: a virtual
            // grid freezes them while it has one row beyond the fixed ones.
            const int nAllRows = GetRowCount();
            // Example: with a source, 1 fixed row and column and 100000 rows, the table has 2 rows
            // while FreezeTo runs, then 100000 again.
            const bool bShrink = m_pTable->GetSource() && nCols > 0 && nAllRows > nRows + 1;
            if (bShrink)
                m_pTable->Resize(nRows + 1, GetColumnCount());
            pGrid->FreezeTo(nRows, nCols);
            if (bShrink)
                m_pTable->Resize(nAllRows, GetColumnCount());
        }
    }
    // Runs even when the counts are unchanged, so drop targets follow the current
    // m_bAllowDragAndDrop.
    RebindCellWindows();
    --m_nQuiet;
    ScheduleRefresh();
}

// ---------------------------------------------------------------------------
// Cells

BOOL CGridCtrl::SetItem(const GV_ITEM* pItem) {
    // A null item or invalid cell returns FALSE and changes nothing; otherwise fields are applied
    // by mask.
    if (!pItem || !IsValid(pItem->row, pItem->col))
        return FALSE;
    if (pItem->mask & GVIF_TEXT)
        m_pTable->SetText(pItem->row, pItem->col, pItem->strText);
    if (pItem->mask & (GVIF_BKCLR | GVIF_FGCLR)) {
        if (pItem->mask & GVIF_BKCLR)
            m_pTable->SetBkColour(pItem->row, pItem->col, pItem->crBkClr);
        if (pItem->mask & GVIF_FGCLR)
            m_pTable->SetFgColour(pItem->row, pItem->col, pItem->crFgClr);
        // Only colour changes need RefreshAttr, which drops wx's cached attribute of that cell;
        // text shows with the deferred refresh.
        if (wxGrid* pGrid = GetGridWx())
            pGrid->RefreshAttr(pItem->row, pItem->col);
    }
    ScheduleRefresh();
    return TRUE;
}

void CGridCtrl::SetSource(CGridSource* pSource) {
    wxGrid* pGrid = GetGridWx();
    // The editor is closed before the source changes, since its cell's text comes from the old
    // source.
    if (pGrid && pGrid->IsCellEditControlEnabled())
        pGrid->DisableCellEditControl();
    m_pTable->SetSource(pSource);
    if (auto* pWnd = static_cast<CGridWnd*>(pGrid))
        pWnd->ClearCellAttrCache();
    ScheduleRefresh();
}

CGridSource* CGridCtrl::GetSource() const {
    return m_pTable->GetSource();
}

void CGridCtrl::RefreshCells() {
    // Redraws at once, unlike ScheduleRefresh, and drops cached attributes so colours are read
    // again.
    if (auto* pGrid = static_cast<CGridWnd*>(GetGridWx())) {
        pGrid->ClearCellAttrCache();
        pGrid->ForceRefresh();
    }
}

int CGridCtrl::GetTopRow() const {
    auto* pGrid = static_cast<CGridWnd*>(GetGridWx());
    const int nFixed = GetFixedRowCount();
    // With no window or no rows the fixed count is returned, even when no row has that index.
    if (!pGrid || GetRowCount() == 0)
        return nFixed;
    const int nTop = pGrid->GetRowAtTopOfView();
    // Clamped to the first non-fixed row: 3 fixed rows, wx top 0 and 10 rows give 3.
    return std::clamp(nTop, nFixed, std::max(nFixed, GetRowCount() - 1));
}

int CGridCtrl::GetVisibleRowCount() const {
    wxGrid* pGrid = GetGridWx();
    if (!pGrid)
        return 0;
    // Counts rows of default height plus one partly shown: 200 pixels at 25 per row gives 9.
    const int nHeight = pGrid->GetGridWindow()->GetClientSize().y;
    const int nRow = std::max(pGrid->GetDefaultRowSize(), 1);
    // Before the window has a size: a screenful of a common window.
    return nHeight > 0 ? nHeight / nRow + 1 : 40;
}

void CGridCtrl::EnsureVisible(int nRow, int nCol, BOOL bSelect) {
    auto* pGrid = static_cast<CGridWnd*>(GetGridWx());
    if (!pGrid || !IsValid(nRow, nCol))
        return;
    // Raised so a select here sends no GVN_SELCHANGING or GVN_SELCHANGED to the parent.
    ++m_nQuiet;
    const int nTop = GetTopRow();
    // A row is out of view above the top row or within two rows of the bottom of the estimated
    // screenful; fixed rows never scroll.
    if (nRow >= GetFixedRowCount() && (nRow < nTop || nRow >= nTop + GetVisibleRowCount() - 2)) {
        // Out of view: the row comes to the top, below the fixed rows.
        const int nFixedHeight =
            GetFixedRowCount() > 0 ? pGrid->GetRowBottomAt(GetFixedRowCount() - 1) : 0;
        const int nLine = std::max(pGrid->GetScrollLineY(), 1);
        // Lines are rounded up so the row's top lands at or just below the fixed rows: row top
        // 505, fixed height 50 and 15-pixel lines give (455 + 14) / 15 = 31.
        pGrid->Scroll(-1, (pGrid->GetRowTopAt(nRow) - nFixedHeight + nLine - 1) / nLine);
    }
    pGrid->MakeCellVisible(nRow, nCol);
    if (bSelect)
        pGrid->SetGridCursor(nRow, nCol);
    --m_nQuiet;
}

BOOL CGridCtrl::SetItemText(int nRow, int nCol, LPCTSTR lpszText) {
    GV_ITEM item;
    item.mask = GVIF_TEXT;
    item.row = nRow;
    item.col = nCol;
    item.strText = lpszText;
    return SetItem(&item);
}

CString CGridCtrl::GetItemText(int nRow, int nCol) const {
    // Invalid cells read as empty text; the colour getters give CLR_DEFAULT for them.
    return IsValid(nRow, nCol) ? m_pTable->GetText(nRow, nCol) : CString();
}

COLORREF CGridCtrl::GetItemBkColour(int nRow, int nCol) const {
    return IsValid(nRow, nCol) ? m_pTable->GetBkColour(nRow, nCol) : CLR_DEFAULT;
}

COLORREF CGridCtrl::GetItemFgColour(int nRow, int nCol) const {
    return IsValid(nRow, nCol) ? m_pTable->GetFgColour(nRow, nCol) : CLR_DEFAULT;
}

// ---------------------------------------------------------------------------
// Auto-size

void CGridCtrl::AutoSize(UINT nAutoSizeStyle) {
    DoAutoSize(static_cast<int>(nAutoSizeStyle), true, true);
}

void CGridCtrl::AutoSizeColumns(UINT nAutoSizeStyle) {
    DoAutoSize(static_cast<int>(nAutoSizeStyle), true, false);
}

void CGridCtrl::AutoSizeRows() {
    DoAutoSize(GVS_DEFAULT, false, true);
}

std::vector<int> CGridCtrl::RowsToMeasure() const {
    // Without a source every row is measured; with one, only the fixed rows and the estimated
    // screenful from the top row, so a large virtual table is never read whole. Example: 1 fixed
    // row, top row 50 and 40 visible rows give rows 0 and 50 to 89.
    std::vector<int> rows;
    const int nAll = GetRowCount();
    if (!m_pTable->GetSource()) {
        rows.resize(static_cast<size_t>(nAll));
        for (int r = 0; r < nAll; ++r)
            rows[static_cast<size_t>(r)] = r;
        return rows;
    }
    const int nFixed = GetFixedRowCount();
    for (int r = 0; r < nFixed; ++r)
        rows.push_back(r);
    const int nTop = GetTopRow();
    const int nEnd = std::min(nAll, nTop + GetVisibleRowCount());
    for (int r = std::max(nTop, nFixed); r < nEnd; ++r)
        rows.push_back(r);
    return rows;
}

bool CGridCtrl::IsMeasured(int nStyle, int nRow, int nCol) const {
    return m_pTable->IsFixed(nRow, nCol) ? (nStyle & GVS_HEADER) != 0 : (nStyle & GVS_DATA) != 0;
}

void CGridCtrl::DoAutoSize(int nStyle, bool bColumns, bool bRows) {
    auto* pGrid = static_cast<CGridWnd*>(GetGridWx());
    if (!pGrid)
        return;
    // GVS_DEFAULT takes the stored style, and a style naming neither part measures both.
    if (nStyle == GVS_DEFAULT)
        nStyle = m_nAutoSizeStyle;
    if ((nStyle & GVS_BOTH) == 0)
        nStyle = GVS_BOTH;

    const std::vector<int> rows = RowsToMeasure();
    const size_t nRows = rows.size();
    const int nCols = GetColumnCount();
    ++m_nQuiet;
    if (pGrid->IsCellEditControlEnabled())
        pGrid->DisableCellEditControl();

    wxClientDC dc(pGrid->GetGridWindow());
    dc.SetFont(pGrid->GetDefaultCellFont());
    CGridTextMeasure& measure = *m_pMeasure;
    measure.Prepare(dc);

    // Text height per measured row (-1: no measured cell in the row).
    std::vector<int> rowExtent(bRows ? nRows : 0, -1);
    // The texts not yet measured exactly, largest possible width first.
    struct Candidate {
        // Largest width the text can have, estimate plus slack; the heap orders by it.
        int nMax;
        int nEstimate;
        int nRow;
        std::uint64_t nShape;
        bool operator<(const Candidate& o) const { return nMax < o.nMax; }
    };
    std::vector<Candidate> candidates;
    // Exact width minus estimate, by text shape.
    std::unordered_map<std::uint64_t, int> shapeError;
    candidates.reserve(nRows);

    // Batching holds back redraws while the column and row sizes change.
    pGrid->BeginBatch();
    for (int c = 0; c < nCols; ++c) {
        // shapeError stays across columns, so an error learned in one column serves the later
        // ones.
        candidates.clear();
        bool bAny = false;
        int nWidest = 0; // widest text measured exactly
        for (size_t i = 0; i < nRows; ++i) {
            const int r = rows[i];
            if (!IsMeasured(nStyle, r, c))
                continue;
            bAny = true;
            const CString s = m_pTable->GetText(r, c);
            CGridTextMeasure::Extent extent = measure.Estimate(s.GetString(), s.GetLength());
            // Negative slack means the estimate gives no bound, so the text is measured exactly
            // now and its exact height used.
            if (extent.nSlack < 0) {
                const wxSize exact = measure.Exact(s);
                nWidest = std::max(nWidest, exact.x);
                extent.nHeight = exact.y;
            } else if (extent.nWidth + extent.nSlack > 0) {
                candidates.push_back(
                    {extent.nWidth + extent.nSlack, extent.nWidth, r, extent.nShape});
            }
            // Heights take every measured cell, even when columns are not being sized.
            if (bRows)
                rowExtent[i] = std::max(rowExtent[i], extent.nHeight);
        }
        // Columns with no measured cell keep their width.
        if (!bColumns || !bAny)
            continue;

        // Measure the widest texts exactly, widest possible width first,
        // until no remaining text could be wider than the widest measured.
        // Most estimates are exact, so this usually measures one text; a
        // column of many near-equal mixed texts stops after a bounded
        // number and takes the largest possible width of the rest.
        std::make_heap(candidates.begin(), candidates.end());
        int nExact = 0;
        // Example: exact texts so far reach 80 and candidates have nMax 120, 95 and 70; the 120
        // text measures 110, and since 95 is not above 110 the loop ends.
        while (!candidates.empty() && candidates.front().nMax > nWidest) {
            const Candidate top = candidates.front();
            std::pop_heap(candidates.begin(), candidates.end());
            candidates.pop_back();
            auto known = shapeError.find(top.nShape);
            // A shape met before is corrected by its known error instead of being measured, and
            // doesn't count toward the limit.
            if (known != shapeError.end()) {
                nWidest = std::max(nWidest, top.nEstimate + known->second);
                continue;
            }
            // Past the limit this text's largest possible width is taken; the heap pops in falling
            // order, so it bounds all the rest.
            if (++nExact > kMaxExactPerColumn) {
                nWidest = top.nMax;
                break;
            }
            const int nExactWidth = measure.Exact(m_pTable->GetText(top.nRow, c)).x;
            shapeError.emplace(top.nShape, nExactWidth - top.nEstimate);
            nWidest = std::max(nWidest, nExactWidth);
        }
        // Example: widest text 90 gives 100 pixels, unless wx's minimal width for the column is
        // larger.
        const int nWidth = std::max(nWidest + kColumnMargin, pGrid->GetMinimalColWidth(c));
        pGrid->SetColSize(c, nWidth);
    }

    // With a source only rows in view were measured, so one default height set for all rows
    // replaces per-row sizes; if no row was measured, heights stay.
    if (bRows && nCols > 0 && m_pTable->GetSource()) {
        // One height for every row: the tallest text in view.
        int nHeight = -1;
        for (size_t i = 0; i < nRows; ++i)
            nHeight = std::max(nHeight, rowExtent[i]);
        if (nHeight >= 0)
            pGrid->SetDefaultRowSize(
                std::max(nHeight + kRowMargin, pGrid->GetRowMinimalAcceptableHeight()), true);
    } else if (bRows && nCols > 0) {
        // Without a source the measured rows are all rows in order, so rowExtent is indexed by row
        // number.
        const int nAll = GetRowCount();
        wxArrayInt heights;
        heights.reserve(static_cast<size_t>(nAll));
        std::map<int, int> counts;
        for (int r = 0; r < nAll; ++r) {
            const int nExtent = rowExtent[static_cast<size_t>(r)];
            // Rows with no measured cell keep their current height.
            int nHeight = pGrid->GetRowSize(r);
            if (nExtent >= 0)
                nHeight = std::max(nExtent + kRowMargin, pGrid->GetMinimalRowHeight(r));
            heights.push_back(nHeight);
            ++counts[nHeight];
        }
        // All rows equal: that height becomes the default and existing rows are resized to it.
        if (counts.size() == 1) {
            pGrid->SetDefaultRowSize(heights[0], true);
        } else if (!counts.empty()) {
            // Otherwise the most common height is the default and only the others are stored:
            // heights 20, 20, 34 give default 20 and row 2 at 34. Ties go to the smallest height,
            // the first maximum in the map's order.
            const auto common =
                std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
            pGrid->SetRowSizes(wxGridSizesInfo(common->first, heights));
        }
    }
    pGrid->EndBatch();
    --m_nQuiet;
}

int CGridCtrl::GetColumnWidth(int nCol) const {
    wxGrid* pGrid = GetGridWx();
    // A missing window or out-of-range index reads as 0, here and in GetRowHeight.
    return pGrid && nCol >= 0 && nCol < GetColumnCount() ? pGrid->GetColSize(nCol) : 0;
}

int CGridCtrl::GetRowHeight(int nRow) const {
    wxGrid* pGrid = GetGridWx();
    return pGrid && nRow >= 0 && nRow < GetRowCount() ? pGrid->GetRowSize(nRow) : 0;
}

// ---------------------------------------------------------------------------
// Notifications

LRESULT CGridCtrl::SendMessageToParent(int nRow, int nCol, int nMessage) const {
    // Sends at once and returns the parent's reply; callers take a negative reply as refusal, and
    // no parent gives 0, taken as consent.
    CWnd* pOwner = GetParent();
    if (!pOwner)
        return 0;
    NM_GRIDVIEW nm{};
    nm.hdr.hwndFrom = m_pWx;
    nm.hdr.idFrom = GetDlgCtrlID();
    nm.hdr.code = nMessage;
    nm.iRow = nRow;
    nm.iColumn = nCol;
    return pOwner->SendNotify(&nm.hdr);
}

void CGridCtrl::OnCellLeftClick(wxGridEvent& event) {
    // A press may become a click: the release on a cell window sends NM_CLICK for this cell,
    // wherever it is released.
    m_bPressed = true;
    m_bDragging = false;
    m_nPressRow = event.GetRow();
    m_nPressCol = event.GetCol();
    event.Skip();
}

void CGridCtrl::OnCellLeftUp(wxMouseEvent& event) {
    // Skipped first so wx still handles the release; with no press on record, such as after a drag
    // began, nothing is sent.
    event.Skip();
    if (!m_bPressed)
        return;
    m_bPressed = false;
    SendMessageToParent(m_nPressRow, m_nPressCol, NM_CLICK);
}

void CGridCtrl::OnCellLeftDClick(wxGridEvent& event) {
    event.Skip();
    SendMessageToParent(event.GetRow(), event.GetCol(), NM_DBLCLK);
}

void CGridCtrl::OnSelectCell(wxGridEvent& event) {
    event.Skip();
    // Moves while m_nQuiet is raised and deselection events are not reported; both messages go out
    // together after the fact, and neither reply can stop the move.
    if (m_nQuiet > 0 || !event.Selecting())
        return;
    SendMessageToParent(event.GetRow(), event.GetCol(), GVN_SELCHANGING);
    SendMessageToParent(event.GetRow(), event.GetCol(), GVN_SELCHANGED);
}

void CGridCtrl::OnEditorShown(wxGridEvent& event) {
    const int nRow = event.GetRow();
    const int nCol = event.GetCol();
    // Editing is refused when off or on invalid or fixed cells; the old text is saved before
    // asking the parent, so a refusal at the end can restore it.
    if (!m_bEditable || !IsValid(nRow, nCol) || m_pTable->IsFixed(nRow, nCol)) {
        event.Veto();
        return;
    }
    m_nEditRow = nRow;
    m_nEditCol = nCol;
    m_strEditOld = m_pTable->GetText(nRow, nCol);
    if (SendMessageToParent(nRow, nCol, GVN_BEGINLABELEDIT) < 0) {
        event.Veto();
        return;
    }
    event.Skip();
}

void CGridCtrl::OnCellChanged(wxGridEvent& event) {
    const int nRow = event.GetRow();
    const int nCol = event.GetCol();
    event.Skip();
    // A consenting reply, or a cell that no longer exists, keeps the new text.
    if (SendMessageToParent(nRow, nCol, GVN_ENDLABELEDIT) >= 0 || !IsValid(nRow, nCol))
        return;
    // Refused: the text before the edit comes back.
    const CString strOld =
        nRow == m_nEditRow && nCol == m_nEditCol ? m_strEditOld : FromWx(event.GetString());
    m_pTable->SetText(nRow, nCol, strOld);
    if (wxGrid* pGrid = GetGridWx())
        pGrid->RefreshBlock(nRow, nCol, nRow, nCol);
}

void CGridCtrl::OnBeginDrag(wxGridEvent& event) {
    // Cleared so the release ending this drag sends no NM_CLICK.
    m_bPressed = false;
    const int nRow = event.GetRow();
    const int nCol = event.GetCol();
    wxGrid* pGrid = GetGridWx();
    if (!m_bAllowDragAndDrop || !pGrid || !IsValid(nRow, nCol)) {
        event.Skip();
        return;
    }
    // wx reports every move of the pressed mouse: one drag per press.
    if (m_bDragging)
        return;
    // Reset only by the next press, so a refused GVN_BEGINDRAG also holds until then.
    m_bDragging = true;
    if (SendMessageToParent(nRow, nCol, GVN_BEGINDRAG) < 0)
        return;
    // A cell in the selection drags the whole selection's text; otherwise just its own.
    const wxString text =
        pGrid->IsInSelection(nRow, nCol) ? GetSelectionText() : ToWx(m_pTable->GetText(nRow, nCol));
    DoDragDropText(text);
}

int CGridCtrl::DoDragDropText(const wxString& text) {
    // Copy only, so the source cells keep their text; returns the wxDragResult as an int.
    wxGrid* pGrid = GetGridWx();
    if (!pGrid)
        return wxDragNone;
    wxTextDataObject data(text);
    wxDropSource source(data, pGrid->GetGridWindow());
    return source.DoDragDrop(wxDrag_CopyOnly);
}

void CGridCtrl::OnKeyDown(wxKeyEvent& event) {
    const int nKey = event.GetKeyCode();
    const int nMods = event.GetModifiers();
    // Modifiers must match exactly, so Ctrl+Shift+C passes on to wx; other keys are skipped to the
    // grid.
    if ((nMods == wxMOD_CONTROL && (nKey == 'C' || nKey == WXK_INSERT))) {
        OnEditCopy();
    } else if ((nMods == wxMOD_CONTROL && nKey == 'X') ||
               (nMods == wxMOD_SHIFT && nKey == WXK_DELETE)) {
        OnEditCut();
    } else if ((nMods == wxMOD_CONTROL && nKey == 'V') ||
               (nMods == wxMOD_SHIFT && nKey == WXK_INSERT)) {
        OnEditPaste();
    } else {
        event.Skip();
    }
}

// ---------------------------------------------------------------------------
// Clipboard, drag and drop

wxString CGridCtrl::GetSelectionText() const {
    // Writes the bounding rectangle of all selected blocks, lines by \n and fields by \t;
    // unselected cells inside it give empty fields, so the layout survives a paste. Without a
    // selection only the cursor cell is taken.
    wxGrid* pGrid = GetGridWx();
    if (!pGrid)
        return wxString();
    int nTop, nLeft, nBottom, nRight;
    const bool bSelection = pGrid->IsSelection();
    if (bSelection) {
        nTop = nLeft = INT_MAX;
        nBottom = nRight = -1;
        for (const wxGridBlockCoords& block : pGrid->GetSelectedBlocks()) {
            nTop = std::min(nTop, block.GetTopRow());
            nLeft = std::min(nLeft, block.GetLeftCol());
            nBottom = std::max(nBottom, block.GetBottomRow());
            nRight = std::max(nRight, block.GetRightCol());
        }
    } else {
        nTop = nBottom = pGrid->GetGridCursorRow();
        nLeft = nRight = pGrid->GetGridCursorCol();
    }
    // An invalid top-left, such as a cursor at -1, gives empty text.
    if (!IsValid(nTop, nLeft))
        return wxString();
    nBottom = std::min(nBottom, GetRowCount() - 1);
    nRight = std::min(nRight, GetColumnCount() - 1);
    wxString text;
    // Example: blocks (1,1)-(1,2) and (3,2)-(3,2) with texts A, B, C give "A\tB\n\t\n\tC".
    for (int r = nTop; r <= nBottom; ++r) {
        if (r > nTop)
            text += '\n';
        for (int c = nLeft; c <= nRight; ++c) {
            if (c > nLeft)
                text += '\t';
            if (!bSelection || pGrid->IsInSelection(r, c))
                text += ToWx(m_pTable->GetText(r, c));
        }
    }
    return text;
}

BOOL CGridCtrl::PasteText(int nRow, int nCol, const wxString& text) {
    if (!m_bEditable || !IsValid(nRow, nCol) || m_pTable->IsFixed(nRow, nCol))
        return FALSE;
    const auto rows = SplitCells(text);
    // Fields go right and down from the start; those outside the table or on fixed cells are
    // dropped and the table never grows. Example: "a\tb\nc" at (1,1) writes (1,1), (1,2) and
    // (2,1).
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = 0; j < rows[i].size(); ++j) {
            const int r = nRow + static_cast<int>(i);
            const int c = nCol + static_cast<int>(j);
            if (IsValid(r, c) && !m_pTable->IsFixed(r, c))
                m_pTable->SetText(r, c, FromWx(rows[i][j]));
        }
    }
    ScheduleRefresh();
    return TRUE;
}

void CGridCtrl::OnEditCopy() {
    const wxString text = GetSelectionText();
    // Copies only with the cursor on a valid cell; a clipboard that can't be opened is ignored.
    if (GetGridWx() && IsValid(GetGridWx()->GetGridCursorRow(), GetGridWx()->GetGridCursorCol()))
        SetClipboardText(text);
}

void CGridCtrl::OnEditCut() {
    wxGrid* pGrid = GetGridWx();
    if (!m_bEditable || !pGrid)
        return;
    const int nCurRow = pGrid->GetGridCursorRow();
    const int nCurCol = pGrid->GetGridCursorCol();
    // The clipboard is filled first; if that fails no cell is cleared.
    if (!IsValid(nCurRow, nCurCol) || !SetClipboardText(GetSelectionText()))
        return;
    const bool bSelection = pGrid->IsSelection();
    // Bounds start at the cursor and widen over every selected block.
    int nTop = nCurRow, nLeft = nCurCol, nBottom = nCurRow, nRight = nCurCol;
    for (const wxGridBlockCoords& block : pGrid->GetSelectedBlocks()) {
        nTop = std::min(nTop, block.GetTopRow());
        nLeft = std::min(nLeft, block.GetLeftCol());
        nBottom = std::max(nBottom, block.GetBottomRow());
        nRight = std::max(nRight, block.GetRightCol());
    }
    nBottom = std::min(nBottom, GetRowCount() - 1);
    nRight = std::min(nRight, GetColumnCount() - 1);
    for (int r = std::max(nTop, 0); r <= nBottom; ++r) {
        for (int c = std::max(nLeft, 0); c <= nRight; ++c) {
            // With a selection only selected cells are cleared, otherwise just the cursor cell;
            // fixed cells never.
            const bool bCut =
                bSelection ? pGrid->IsInSelection(r, c) : (r == nCurRow && c == nCurCol);
            if (bCut && !m_pTable->IsFixed(r, c))
                m_pTable->SetText(r, c, CString());
        }
    }
    ScheduleRefresh();
}

void CGridCtrl::OnEditPaste() {
    wxGrid* pGrid = GetGridWx();
    if (!m_bEditable || !pGrid)
        return;
    wxString text;
    // Pastes at the cursor; without Unicode text on the clipboard nothing happens.
    if (GetClipboardText(&text))
        PasteText(pGrid->GetGridCursorRow(), pGrid->GetGridCursorCol(), text);
}

wxGridCellCoords CGridCtrl::CellAt(wxWindow* pCellWindow, const wxPoint& pt) const {
    wxGrid* pGrid = GetGridWx();
    if (!pGrid || !pCellWindow)
        return wxGridNoCellCoords;
    const wxPoint inGrid = pGrid->ScreenToClient(pCellWindow->ClientToScreen(pt));
    wxGridWindow* pGridWindow = pGrid->DevicePosToGridWindow(inGrid);
    if (!pGridWindow)
        return wxGridNoCellCoords;
    // Cell windows show the grid from their offset on (the frozen parts
    // before them), scrolled or not as their kind is.
    const wxPoint logical = pGrid->CalcGridWindowUnscrolledPosition(pt, pGridWindow) +
                            pGrid->GetGridWindowOffset(pGridWindow);
    return pGrid->XYToCell(logical, pGridWindow);
}

bool CGridCtrl::CanDropAt(wxWindow* pCellWindow, const wxPoint& pt) const {
    // Allowed only when editable and over a valid non-fixed cell, matching what DropText's paste
    // accepts.
    const wxGridCellCoords cell = CellAt(pCellWindow, pt);
    return m_bEditable && IsValid(cell.GetRow(), cell.GetCol()) &&
           !m_pTable->IsFixed(cell.GetRow(), cell.GetCol());
}

BOOL CGridCtrl::DropText(wxWindow* pCellWindow, const wxPoint& pt, const wxString& text) {
    // A point over no cell gives wxGridNoCellCoords, which PasteText refuses as invalid.
    const wxGridCellCoords cell = CellAt(pCellWindow, pt);
    return PasteText(cell.GetRow(), cell.GetCol(), text);
}
