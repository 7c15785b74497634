// Dialog data exchange: moves texts between a window's edit controls and
// its members (both directions) and binds control wrappers to controls.
#pragma once

#include "platform/mfc/MfcTypes.h"
#include "platform/text/CString.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate; // TRUE: controls to members
    CWnd* m_pDlgWnd;         // the window whose controls are exchanged
};

// Text of edit control nIDC <-> value (UTF-8 in the member); a text the
// user left as it was shown comes back byte for byte (CControlText).
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Binds rControl to control nIDC the first time; later calls do nothing.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
