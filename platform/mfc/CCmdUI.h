// What a command's update handler (ON_UPDATE_COMMAND_UI) sets on the menu
// item of its command before the menu shows: whether it can be chosen, and
// its mark. The frame makes one for each item of a menu that opens.
#pragma once

#include "platform/mfc/MfcTypes.h"

class wxMenuItem;

class CCmdUI {
public:
    explicit CCmdUI(UINT nID, wxMenuItem* pMenuItem = nullptr);
    virtual ~CCmdUI();

    virtual void Enable(BOOL bOn = TRUE);
    // The check mark of a check item (0 none, 1 checked).
    virtual void SetCheck(int nCheck = 1);
    // The mark of a radio item: set on one item, the others of its group
    // lose theirs.
    virtual void SetRadio(BOOL bOn = TRUE);

    UINT m_nID;

private:
    wxMenuItem* m_pMenuItem;
};
