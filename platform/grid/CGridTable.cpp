/*
 * Holds the grid's cells in one of two modes. Without a source, texts sit in a row-major vector,
 * and colours sit in 16-bit palette indices allocated on the first colour set. With a source,
 * texts and colours are read from it, and only texts typed in are kept in m_typed by CellKey.
 * Resize keeps the overlapping cells and reports the change to the attached wxGrid as table
 * messages. The wx overrides check bounds and convert strings.
 */
#include "platform/grid/CGridTable.h"

#include "platform/mfc/WxText.h"

#include <algorithm>

CGridTable::CGridTable() {
    // Reserving index 0 means a zero in m_bk or m_fg reads as CLR_DEFAULT.
    m_palette.push_back(CLR_DEFAULT); // index 0: no colour
}

CGridTable::~CGridTable() = default;

void CGridTable::SetSource(CGridSource* pSource) {
    m_pSource = pSource;
    m_typed.clear();
    // Swapping with an empty vector frees the memory, which clear alone would keep.
    std::vector<CString>().swap(m_texts);
    std::vector<std::uint16_t>().swap(m_bk);
    std::vector<std::uint16_t>().swap(m_fg);
    m_overflowBk.clear();
    m_overflowFg.clear();
    // Only the stored mode gets cells, all empty; the colour vectors stay empty until a colour is
    // set.
    if (!m_pSource)
        m_texts.resize(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols));
}

CString CGridTable::GetText(int nRow, int nCol) const {
    if (!m_pSource)
        return m_texts[Index(nRow, nCol)];
    // A typed text takes precedence over the source's text for that cell.
    auto it = m_typed.find(CellKey(nRow, nCol));
    return it != m_typed.end() ? it->second : m_pSource->GetCellText(nRow, nCol);
}

void CGridTable::SetText(int nRow, int nCol, const CString& s) {
    if (m_pSource)
        m_typed[CellKey(nRow, nCol)] = s;
    else
        m_texts[Index(nRow, nCol)] = s;
}

COLORREF CGridTable::GetBkColour(int nRow, int nCol) const {
    return m_pSource ? m_pSource->GetCellBkColour(nRow, nCol) : ColourAt(m_bk, Index(nRow, nCol));
}

COLORREF CGridTable::GetFgColour(int nRow, int nCol) const {
    return m_pSource ? m_pSource->GetCellFgColour(nRow, nCol) : ColourAt(m_fg, Index(nRow, nCol));
}

void CGridTable::SetBkColour(int nRow, int nCol, COLORREF cr) {
    // With a source the colour is dropped, because the source supplies colours.
    if (!m_pSource)
        SetColourAt(m_bk, Index(nRow, nCol), cr);
}

void CGridTable::SetFgColour(int nRow, int nCol, COLORREF cr) {
    if (!m_pSource)
        SetColourAt(m_fg, Index(nRow, nCol), cr);
}

void CGridTable::Resize(int nRows, int nCols) {
    nRows = std::max(nRows, 0);
    nCols = std::max(nCols, 0);
    const int nOldRows = m_nRows;
    const int nOldCols = m_nCols;
    if (nRows == nOldRows && nCols == nOldCols)
        return;

    if (m_pSource) {
        // Nothing is kept per cell but the typed texts inside the new size.
        for (auto it = m_typed.begin(); it != m_typed.end();) {
            // The high 32 bits hold the row and the low 32 bits the column; (3, 5) is stored as
            // 3<<32 | 5.
            const int r = static_cast<int>(it->first >> 32);
            const int c = static_cast<int>(it->first & 0xFFFFFFFFu);
            it = r >= nRows || c >= nCols ? m_typed.erase(it) : std::next(it);
        }
    } else {
        ResizeCells(nRows, nCols);
    }
    m_nRows = nRows;
    m_nCols = nCols;
    // The fixed counts shrink with the table so that they never exceed its size.
    m_nFixedRows = std::min(m_nFixedRows, m_nRows);
    m_nFixedCols = std::min(m_nFixedCols, m_nCols);

    // Appends carry a count; deletes carry a start and a count. Going from 10 rows to 7 sends
    // ROWS_DELETED at 7 with a count of 3.
    if (nRows > nOldRows)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_APPENDED, nRows - nOldRows, 0);
    else if (nRows < nOldRows)
        Notify(wxGRIDTABLE_NOTIFY_ROWS_DELETED, nRows, nOldRows - nRows);
    if (nCols > nOldCols)
        Notify(wxGRIDTABLE_NOTIFY_COLS_APPENDED, nCols - nOldCols, 0);
    else if (nCols < nOldCols)
        Notify(wxGRIDTABLE_NOTIFY_COLS_DELETED, nCols, nOldCols - nCols);
}

