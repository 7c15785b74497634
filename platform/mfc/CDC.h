// A device context to draw on; printing hands one to the view per page.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/MfcTypes.h"

class wxDC;

class CDC : public CObject {
public:
    explicit CDC(wxDC* pDC = nullptr) : m_pWxDC(pDC) {}
    wxDC* GetWxDC() const { return m_pWxDC; }
    BOOL IsPrinting() const { return m_bPrinting; }

    wxDC* m_pWxDC;
    BOOL m_bPrinting = FALSE;
};
