// A wxTEST_DIALOG expectation for a message box that records its caption,
// text and style and answers it with a button id (wxID_OK, wxID_YES, ...).
// A check given as fnWhileShown runs while the box is up, before it is
// answered.
#pragma once

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <functional>
#include <utility>

struct MessageBoxSeen {
    wxString caption;
    wxString message;
    long style = 0;
    int count = 0;
};

class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
public:
    ExpectMessageBox(int nAnswer, MessageBoxSeen* pSeen, std::function<void()> fnWhileShown = {})
        : m_nAnswer(nAnswer), m_pSeen(pSeen), m_fnWhileShown(std::move(fnWhileShown)) {}

protected:
    int OnInvoked(wxMessageDialog* pDlg) const override {
        if (m_pSeen) {
            m_pSeen->caption = pDlg->GetCaption();
            m_pSeen->message = pDlg->GetMessage();
            m_pSeen->style = pDlg->GetMessageDialogStyle();
            ++m_pSeen->count;
        }
        if (m_fnWhileShown)
            m_fnWhileShown();
        return m_nAnswer;
    }

private:
    int m_nAnswer;
    MessageBoxSeen* m_pSeen;
    std::function<void()> m_fnWhileShown;
};
