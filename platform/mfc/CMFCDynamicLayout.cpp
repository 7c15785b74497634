/*
 * Moves and resizes a host window's child controls as the host grows past its start size. Create
 * records each child's start rectangle and role: control, static text label or group box.
 * FindLabelsAndFrames then links each label to a control and each group box to the windows inside
 * it. AddItem gives controls their percentages, and Adjust works out edge offsets for controls
 * first, then labels, then group boxes, and applies them. Create must run before AddItem and
 * Adjust: before it, AddItem finds nothing and Adjust returns at once.
 */
#include "platform/mfc/CMFCDynamicLayout.h"

#include "platform/mfc/CWnd.h"

#include <wx/scrolwin.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include <algorithm>
#include <climits>

namespace {

// The two spans are half-open, [top, bottom), so spans that only touch do not overlap.
bool Overlaps(int nTop1, int nBottom1, int nTop2, int nBottom2) {
    return nTop1 < nBottom2 && nTop2 < nBottom1;
}

} // namespace

// A host with no wx window gives FALSE and keeps the previous state. A successful call drops any
// items and settings from an earlier Create.
BOOL CMFCDynamicLayout::Create(CWnd* pHostWnd, const CSize& sizeStart) {
    if (!pHostWnd || !pHostWnd->GetWx())
        return FALSE;
    m_pHost = pHostWnd;
    m_sizeStart = wxSize(sizeStart.cx, sizeStart.cy);
    m_items.clear();
    wxWindow* pHost = pHostWnd->GetWx();
    auto* pScrolled = dynamic_cast<wxScrollHelper*>(pHost);
    for (wxWindow* pChild : pHost->GetChildren()) {
        if (pChild->IsTopLevel())
            continue;
        Item item;
        const int nWxID = pChild->GetId();
        // Children whose wx id is not positive are keyed by their window pointer instead of an id,
        // since they cannot be looked up by id later.
        item.nID = nWxID > 0 ? CtrlIdFromWx(nWxID) : -1;
        if (dynamic_cast<wxStaticBox*>(pChild))
            item.role = Role::GroupBox;
        else if (dynamic_cast<wxStaticText*>(pChild))
            item.role = Role::Label;
        if (item.nID == -1)
            item.pStatic = pChild;
        item.rectStart = pChild->GetRect();
        // On a scrolling host the start place is stored unscrolled, so it does not depend on where
        // the view was scrolled when Create ran.
        if (pScrolled)
            item.rectStart.SetPosition(
                pScrolled->CalcUnscrolledPosition(item.rectStart.GetPosition()));
        m_items.push_back(item);
    }
    // This runs only after every child is collected, because it stores links as indexes into
    // m_items.
    FindLabelsAndFrames();
    return TRUE;
}

void CMFCDynamicLayout::FindLabelsAndFrames() {
    const int nItems = static_cast<int>(m_items.size());
    for (int i = 0; i < nItems; ++i) {
        Item& item = m_items[static_cast<size_t>(i)];
        const wxRect& r = item.rectStart;
        if (item.role == Role::Label) {
            int nBestGap = INT_MAX;
            for (int j = 0; j < nItems; ++j) {
                const Item& other = m_items[static_cast<size_t>(j)];
                const wxRect& o = other.rectStart;
                // wxRect's bottom is inclusive, hence the +1 before the half-open overlap test. A
                // candidate must start at or right of the label's right edge and share some of its
                // rows.
                if (other.role != Role::Control || o.GetLeft() < r.GetRight() ||
                    !Overlaps(r.GetTop(), r.GetBottom() + 1, o.GetTop(), o.GetBottom() + 1))
                    continue;
                // The nearest candidate wins, and on a tie the first one found. Example: a label
                // whose right edge is 50, next to controls at left 60 and 120 on the same rows,
                // links to the first (gap 10).
                const int nGap = o.GetLeft() - r.GetRight();
                if (nGap < nBestGap) {
                    nBestGap = nGap;
                    item.nLabelled = j;
                }
            }
        } else if (item.role == Role::GroupBox) {
            for (int j = 0; j < nItems; ++j) {
                const Item& other = m_items[static_cast<size_t>(j)];
                // A group box frames only windows lying wholly inside it: controls and labels,
                // never another group box.
                if (j != i && other.role != Role::GroupBox && r.Contains(other.rectStart))
                    item.framed.push_back(j);
            }
        }
    }
}

