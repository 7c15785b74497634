// The grid control of the form (control 999, window class "MFCGridCtrl"):
// a wxGrid over a virtual cell table, with the grid control's operations
// and notifications.
//
// Cells: row and column 0 are the top left; the first GetFixedRowCount()
// rows and GetFixedColumnCount() columns are fixed (headers: drawn in the
// header colours, never edited in place, kept in view when scrolling).
// They are ordinary cells of the table: wx's own row and column labels are
// not shown.
//
// Notifications go to the parent window's message map as WM_NOTIFY with an
// NM_GRIDVIEW record (row and column of the cell):
//   NM_CLICK            left button released (the cell where it was pressed)
//   NM_DBLCLK           double click
//   GVN_SELCHANGING     the current cell is about to change (the new cell)
//   GVN_SELCHANGED      the current cell changed
//   GVN_BEGINLABELEDIT  the in-place editor is about to start; a negative
//                       result keeps it closed
//   GVN_ENDLABELEDIT    the in-place editor changed the text; a negative
//                       result puts the old text back
//   GVN_BEGINDRAG       a drag of cell text is about to start
// The control's own operations (setting counts, cells, auto-size) send
// none of them.
//
// Drag and drop (EnableDragAndDrop): dragging a cell with the mouse drags
// its text (or the selected cells' texts, tab-separated, one line a row) as
// plain text; text dropped on the grid fills the cells from the one under
// the mouse on. Copy, cut and paste (Ctrl+C / Ctrl+X / Ctrl+V, also
// Ctrl+Insert / Shift+Delete / Shift+Insert) use the same text form. While
// the grid is not editable, in-place editing, cutting, pasting and dropping
// change nothing. Fixed cells are never changed by them.
//
// Virtual mode (SetSource): the cells come from a source that the grid
// asks for each cell it draws, so the grid can have any number of rows and
// holds nothing per row. Auto-size then measures the fixed rows and the
// rows in view, and gives every row one height.
//
// Auto-size measures texts with widths cached per character (see
// CGridTextMeasure), giving the widths that wxGrid's own auto-size gives:
// widest text plus 10 pixels for a column (at least the minimal width),
// the text height plus 6 for a row.
#pragma once

#include "platform/grid/CGridCellBase.h"
#include "platform/grid/CGridSource.h"
#include "platform/grid/GridTypes.h"
#include "platform/mfc/CWnd.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class wxGrid;
class wxGridEvent;
class wxGridCellCoords;
class wxMouseEvent;
class wxKeyEvent;
class CGridTable;
class CGridAttrProvider;
class CGridTextMeasure;

