// A document: the data a frame and its views show.
//
// Saving: the document's Serialize stores into a memory archive, and only
// when it stored something is the file written. A document that stores
// nothing (this program's) therefore never writes, let alone empties, the
// file the user chose: the save command leaves every file as it was.
#pragma once

#include "platform/mfc/CCmdTarget.h"
#include "platform/text/CString.h"

#include <vector>

class CArchive;
class CView;
class CDocTemplate;

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    static CRuntimeClass* GetThisClass();
    CRuntimeClass* GetRuntimeClass() const override;

    virtual BOOL OnNewDocument();
    // Opens the file for reading (failing: the framework's message
    // AFX_IDP_FAILED_TO_OPEN_DOC and FALSE) and loads it through Serialize.
    virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
    // Stores through Serialize; writes the file only when something was
    // stored.
    virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
    virtual void OnCloseDocument();
    virtual void DeleteContents();
    virtual void Serialize(CArchive& ar);

    void SetTitle(LPCTSTR lpszTitle);
    const CString& GetTitle() const { return m_strTitle; }
    void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
    const CString& GetPathName() const { return m_strPathName; }
    void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    BOOL IsModified() const { return m_bModified; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    void AddView(CView* pView);
    void RemoveView(CView* pView);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateFrameCounts();

    // The standard save commands (Ctrl+S): a document without a path asks
    // for one with the save dialog first.
    void OnFileSave();
    void OnFileSaveAs();
    BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);

    DECLARE_MESSAGE_MAP()

protected:
    friend class CDocTemplate;
    friend class CSingleDocTemplate;
    CString m_strTitle;
    CString m_strPathName;
    BOOL m_bModified = FALSE;
    CDocTemplate* m_pDocTemplate = nullptr;
    std::vector<CView*> m_views;
};
