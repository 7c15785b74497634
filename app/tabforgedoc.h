// The document of TableForge: it holds nothing; everything lives in the
// database file that the form shows.
#pragma once

#include "platform/mfc/Mfc.h"

class CTABFORGEDoc : public CDocument {
protected:
    CTABFORGEDoc();
    DECLARE_DYNCREATE(CTABFORGEDoc)

public:
    ~CTABFORGEDoc() override;

    BOOL OnNewDocument() override;
    // Stores and loads nothing.
    void Serialize(CArchive& ar) override;

    DECLARE_MESSAGE_MAP()
};
