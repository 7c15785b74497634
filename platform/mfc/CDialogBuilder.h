// Creates the controls of a dialog template on a parent window, in tab
// order, with their ids, kinds, texts, styles, positions and sizes.
#pragma once

#include "platform/mfc/CDialogUnits.h"

class wxWindow;

class CDialogBuilder {
public:
    // Kinds: push button wxButton, edit wxTextCtrl (read-only, password),
    // static text wxStaticText, group box wxStaticBox, tree view wxTreeCtrl,
    // list view wxListCtrl, custom control a placeholder wxPanel (see CWnd.h).
    // The parent gets the template's font. Returns the client size in pixels.
    static CSize CreateControls(wxWindow* pParent, const DlgTemplate& tmpl);
};
