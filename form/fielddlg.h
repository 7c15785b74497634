// The small dialog that a right click on the field list shows: template 130
// with an OK and a cancel button and nothing else.
#pragma once

#include "platform/mfc/Mfc.h"

class CFieldDlg : public CDialog {
public:
    enum { IDD = 130 };

    explicit CFieldDlg(CWnd* pParent = nullptr);
};

// The one field dialog of the program.
extern CFieldDlg g_FieldDlg;
