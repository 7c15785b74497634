// What the command line asks for: a new document, or a file to open.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/MfcTypes.h"
#include "platform/text/CString.h"

class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FileNothing = -1 };

    CCommandLineInfo();
    ~CCommandLineInfo() override;

    // One argument (flags start with '-' or '/'); the first plain one is
    // the file to open. The text is the argument as the system gave it.
    virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

    int m_nShellCommand;
    CString m_strFileName;
};
