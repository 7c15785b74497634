/*
 * Reports the header's column count by asking the list it was built for; with no list the count is
 * zero.
 */
#include "platform/mfc/CHeaderCtrl.h"

#include "platform/mfc/CListCtrl.h"

int CHeaderCtrl::GetItemCount() const {
    return m_pList ? m_pList->GetColumnCount() : 0;
}
