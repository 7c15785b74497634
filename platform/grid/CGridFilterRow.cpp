/*
 * Keeps one filter text per column and mirrors each into the grid's filter row cell. Edit opens a
 * single text box over a cell. Every keystroke stores the text at once and restarts a one-shot
 * pause timer. The timer, Enter, focus loss and any Close all end in Changed, which calls the
 * owner only when the texts differ from those in m_notified. Escape closes through Close(false),
 * which puts back the text saved when the box opened.
 */
#include "platform/grid/CGridFilterRow.h"

#include "platform/grid/CGridCtrl.h"
#include "platform/mfc/WxText.h"

#include <algorithm>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

namespace {

// Whether two lists of texts hold the same texts, a missing one being empty.
bool SameTexts(const std::vector<CString>& a, const std::vector<CString>& b) {
    // Runs to the longer length so that missing entries compare as empty; for example {"a", ""}
    // and {"a"} count as the same.
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const CString x = i < a.size() ? a[i] : CString();
        const CString y = i < b.size() ? b[i] : CString();
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

CGridFilterRow::CGridFilterRow(CGridCtrl& grid, int nRow, ChangeHandler onChange)
    : m_grid(grid), m_nRow(nRow), m_onChange(std::move(onChange)),
      m_pPause(std::make_unique<wxTimer>()) {
    // Bound once for the object's life; each expiry of the one-shot timer calls OnPause.
    m_pPause->Bind(wxEVT_TIMER, &CGridFilterRow::OnPause, this);
}

CGridFilterRow::~CGridFilterRow() {
    // Stopped so that no pending pause reaches Changed after teardown; the handlers are unbound so
    // that destroying the box calls neither Close nor OnEditorGone.
    m_pPause->Stop();
    if (m_pEditor) {
        m_pEditor->Unbind(wxEVT_KILL_FOCUS, &CGridFilterRow::OnKillFocus, this);
        m_pEditor->Unbind(wxEVT_DESTROY, &CGridFilterRow::OnEditorGone, this);
        m_pEditor->Destroy();
    }
}

CString CGridFilterRow::Text(int nCol) const {
    // Columns never set have no entry and read as empty, as do negative columns.
    return nCol >= 0 && nCol < static_cast<int>(m_texts.size()) ? m_texts[static_cast<size_t>(nCol)]
                                                                : CString();
}

bool CGridFilterRow::AnyText() const {
    for (const CString& s : m_texts)
        if (!s.IsEmpty())
            return true;
    return false;
}

void CGridFilterRow::SetText(int nCol, const CString& text) {
    if (nCol < 0)
        return;
    // Grows the list so that nCol has a slot; any columns skipped in between get empty texts.
    if (static_cast<int>(m_texts.size()) <= nCol)
        m_texts.resize(static_cast<size_t>(nCol) + 1);
    m_texts[static_cast<size_t>(nCol)] = text;
    // The text is kept even for a column outside the grid; only a valid cell is written.
    if (m_grid.IsValid(m_nRow, nCol))
        m_grid.SetItemText(m_nRow, nCol, text);
    if (wxGrid* grid = m_grid.GetGridWx())
        grid->Refresh();
}

void CGridFilterRow::ClearAll() {
    if (m_pEditor)
        Close(true);
    // Nothing to empty, so the owner is not called.
    if (!AnyText())
        return;
    for (int c = 0; c < static_cast<int>(m_texts.size()); ++c)
        SetText(c, CString());
    // Changed compares with what the owner last heard, so a single ClearAll gives one call.
    Changed();
}

void CGridFilterRow::Reset() {
    m_pPause->Stop();
    if (m_pEditor) {
        m_pEditor->Unbind(wxEVT_KILL_FOCUS, &CGridFilterRow::OnKillFocus, this);
        m_pEditor->Unbind(wxEVT_DESTROY, &CGridFilterRow::OnEditorGone, this);
        m_pEditor->Destroy();
        m_pEditor = nullptr;
    }
    // Empties the grid cells before dropping the texts; clearing m_notified afterwards makes the
    // next comparison start from empty without calling the owner now.
    for (int c = 0; c < static_cast<int>(m_texts.size()); ++c)
        SetText(c, CString());
    m_texts.clear();
    m_notified.clear();
}

void CGridFilterRow::Edit(int nCol) {
    wxGrid* grid = m_grid.GetGridWx();
    if (!grid || !m_grid.IsValid(m_nRow, nCol))
        return;
    if (m_pEditor)
        Close(true);
    // The cell's place in the grid: wx gives it relative to the main cell
    // window, whichever window (frozen or not) shows the cell.
    wxGridWindow* pCellWindow = grid->CellToGridWindow(m_nRow, nCol);
    const wxRect cell = grid->CellToRect(m_nRow, nCol);
    const wxPoint inMain = grid->CalcGridWindowScrolledPosition(cell.GetTopLeft(), pCellWindow) -
                           grid->GetGridWindowOffset(pCellWindow);
    // Goes through screen coordinates because the box is a child of the grid, not of the cell
    // window.
    const wxPoint pos = grid->ScreenToClient(grid->GetGridWindow()->ClientToScreen(inMain));

    m_nEditCol = nCol;
    // Kept so that Escape can put it back.
    m_strBeforeEdit = Text(nCol);
    // wxTE_PROCESS_ENTER makes Enter raise wxEVT_TEXT_ENTER, which OnEnter handles.
    m_pEditor = new wxTextCtrl(grid, wxID_ANY, ToWx(m_strBeforeEdit), pos, cell.GetSize(),
                               wxTE_PROCESS_ENTER);
    m_pEditor->Bind(wxEVT_TEXT, &CGridFilterRow::OnText, this);
    m_pEditor->Bind(wxEVT_TEXT_ENTER, &CGridFilterRow::OnEnter, this);
    m_pEditor->Bind(wxEVT_KEY_DOWN, &CGridFilterRow::OnKeyDown, this);
    m_pEditor->Bind(wxEVT_KILL_FOCUS, &CGridFilterRow::OnKillFocus, this);
    m_pEditor->Bind(wxEVT_DESTROY, &CGridFilterRow::OnEditorGone, this);
    m_pEditor->SetFocus();
    // Selected so that the first key typed replaces the old text.
    m_pEditor->SelectAll();
}

// Closes the box, keeping what was typed or putting back the text it had,
// and tells the owner when the texts differ from what it heard last.
void CGridFilterRow::Close(bool bKeep) {
    m_pPause->Stop();
    wxTextCtrl* pEditor = m_pEditor;
    if (!pEditor)
        return;
    // Cleared and unbound before Hide, so a focus loss caused by hiding returns early from a
    // nested Close.
    m_pEditor = nullptr;
    pEditor->Unbind(wxEVT_KILL_FOCUS, &CGridFilterRow::OnKillFocus, this);
    pEditor->Unbind(wxEVT_DESTROY, &CGridFilterRow::OnEditorGone, this);
    pEditor->Hide();
    // Not at once: the box may be in one of its own handlers now.
    pEditor->GetParent()->CallAfter([pEditor] { pEditor->Destroy(); });
    // m_nEditCol still names the edited column here. Example: the owner last heard "a", the user
    // types "ab" and presses Escape before the pause; "a" is restored, so Changed makes no call.
    if (!bKeep)
        SetText(m_nEditCol, m_strBeforeEdit);
    m_nEditCol = -1;
    Changed();
}

void CGridFilterRow::Changed() {
    if (SameTexts(m_texts, m_notified))
        return;
    m_notified = m_texts;
    if (m_onChange)
        m_onChange();
}

void CGridFilterRow::OnText(wxCommandEvent& event) {
    if (m_pEditor && m_nEditCol >= 0) {
        SetText(m_nEditCol, FromWx(m_pEditor->GetValue()));
        // Each keystroke pushes the owner's call back another kTypingPauseMs, while the cell
        // already shows the new text.
        m_pPause->StartOnce(kTypingPauseMs);
    }
    event.Skip();
}

void CGridFilterRow::OnEnter(wxCommandEvent&) {
    Close(true);
}

void CGridFilterRow::OnKeyDown(wxKeyEvent& event) {
    // Escape is not skipped, so the key goes no further after the box closes.
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Close(false);
        return;
    }
    event.Skip();
}

void CGridFilterRow::OnKillFocus(wxFocusEvent& event) {
    // Skipped first so the control's own focus handling still runs.
    event.Skip();
    Close(true);
}

void CGridFilterRow::OnPause(wxTimerEvent&) {
    Changed();
}

// The grid went, and its children with it.
void CGridFilterRow::OnEditorGone(wxWindowDestroyEvent& event) {
    // Close unbinds this handler before its deferred destroy, so only a box that is still open
    // gets here; the state is reset without calling Destroy or the owner.
    if (event.GetEventObject() == m_pEditor) {
        m_pPause->Stop();
        m_pEditor = nullptr;
        m_nEditCol = -1;
    }
    event.Skip();
}
