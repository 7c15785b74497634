// The text of an edit control, a label or a caption as the program set it.
// A control keeps the bytes it was last given together with what it showed
// for them: while it still shows that, reading it gives back those bytes,
// whatever they are (bytes that are not UTF-8, a line break that a one-line
// edit drops). Once the user changed the text, reading gives what the
// control shows.
#pragma once

#include "platform/text/CString.h"

class wxWindow;

class CControlText {
public:
    static void Set(wxWindow* pCtrl, const CString& strText);
    static CString Get(wxWindow* pCtrl);
};