void CGridTable::ResizeCells(int nRows, int nCols) {
    const int nOldRows = m_nRows;
    const int nOldCols = m_nCols;
    const size_t nCells = static_cast<size_t>(nRows) * static_cast<size_t>(nCols);
    // With the same column count, index r*cols+c is unchanged, so resizing the vectors keeps the
    // rows in place; new cells are empty with colour 0.
    if (nCols == nOldCols) {
        // Rows only: the cells of the kept rows stay where they are.
        m_texts.resize(nCells);
        if (!m_bk.empty())
            m_bk.resize(nCells, 0);
        if (!m_fg.empty())
            m_fg.resize(nCells, 0);
        auto dropOverflow = [&](std::unordered_map<size_t, COLORREF>& m) {
            for (auto it = m.begin(); it != m.end();)
                it = it->first >= nCells ? m.erase(it) : std::next(it);
        };
        dropOverflow(m_overflowBk);
        dropOverflow(m_overflowFg);
    } else {
        // A new column count moves every index, so the overlap is copied into new vectors. Going
        // from 3 columns to 2 moves (1,1) from index 4 to index 3.
        const int nKeepRows = std::min(nRows, nOldRows);
        const int nKeepCols = std::min(nCols, nOldCols);
        auto at = [](int r, int c, int cols) {
            return static_cast<size_t>(r) * static_cast<size_t>(cols) + static_cast<size_t>(c);
        };
        std::vector<CString> texts(nCells);
        for (int r = 0; r < nKeepRows; ++r)
            for (int c = 0; c < nKeepCols; ++c)
                texts[at(r, c, nCols)] = std::move(m_texts[at(r, c, nOldCols)]);
        m_texts.swap(texts);
        auto moveColours = [&](std::vector<std::uint16_t>& v,
                               std::unordered_map<size_t, COLORREF>& overflow) {
            if (v.empty())
                return;
            std::vector<std::uint16_t> moved(nCells, 0);
            std::unordered_map<size_t, COLORREF> movedOverflow;
            for (int r = 0; r < nKeepRows; ++r) {
                for (int c = 0; c < nKeepCols; ++c) {
                    const size_t from = at(r, c, nOldCols);
                    const size_t to = at(r, c, nCols);
                    moved[to] = v[from];
                    // An overflow colour moves with its cell to the new index.
                    if (v[from] == kOverflow)
                        movedOverflow[to] = overflow[from];
                }
            }
            v.swap(moved);
            overflow.swap(movedOverflow);
        };
        moveColours(m_bk, m_overflowBk);
        moveColours(m_fg, m_overflowFg);
    }
}

void CGridTable::SetFixed(int nFixedRows, int nFixedCols) {
    m_nFixedRows = std::clamp(nFixedRows, 0, m_nRows);
    m_nFixedCols = std::clamp(nFixedCols, 0, m_nCols);
}

void CGridTable::Notify(int nMsg, int nPos, int nCount) {
    wxGrid* pGrid = GetView();
    // A table not yet attached to a grid has nobody to tell.
    if (!pGrid)
        return;
    wxGridTableMessage msg(this, nMsg, nPos, nCount);
    pGrid->ProcessTableMessage(msg);
}

COLORREF CGridTable::ColourAt(const std::vector<std::uint16_t>& v, size_t i) const {
    if (v.empty())
        return CLR_DEFAULT;
    const std::uint16_t n = v[i];
    if (n == kOverflow) {
        // The overflow map is picked by which vector was passed in.
        const auto& overflow = &v == &m_bk ? m_overflowBk : m_overflowFg;
        auto it = overflow.find(i);
        return it == overflow.end() ? CLR_DEFAULT : it->second;
    }
    return m_palette[n];
}

void CGridTable::SetColourAt(std::vector<std::uint16_t>& v, size_t i, COLORREF cr) {
    auto& overflow = &v == &m_bk ? m_overflowBk : m_overflowFg;
    // The vector is allocated on the first real colour, so clearing a colour on a table with no
    // colours allocates nothing.
    if (v.empty()) {
        if (cr == CLR_DEFAULT)
            return;
        v.assign(static_cast<size_t>(m_nRows) * static_cast<size_t>(m_nCols), 0);
    }
    // Any old overflow entry is dropped so that a cell never keeps a stale colour.
    if (v[i] == kOverflow)
        overflow.erase(i);
    const std::uint16_t n = PaletteIndex(cr);
    v[i] = n;
    if (n == kOverflow)
        overflow[i] = cr;
}

std::uint16_t CGridTable::PaletteIndex(COLORREF cr) {
    if (cr == CLR_DEFAULT)
        return 0;
    // A one-entry cache for runs of the same colour.
    if (cr == m_crLast)
        return m_nLastIndex;
    std::uint16_t n;
    auto it = m_paletteIndex.find(cr);
    if (it != m_paletteIndex.end()) {
        n = it->second;
    } else if (m_palette.size() < kOverflow) {
        n = static_cast<std::uint16_t>(m_palette.size());
        m_palette.push_back(cr);
        m_paletteIndex.emplace(cr, n);
    } else {
        return kOverflow; // palette full: kept per cell
    }
    m_crLast = cr;
    m_nLastIndex = n;
    return n;
}

wxString CGridTable::GetValue(int row, int col) {
    // GetText does no bounds check, so positions outside the table are answered here.
    if (!IsValid(row, col))
        return wxString();
    return ToWx(GetText(row, col));
}

void CGridTable::SetValue(int row, int col, const wxString& value) {
    if (IsValid(row, col))
        SetText(row, col, FromWx(value));
}

bool CGridTable::IsEmptyCell(int row, int col) {
    return !IsValid(row, col) || GetText(row, col).IsEmpty();
}

// Empty, because wx labels are not shown.
wxString CGridTable::GetRowLabelValue(int) {
    return wxString();
}

wxString CGridTable::GetColLabelValue(int) {
    return wxString();
}
