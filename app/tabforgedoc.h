// The document of TableForge: it holds nothing; everything lives in the
// database file that the form shows. A file named on the command line is the
// document's file, which the form's initial update shows.
#pragma once

#include "platform/mfc/Mfc.h"

class CTABFORGEDoc : public CDocument {
protected:
    CTABFORGEDoc();
    DECLARE_DYNCREATE(CTABFORGEDoc)

public:
    ~CTABFORGEDoc() override;

    BOOL OnNewDocument() override;
    // A file opened as the document is the form's database, not the
    // document's content: nothing of it is read. One that SQLite cannot read
    // as a database is refused with the form's message.
    BOOL OnOpenDocument(LPCTSTR lpszPathName) override;
    // Stores and loads nothing.
    void Serialize(CArchive& ar) override;

    DECLARE_MESSAGE_MAP()
};
