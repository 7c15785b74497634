// The header of a report-style list: its column count.
#pragma once

#include "platform/mfc/CWnd.h"

class CListCtrl;

class CHeaderCtrl : public CWnd {
public:
    explicit CHeaderCtrl(const CListCtrl* pList = nullptr) : m_pList(pList) {}
    int GetItemCount() const;

private:
    const CListCtrl* m_pList;
};
