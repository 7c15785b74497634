// The wx printout of a view: pages from the print information's range,
// each drawn by the view's OnPrint.
#pragma once

#include <wx/print.h>

class CView;
class CPrintInfo;
class CDC;

class CViewPrintout : public wxPrintout {
public:
    CViewPrintout(CView* pView, CPrintInfo* pInfo, const wxString& title);

    void OnBeginPrinting() override;
    void OnEndPrinting() override;
    bool HasPage(int nPage) override;
    void GetPageInfo(int* pMinPage, int* pMaxPage, int* pFromPage, int* pToPage) override;
    bool OnPrintPage(int nPage) override;

    int GetPagesPrinted() const { return m_nPagesPrinted; }

private:
    CView* m_pView;
    CPrintInfo* m_pInfo;
    int m_nPagesPrinted = 0;
};
