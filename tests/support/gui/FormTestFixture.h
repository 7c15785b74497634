// The whole program started in a folder of the test's choosing, and the
// form driven as the user drives it: buttons, file dialogs, typing into
// edits, selecting tables, clicking grid cells. What the widgets show is
// read from the widgets themselves (UTF-8).
#pragma once

#include "AppTestFixture.h"
#include "ExpectMessageBox.h"

#include <wx/menu.h>

#include <string>
#include <vector>

class FormTestFixture : public AppTestFixture {
protected:
    FormTestFixture() { m_bStartInSetUp = false; }

    // Starts the program in a new folder of the test folder; its path.
    std::string StartIn(const std::string& strName);
    // Ends the program and leaves its start folder.
    void End();

    void Press(int nId);
    // Clicks a button and chooses the path (UTF-8) in its file dialog, or
    // with an empty path shows no dialog; no message box is expected.
    void Choose(int nButton, const std::string& strPath = std::string());
    // Presses a button that must show one message box; its text.
    std::string PressExpectingMessage(int nId);

    // What edit nId shows, and typing into it as the user does.
    wxString Shown(int nId);
    void Type(int nId, const std::string& strText);

    // The tree's database item, the field list's names and the grid's rows
    // below the header (cells joined by '|'), as the widgets show them (the
    // tables under the root: TreeTables).
    std::string TreeRoot();
    std::vector<std::string> FieldNames();
    std::vector<std::string> GridRows();

    // Selects the table shown so in the tree.
    void SelectTable(const std::string& strShown);
    // Selects row nItem of the field list, as a click on it does.
    void SelectField(int nItem);
    // Clicks a cell of the grid.
    void ClickCell(int nRow, int nCol);

    // Chooses a command of the main frame's menu, as a click on its item
    // does.
    void ChooseMenuItem(UINT nCmd);
    // The menu item of a command as its menu shows it when it opens (the
    // update handlers run then).
    wxMenuItem* OpenMenuItem(UINT nCmd);
};
