/*
 * Drives the program's form from tests. StartIn makes a subfolder of the test folder, moves into
 * it and starts the program there; End ends the program and returns to the test folder. Each
 * action either sends a command or event through the view or frame, or sets a widget directly. It
 * then pumps events so the handlers have run before the test reads the widgets back. Actions that
 * may show dialogs run inside wxTEST_DIALOG with a message-box expectation whose record counts the
 * boxes that appeared.
 */
#include "FormTestFixture.h"

#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/testing.h>
#include <wx/textentry.h>
#include <wx/treectrl.h>

#include <filesystem>
#include <unistd.h>

std::string FormTestFixture::StartIn(const std::string& strName) {
    const std::string strDir = m_pDir->File(strName);
    // An existing folder is reused: create_directory reports no error for it.
    std::filesystem::create_directory(strDir);
    EXPECT_EQ(0, chdir(strDir.c_str()));
    EXPECT_TRUE(StartApp());
    return strDir;
}

void FormTestFixture::End() {
    EndApp();
    EXPECT_EQ(0, chdir(m_pDir->Path().c_str()));
}

void FormTestFixture::Press(int nId) {
    // OnCmdMsg returning false means no handler took the command, which fails the test before any
    // pumping.
    ASSERT_TRUE(View()->OnCmdMsg(nId));
    Pump();
}

void FormTestFixture::Choose(int nButton, const std::string& strPath) {
    MessageBoxSeen seen;
    if (strPath.empty()) {
        // Optional lets the box appear or not; seen.count records whether it did, and the check
        // below requires that none appeared.
        wxTEST_DIALOG(Press(nButton), ExpectMessageBox(wxID_OK, &seen).Optional());
    } else {
        wxTEST_DIALOG(Press(nButton), wxExpectModal<wxFileDialog>(wxString::FromUTF8(strPath)),
                      ExpectMessageBox(wxID_OK, &seen).Optional());
    }
    // The text of an unexpected box is printed with the failure.
    EXPECT_EQ(seen.count, 0) << seen.message.utf8_string();
}

std::string FormTestFixture::PressExpectingMessage(int nId) {
    MessageBoxSeen seen;
    wxTEST_DIALOG(Press(nId), ExpectMessageBox(wxID_OK, &seen));
    EXPECT_EQ(seen.count, 1);
    return seen.message.utf8_string();
}

wxString FormTestFixture::Shown(int nId) {
    auto* pEntry = dynamic_cast<wxTextEntry*>(View()->GetDlgItem(nId)->GetWx());
    // A control that is not a text entry reads as the marker text instead of failing the test.
    return pEntry ? pEntry->GetValue() : wxString("<no edit>");
}

void FormTestFixture::Type(int nId, const std::string& strText) {
    auto* pEntry = dynamic_cast<wxTextEntry*>(View()->GetDlgItem(nId)->GetWx());
    ASSERT_NE(pEntry, nullptr);
    pEntry->SetValue(wxString::FromUTF8(strText));
}

std::string FormTestFixture::TreeRoot() {
    // The form's root item, the database's (wx's own root is hidden).
    CTreeCtrl& tree = View()->m_TableTree;
    // The HTREEITEM value is used directly as the pointer of the wx item id.
    const wxTreeItemId root(static_cast<void*>(tree.GetRootItem()));
    return tree.GetWxTree()->GetItemText(root).utf8_string();
}

std::vector<std::string> FormTestFixture::FieldNames() {
    std::vector<std::string> names;
    wxListCtrl* pList = View()->m_FieldList.GetWxList();
    // Column 1 holds the name shown for each field.
    for (long i = 0; i < pList->GetItemCount(); ++i)
        names.push_back(pList->GetItemText(i, 1).utf8_string());
    return names;
}

std::vector<std::string> FormTestFixture::GridRows() {
    std::vector<std::string> rows;
    wxGrid* pGrid = View()->m_Grid.GetGridWx();
    // Row 0 is skipped as the header; a 3-row grid whose data rows hold cells a and b gives two
    // strings "a|b".
    for (int r = 1; r < pGrid->GetNumberRows(); ++r) {
        std::string row;
        for (int c = 0; c < pGrid->GetNumberCols(); ++c)
            row += (c ? "|" : "") + pGrid->GetCellValue(r, c).utf8_string();
        rows.push_back(row);
    }
    return rows;
}

void FormTestFixture::SelectTable(const std::string& strShown) {
    HTREEITEM h = TreeItem(strShown);
    ASSERT_NE(h, nullptr) << "no table " << strShown;
    View()->m_TableTree.SelectItem(h);
    Pump();
}

void FormTestFixture::SelectField(int nItem) {
    CListCtrl& list = View()->m_FieldList;
    for (int i = 0; i < list.GetItemCount(); ++i) {
        // The other rows are cleared first so exactly one row ends up selected, as a plain click
        // leaves it.
        if (i != nItem)
            list.SetItemState(i, 0, LVIS_SELECTED);
    }
    list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
}

void FormTestFixture::ClickCell(int nRow, int nCol) {
    // The grid reports NM_CLICK to its parent as a real click would, so the view's handler gets
    // the row and column.
    View()->m_Grid.SendMessageToParent(nRow, nCol, NM_CLICK);
    Pump();
}

void FormTestFixture::ChooseMenuItem(UINT nCmd) {
    wxFrame* pFrame = MainFrame()->GetWxFrame();
    wxCommandEvent event(wxEVT_MENU, MainFrame()->GetMenuWxId(nCmd));
    event.SetEventObject(pFrame);
    pFrame->HandleWindowEvent(event);
    Pump();
}

wxMenuItem* FormTestFixture::OpenMenuItem(UINT nCmd) {
    wxFrame* pFrame = MainFrame()->GetWxFrame();
    wxMenu* pMenu = nullptr;
    // FindItem fills pMenu with the menu holding the item; when no item is found pMenu stays null
    // and no open event is sent.
    wxMenuItem* pItem = pFrame->GetMenuBar()->FindItem(MainFrame()->GetMenuWxId(nCmd), &pMenu);
    if (pMenu) {
        wxMenuEvent event(wxEVT_MENU_OPEN, 0, pMenu);
        pFrame->HandleWindowEvent(event);
    }
    return pItem;
}
