// A row of filter boxes in a grid: the fixed row under the column names
// keeps a text for each column, typed into a box that opens over the cell
// (Edit, which the owner calls when the cell is clicked). The owner hears
// of every change (ChangeHandler): while the user types, once the typing
// pauses for kTypingPauseMs; at once on Enter and when the box closes.
// Escape closes the box and puts back the text it had. ClearAll empties
// every box in one step. What the texts mean is the owner's business; the
// row only keeps them and shows them in its cells.
#pragma once

#include "platform/text/CString.h"

#include <functional>
#include <memory>
#include <vector>

class CGridCtrl;
class wxTextCtrl;
class wxTimer;
class wxTimerEvent;
class wxCommandEvent;
class wxFocusEvent;
class wxKeyEvent;
class wxWindowDestroyEvent;

class CGridFilterRow {
public:
    static constexpr int kTypingPauseMs = 300;
    using ChangeHandler = std::function<void()>;

    // The filter row of grid is its fixed row nRow.
    CGridFilterRow(CGridCtrl& grid, int nRow, ChangeHandler onChange);
    ~CGridFilterRow();
    CGridFilterRow(const CGridFilterRow&) = delete;
    CGridFilterRow& operator=(const CGridFilterRow&) = delete;

    int Row() const { return m_nRow; }
    // The text of column nCol's box, empty when it has none.
    CString Text(int nCol) const;
    // Whether any box holds a text.
    bool AnyText() const;

    // Empties every box and tells the owner, when a box held a text.
    void ClearAll();
    // Empties every box without telling anyone (another table is shown).
    void Reset();

    // Opens the box of column nCol over its cell, its text selected.
    void Edit(int nCol);
    // The open box, nullptr when none is open.
    wxTextCtrl* Editor() const { return m_pEditor; }

private:
    void SetText(int nCol, const CString& text);
    void Close(bool bKeep);
    void Changed();
    void OnText(wxCommandEvent& event);
    void OnEnter(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnPause(wxTimerEvent& event);
    void OnEditorGone(wxWindowDestroyEvent& event);

    CGridCtrl& m_grid;
    int m_nRow;
    ChangeHandler m_onChange;
    std::vector<CString> m_texts;
    std::vector<CString> m_notified; // the texts the owner heard of last
    wxTextCtrl* m_pEditor = nullptr; // a child of the grid
    int m_nEditCol = -1;
    CString m_strBeforeEdit;
    std::unique_ptr<wxTimer> m_pPause;
};
