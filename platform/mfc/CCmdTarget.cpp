/*
 * Looks up handlers in message maps and calls them. FindEntry walks from the object's own map
 * through each base map until one has no base, scanning entries up to the AfxSig_end terminator;
 * OnCmdMsg, DispatchNotify and DispatchRButtonDown then call the matching entry's member pointer
 * through this object.
 */
#include "platform/mfc/CCmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    static const AFX_MSGMAP_ENTRY entries[] = {
        {0, 0, 0, 0, AfxSig_end, nullptr, nullptr, nullptr, nullptr, nullptr}};
    // The null base pointer makes this map the end of every chain.
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindEntry(UINT nMessage, int nCode, UINT nID) const {
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap;
         pMap = pMap->pfnGetBaseMap ? pMap->pfnGetBaseMap() : nullptr) {
        // Derived maps are searched first, so a derived entry shadows a base entry for the same
        // message, code and id.
        for (const AFX_MSGMAP_ENTRY* p = pMap->lpEntries; p->nSig != AfxSig_end; ++p) {
            if (p->nMessage != nMessage)
                continue;
            // Right-button entries are matched by message alone, since they carry no code or id.
            if (nMessage == WM_RBUTTONDOWN)
                return p;
            // Ranges are inclusive: an entry for 100 to 105 matches 105 but not 106.
            if (p->nCode == nCode && nID >= p->nID && nID <= p->nLastID)
                return p;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, CCmdUI* pCmdUI) {
    const AFX_MSGMAP_ENTRY* p = FindEntry(WM_COMMAND, nCode, nID);
    // The map macros set one handler slot per entry, so this order only picks which field is
    // tested; an update entry found without a pCmdUI returns FALSE.
    if (p && p->pfn)
        (this->*(p->pfn))();
    else if (p && p->pfnRange)
        (this->*(p->pfnRange))(nID);
    else if (p && p->pfnUpdate && pCmdUI)
        (this->*(p->pfnUpdate))(pCmdUI);
    else
        return FALSE;
    return TRUE;
}

BOOL CCmdTarget::HasCommandHandler(UINT nID) const {
    // Only BN_CLICKED entries count, so an ON_UPDATE_COMMAND_UI entry alone does not make a
    // command handled.
    return FindEntry(WM_COMMAND, BN_CLICKED, nID) != nullptr;
}

BOOL CCmdTarget::DispatchNotify(NMHDR* pHdr, LRESULT* pResult) {
    LRESULT nDummy = 0;
    // The result slot is zeroed first, so callers see 0 whenever no handler runs or a handler
    // leaves it.
    if (!pResult)
        pResult = &nDummy;
    *pResult = 0;
    if (!pHdr)
        return FALSE;
    const AFX_MSGMAP_ENTRY* p = FindEntry(WM_NOTIFY, pHdr->code, static_cast<UINT>(pHdr->idFrom));
    if (!p || !p->pfnNotify)
        return FALSE;
    (this->*(p->pfnNotify))(pHdr, pResult);
    return TRUE;
}

BOOL CCmdTarget::DispatchRButtonDown(UINT nFlags, CPoint point) {
    const AFX_MSGMAP_ENTRY* p = FindEntry(WM_RBUTTONDOWN, 0, 0);
    if (!p || !p->pfnMouse)
        return FALSE;
    (this->*(p->pfnMouse))(nFlags, point);
    return TRUE;
}
