// The application object of TableForge and its start-up.
#pragma once

#include "platform/mfc/Mfc.h"

class CTABFORGEApp : public CWinApp {
public:
    CTABFORGEApp();

    BOOL InitInstance() override;
    // A database file named on the command line, chosen with the open
    // command or picked from the recent-file list: at start-up the document's
    // file, which the form's initial update shows; afterwards the form makes
    // it the current database, as its "変更" does, and the document and the
    // frame stay as they are.
    CDocument* OpenDocumentFile(LPCTSTR lpszFileName) override;

    DECLARE_MESSAGE_MAP()
};

extern CTABFORGEApp theApp;
