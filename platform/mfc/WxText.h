// The one place where texts cross between the program (CP932 CString) and
// the widgets (wxString).
#pragma once

#include "platform/text/CString.h"

#include <wx/string.h>

wxString ToWx(const CString& s);
wxString ToWx(const char* psz);
CString FromWx(const wxString& s);