class CGridCtrl : public CWnd {
public:
    CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0);
    ~CGridCtrl() override;

    // Creates the grid in place of the dialog's placeholder control nID.
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent) override;
    // Creates the grid as a new child of pParentWnd.
    BOOL Create(const CRect& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle = 0);

    void EnableDragAndDrop(BOOL bAllow = TRUE);
    BOOL GetDragAndDrop() const { return m_bAllowDragAndDrop; }

    // Default cells: [fixed row][fixed column]; cells without colours of
    // their own take the default cell's.
    CGridCellBase* GetDefaultCell(BOOL bFixedRow, BOOL bFixedCol) const;

    void SetEditable(BOOL bEditable = TRUE);
    BOOL IsEditable() const { return m_bEditable; }

    void SetAutoSizeStyle(int nStyle = GVS_BOTH) { m_nAutoSizeStyle = nStyle; }
    int GetAutoSizeStyle() const { return m_nAutoSizeStyle; }

    BOOL SetRowCount(int nRows = 10);
    BOOL SetColumnCount(int nCols = 10);
    BOOL SetFixedRowCount(int nFixedRows = 1);
    BOOL SetFixedColumnCount(int nFixedCols = 1);
    int GetRowCount() const;
    int GetColumnCount() const;
    int GetFixedRowCount() const;
    int GetFixedColumnCount() const;
    BOOL IsValid(int nRow, int nCol) const;

    // Takes every cell from pSource from now on, or, with nullptr, keeps
    // cells of its own again (all empty). The caller keeps the source alive
    // while it is set. Counts and fixed counts stay; texts typed into the
    // grid are dropped.
    void SetSource(CGridSource* pSource);
    CGridSource* GetSource() const;
    // Draws the cells again from the source (its contents changed).
    void RefreshCells();
    // The first row below the fixed rows that the window shows, and how
    // many rows fit into the window.
    int GetTopRow() const;
    int GetVisibleRowCount() const;
    // Scrolls so that the cell is in view (the grid shows it at the top
    // when it was out of view); makes it the current cell when bSelect.
    void EnsureVisible(int nRow, int nCol, BOOL bSelect = FALSE);

    // Applies the fields of *pItem whose mask bit is set (GVIF_TEXT,
    // GVIF_BKCLR, GVIF_FGCLR); FALSE (nothing changed) outside the grid.
    BOOL SetItem(const GV_ITEM* pItem);
    BOOL SetItemText(int nRow, int nCol, LPCTSTR lpszText);
    CString GetItemText(int nRow, int nCol) const;
    // The cell's own colours; CLR_DEFAULT when it has none.
    COLORREF GetItemBkColour(int nRow, int nCol) const;
    COLORREF GetItemFgColour(int nRow, int nCol) const;

    // Sizes columns and rows to their texts. GVS_DEFAULT: the style set by
    // SetAutoSizeStyle.
    void AutoSize(UINT nAutoSizeStyle = GVS_DEFAULT);
    void AutoSizeColumns(UINT nAutoSizeStyle = GVS_DEFAULT);
    void AutoSizeRows();
    int GetColumnWidth(int nCol) const;
    int GetRowHeight(int nRow) const;

    // Clipboard commands (refused while not editable: cut and paste).
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();

    // Builds the NM_GRIDVIEW record and sends it to the parent; returns the
    // parent's result (0 when there is no parent).
    LRESULT SendMessageToParent(int nRow, int nCol, int nMessage) const;

    wxGrid* GetGridWx() const;

    // Drop support (used by the drop target of the cell windows): whether
    // text may be dropped at pt of the cell window, and the drop itself.
    bool CanDropAt(wxWindow* pCellWindow, const wxPoint& pt) const;
    BOOL DropText(wxWindow* pCellWindow, const wxPoint& pt, const wxString& text);
    // Puts tab/line separated text into the cells from (nRow, nCol) on;
    // FALSE when the grid is not editable or the cell is fixed or outside.
    BOOL PasteText(int nRow, int nCol, const wxString& text);
    // The texts of the selected cells (or of the current cell), tab
    // separated, one line a row.
    wxString GetSelectionText() const;

protected:
    // Runs the drag of text from the grid (a nested drag loop); returns the
    // wx drag result.
    virtual int DoDragDropText(const wxString& text);

    void PostNcDestroy() override;

private:
    BOOL AttachGrid(wxWindow* pOld, wxWindow* pParentWx, UINT nID, const wxPoint& pos,
                    const wxSize& size);
    void BindGrid();
    void RebindCellWindows();
    void ResizeTable(int nRows, int nCols);
    void ApplyFixed();
    void DoAutoSize(int nStyle, bool bColumns, bool bRows);
    bool IsMeasured(int nStyle, int nRow, int nCol) const;
    // The rows that auto-size measures: every row, or in virtual mode the
    // fixed rows and those in view.
    std::vector<int> RowsToMeasure() const;
    wxGridCellCoords CellAt(wxWindow* pCellWindow, const wxPoint& pt) const;
    void ScheduleRefresh();
    static void OnDefaultCellChanged(void* pThis);

    void OnCellLeftClick(wxGridEvent& event);
    void OnCellLeftDClick(wxGridEvent& event);
    void OnCellLeftUp(wxMouseEvent& event);
    void OnSelectCell(wxGridEvent& event);
    void OnEditorShown(wxGridEvent& event);
    void OnCellChanged(wxGridEvent& event);
    void OnBeginDrag(wxGridEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    std::unique_ptr<CGridTable> m_pTable;
    CGridAttrProvider* m_pAttrs = nullptr; // owned by the table
    std::unique_ptr<CGridTextMeasure> m_pMeasure;
    mutable CGridCellBase m_defaultCells[2][2];

    BOOL m_bEditable = TRUE;
    BOOL m_bAllowDragAndDrop = FALSE;
    int m_nAutoSizeStyle = GVS_BOTH;
    int m_nQuiet = 0; // > 0: inside our own operations, no notifications
    bool m_bRefreshPending = false;

    // Left button pressed on a cell, waiting for the release.
    bool m_bPressed = false;
    int m_nPressRow = -1;
    int m_nPressCol = -1;
    bool m_bDragging = false; // a drag started since the press

    // The cell being edited in place and its text before the edit.
    int m_nEditRow = -1;
    int m_nEditCol = -1;
    CString m_strEditOld;
};