// Only windows with the control role match, so labels and group boxes never take their own
// settings. An id not found, including any id before Create, gives FALSE.
BOOL CMFCDynamicLayout::AddItem(UINT nID, MoveSettings moveSettings, SizeSettings sizeSettings) {
    for (Item& item : m_items) {
        if (item.nID == static_cast<int>(nID) && item.role == Role::Control) {
            item.move = moveSettings;
            item.size = sizeSettings;
            return TRUE;
        }
    }
    return FALSE;
}

wxWindow* CMFCDynamicLayout::WindowOf(const Item& item) const {
    // A control with an id may have been replaced by another window with the
    // same id (a custom control's real window); look it up each time.
    return item.nID == -1 ? item.pStatic : m_pHost->GetDlgItemWx(item.nID);
}

void CMFCDynamicLayout::Adjust() {
    if (!m_pHost || !m_pHost->GetWx())
        return;
    wxWindow* pHost = m_pHost->GetWx();
    const wxSize client = pHost->GetClientSize();
    // Shrinking below the start size is clamped to no growth, so such a window shows the start
    // layout.
    const int nGrowX = std::max(0, client.x - m_sizeStart.x);
    const int nGrowY = std::max(0, client.y - m_sizeStart.y);

    // Controls first, then their labels, then the group boxes around both.
    std::vector<Offsets> offsets(m_items.size());
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (item.role != Role::Control)
            continue;
        Offsets& o = offsets[i];
        // Integer per cent of the growth, truncated. Example: nGrowY 200 with MoveVertical(50) and
        // SizeVertical(50) gives top 100 and bottom 200, so the control moves down 100 and grows
        // 100.
        o.left = nGrowX * item.move.m_nXRatio / 100;
        o.top = nGrowY * item.move.m_nYRatio / 100;
        o.right = nGrowX * (item.move.m_nXRatio + item.size.m_nXRatio) / 100;
        o.bottom = nGrowY * (item.move.m_nYRatio + item.size.m_nYRatio) / 100;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (item.role != Role::Label || item.nLabelled < 0)
            continue;
        const Offsets& target = offsets[static_cast<size_t>(item.nLabelled)];
        // The label takes its control's left and top offsets for both of its edges, so it moves
        // with the control but keeps its size. A label with no control keeps zero offsets and
        // stays put.
        offsets[i] = Offsets{target.left, target.top, target.left, target.top};
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if (item.role != Role::GroupBox || item.framed.empty())
            continue;
        // The box's edges follow the outermost offsets of what it frames. Labels are already done,
        // so framed labels count too. Each group box with no contents keeps zero offsets.
        Offsets o{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
        for (int j : item.framed) {
            const Offsets& f = offsets[static_cast<size_t>(j)];
            o.left = std::min(o.left, f.left);
            o.top = std::min(o.top, f.top);
            o.right = std::max(o.right, f.right);
            o.bottom = std::max(o.bottom, f.bottom);
        }
        offsets[i] = o;
    }

    auto* pScrolled = dynamic_cast<wxScrollHelper*>(pHost);
    for (size_t i = 0; i < m_items.size(); ++i) {
        // Windows whose id no longer finds a window are skipped.
        wxWindow* pWnd = WindowOf(m_items[i]);
        if (!pWnd)
            continue;
        const wxRect& r = m_items[i].rectStart;
        const Offsets& o = offsets[i];
        wxPoint pos(r.x + o.left, r.y + o.top);
        if (pScrolled)
            pos = pScrolled->CalcScrolledPosition(pos);
        const wxRect wanted(pos, wxSize(r.width + o.right - o.left, r.height + o.bottom - o.top));
        // A window is resized only when its rectangle differs, so an Adjust at an unchanged size
        // moves nothing.
        if (pWnd->GetRect() != wanted)
            pWnd->SetSize(wanted);
    }
}
