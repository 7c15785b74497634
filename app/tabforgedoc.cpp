#include "app/tabforgedoc.h"

IMPLEMENT_DYNCREATE(CTABFORGEDoc, CDocument)

BEGIN_MESSAGE_MAP(CTABFORGEDoc, CDocument)
END_MESSAGE_MAP()

CTABFORGEDoc::CTABFORGEDoc() = default;
CTABFORGEDoc::~CTABFORGEDoc() = default;

BOOL CTABFORGEDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

void CTABFORGEDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Nothing to store.
    } else {
        // Nothing to load.
    }
}
