// A wxTEST_DIALOG expectation for a message box that records its caption,
// text and style and answers it with a button id (wxID_OK, wxID_YES, ...).
#pragma once

#include <wx/msgdlg.h>
#include <wx/testing.h>

struct MessageBoxSeen {
    wxString caption;
    wxString message;
    long style = 0;
    int count = 0;
};

class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox> {
public:
    ExpectMessageBox(int nAnswer, MessageBoxSeen* pSeen) : m_nAnswer(nAnswer), m_pSeen(pSeen) {}

protected:
    int OnInvoked(wxMessageDialog* pDlg) const override {
        if (m_pSeen) {
            m_pSeen->caption = pDlg->GetCaption();
            m_pSeen->message = pDlg->GetMessage();
            m_pSeen->style = pDlg->GetMessageDialogStyle();
            ++m_pSeen->count;
        }
        return m_nAnswer;
    }

private:
    int m_nAnswer;
    MessageBoxSeen* m_pSeen;
};
