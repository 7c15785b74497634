// The small dialog that a right click on the field list shows: template 130
// with an OK and a cancel button and nothing else.
#pragma once

#include "platform/mfc/Mfc.h"
#include "res/resource.h"

class CFieldDlg : public CDialog {
public:
    enum { IDD = IDD_FIELD_DIALOG };

    explicit CFieldDlg(CWnd* pParent = nullptr);
};

// The one field dialog of the program.
extern CFieldDlg g_FieldDlg;
