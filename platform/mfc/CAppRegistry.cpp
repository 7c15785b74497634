/*
 * Keeps what the program registers about itself in one static instance and answers look-ups by id.
 * Each look-up scans the registered table in order, and strings fall back to the framework's own.
 */
#include "platform/mfc/CAppRegistry.h"

#include "platform/mfc/FrameworkStrings.h"

namespace {

// The entry of nID in a table of n entries, nullptr when there is none.
template <typename T> const T* FindById(const T* pTable, int n, UINT nID) {
    for (int i = 0; i < n; ++i) {
        if (pTable[i].nID == nID)
            return &pTable[i];
    }
    return nullptr;
}

} // namespace

CAppRegistry& CAppRegistry::Get() {
    static CAppRegistry s_registry;
    return s_registry;
}

void CAppRegistry::SetResources(const ResourceTables& tables) {
    m_tables = tables;
}

void CAppRegistry::SetAppName(const char* pszName) {
    // A null name is stored as "", the same as no name for GetAppName.
    m_strAppName = pszName ? pszName : "";
}

void CAppRegistry::SetHelpBook(const HelpBookPlace& place) {
    m_helpBook = place;
}

const DlgTemplate* CAppRegistry::FindDialog(UINT nID) const {
    return FindById(m_tables.pDialogs, m_tables.nDialogs, nID);
}

const MenuTemplate* CAppRegistry::FindMenu(UINT nID) const {
    return FindById(m_tables.pMenus, m_tables.nMenus, nID);
}

const AccelTableTemplate* CAppRegistry::FindAccelTable(UINT nID) const {
    return FindById(m_tables.pAccelTables, m_tables.nAccelTables, nID);
}

const char* CAppRegistry::FindString(UINT nID) const {
    if (const StringTemplate* p = FindById(m_tables.pStrings, m_tables.nStrings, nID))
        return p->pszText;
    // Reached only when the program's table has no entry with this id.
    return FindFrameworkString(nID);
}

const char* const* CAppRegistry::FindIconXpm(UINT nID) const {
    const IconTemplate* p = FindById(m_tables.pIcons, m_tables.nIcons, nID);
    return p ? p->ppXpm : nullptr;
}
