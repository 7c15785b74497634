// Lets the controls of a form follow the size of its window. The start
// layout is the form's own (its template size); when the window grows beyond
// it, each control added with AddItem moves and grows by its share of the
// growth, in per cent: a control with MoveVertical(50) and SizeVertical(50)
// moves down by half the extra height and grows by the other half. A window
// at or below the start size shows exactly the start layout.
//
// Controls with the static id follow the others by their place in the start
// layout: a static text moves with the control it labels (the nearest
// control to its right on the same line), and a group box keeps framing the
// controls that lie inside it (its edges move with the outermost of them).
#pragma once

#include "platform/mfc/MfcTypes.h"

#include <wx/gdicmn.h>

#include <vector>

class CWnd;
class wxWindow;

class CMFCDynamicLayout {
public:
    struct MoveSettings {
        int m_nXRatio = 0;
        int m_nYRatio = 0;
    };
    struct SizeSettings {
        int m_nXRatio = 0;
        int m_nYRatio = 0;
    };
    static MoveSettings MoveNone() { return {}; }
    static MoveSettings MoveHorizontal(int nXRatio) { return {nXRatio, 0}; }
    static MoveSettings MoveVertical(int nYRatio) { return {0, nYRatio}; }
    static MoveSettings MoveHorizontalAndVertical(int nXRatio, int nYRatio) {
        return {nXRatio, nYRatio};
    }
    static SizeSettings SizeNone() { return {}; }
    static SizeSettings SizeHorizontal(int nXRatio) { return {nXRatio, 0}; }
    static SizeSettings SizeVertical(int nYRatio) { return {0, nYRatio}; }
    static SizeSettings SizeHorizontalAndVertical(int nXRatio, int nYRatio) {
        return {nXRatio, nYRatio};
    }

    // Takes the start layout: the host's start size (pixels) and the place
    // of each of its controls as they stand now.
    BOOL Create(CWnd* pHostWnd, const CSize& sizeStart);
    // Gives control nID its settings (again: the new ones replace them).
    BOOL AddItem(UINT nID, MoveSettings moveSettings, SizeSettings sizeSettings);
    // Places every control for the host's current size.
    void Adjust();

private:
    enum class Role { Control, Label, GroupBox };
    struct Item {
        int nID = -1;                // template id, -1: static id
        wxWindow* pStatic = nullptr; // the window of a static-id control
        Role role = Role::Control;
        wxRect rectStart;
        MoveSettings move;
        SizeSettings size;
        int nLabelled = -1;      // a label's control (index)
        std::vector<int> framed; // a group box's controls (indexes)
    };
    // Edge offsets of one control for the growth.
    struct Offsets {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    wxWindow* WindowOf(const Item& item) const;
    void FindLabelsAndFrames();

    CWnd* m_pHost = nullptr;
    wxSize m_sizeStart;
    std::vector<Item> m_items;
};
