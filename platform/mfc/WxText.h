// The one place where texts cross between the program (UTF-8 CString) and
// the widgets (wxString): UTF-8 both ways. A text that is not valid UTF-8
// (which the program's own texts never are) shows its stray bytes as their
// stand-ins (TextEncoding.h). File names cross through wx's own conversion
// of file names, as the system and the file dialogs give them.
#pragma once

#include "platform/text/CString.h"

#include <wx/string.h>

wxString ToWx(const CString& s);
wxString ToWx(const char* psz);
CString FromWx(const wxString& s);

wxString PathToWx(const CString& strPath);
CString PathFromWx(const wxString& s);
