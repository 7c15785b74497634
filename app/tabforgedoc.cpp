/*
 * Opening a file as the document only checks, through the form, that it can be opened as an
 * existing database, then clears the document and marks it unmodified; Serialize stores and loads
 * nothing.
 */
#include "app/tabforgedoc.h"

#include "db/sqliteconnection.h"
#include "form/tabforgeview.h"

IMPLEMENT_DYNCREATE(CTABFORGEDoc, CDocument)

BEGIN_MESSAGE_MAP(CTABFORGEDoc, CDocument)
END_MESSAGE_MAP()

CTABFORGEDoc::CTABFORGEDoc() = default;
CTABFORGEDoc::~CTABFORGEDoc() = default;

BOOL CTABFORGEDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

BOOL CTABFORGEDoc::OnOpenDocument(LPCTSTR lpszPathName) {
    // On a refused file this returns before DeleteContents, so the document's contents are left
    // untouched.
    if (!CTABFORGEView::CanOpenDatabaseFile(lpszPathName, DbFileMode::kExisting))
        return FALSE;
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CTABFORGEDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Nothing to store.
    } else {
        // Nothing to load.
    }
}
