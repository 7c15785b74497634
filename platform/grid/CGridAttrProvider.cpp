/*
 * Turns a grid table's per-cell colours into shared wxGridCellAttr objects for wxGrid. A colour
 * comes from the table, then from m_pDefaults for the cell's fixed-row/fixed-column kind, then
 * (fixed cells only) from SetFixedColours. GetAttr caches one attribute per (background, text,
 * fixed) triple in m_attrs.
 */
#include "platform/grid/CGridAttrProvider.h"

#include "platform/grid/CGridTable.h"

namespace {
wxColour ToColour(COLORREF cr) {
    return wxColour(GetRValue(cr), GetGValue(cr), GetBValue(cr));
}

COLORREF ToColorRef(const wxColour& c) {
    // An unset (invalid) wxColour becomes CLR_DEFAULT, so a fixed cell with no fixed colour set
    // keeps the grid's own colour.
    return c.IsOk() ? RGB(c.Red(), c.Green(), c.Blue()) : CLR_DEFAULT;
}
} // namespace

CGridAttrProvider::CGridAttrProvider(const CGridTable* pTable, const CGridCellBase (*pDefaults)[2])
    : m_pTable(pTable), m_pDefaults(pDefaults) {}

CGridAttrProvider::~CGridAttrProvider() {
    for (auto& entry : m_attrs)
        entry.second->DecRef();
}

void CGridAttrProvider::SetFixedColours(const wxColour& bk, const wxColour& fg) {
    m_fixedBk = bk;
    m_fixedFg = fg;
}

COLORREF CGridAttrProvider::EffectiveBkColour(int row, int col) const {
    COLORREF cr = m_pTable->GetBkColour(row, col);
    const bool bFixedRow = row < m_pTable->GetFixedRows();
    const bool bFixedCol = col < m_pTable->GetFixedCols();
    if (cr == CLR_DEFAULT)
        cr = m_pDefaults[bFixedRow][bFixedCol].GetBackClr();
    if (cr == CLR_DEFAULT && (bFixedRow || bFixedCol))
        cr = ToColorRef(m_fixedBk);
    return cr;
}

COLORREF CGridAttrProvider::EffectiveFgColour(int row, int col) const {
    COLORREF cr = m_pTable->GetFgColour(row, col);
    const bool bFixedRow = row < m_pTable->GetFixedRows();
    const bool bFixedCol = col < m_pTable->GetFixedCols();
    if (cr == CLR_DEFAULT)
        cr = m_pDefaults[bFixedRow][bFixedCol].GetTextClr();
    if (cr == CLR_DEFAULT && (bFixedRow || bFixedCol))
        cr = ToColorRef(m_fixedFg);
    return cr;
}

wxGridCellAttr* CGridAttrProvider::GetAttr(int row, int col, wxGridCellAttr::wxAttrKind) const {
    if (!m_pTable->IsValid(row, col))
        return nullptr;
    const bool bFixed = m_pTable->IsFixed(row, col);
    const COLORREF crBk = EffectiveBkColour(row, col);
    const COLORREF crFg = EffectiveFgColour(row, col);
    // Fixed cells always get an attribute, even without colours, so they can be made read-only.
    if (!bFixed && crBk == CLR_DEFAULT && crFg == CLR_DEFAULT)
        return nullptr; // the grid's default attribute

    const auto key = std::make_tuple(crBk, crFg, bFixed);
    auto it = m_attrs.find(key);
    if (it == m_attrs.end()) {
        auto* pAttr = new wxGridCellAttr;
        if (crBk != CLR_DEFAULT)
            pAttr->SetBackgroundColour(ToColour(crBk));
        if (crFg != CLR_DEFAULT)
            pAttr->SetTextColour(ToColour(crFg));
        // Fixed cells are headers: never edited in place.
        pAttr->SetReadOnly(bFixed);
        // The cache keeps the reference from new; the destructor drops it.
        it = m_attrs.emplace(key, pAttr).first;
    }
    // The caller gets its own reference and must DecRef it.
    it->second->IncRef();
    return it->second;
}
