// The one place where texts cross between the program (CP932 CString) and
// the widgets (wxString). ToWx loses nothing: FromWx gives back the same
// bytes for any text that ToWx made, whether or not it was valid CP932, and
// carries characters that CP932 lacks (a chosen file's name) as escapes.
// A text the user typed goes through FromWxTyped instead, which replaces
// such characters as the code page does. A path that the system gave the
// widgets (a file dialog's choice) goes through PathFromWx, which carries
// every character of it.
#pragma once

#include "platform/text/CString.h"

#include <wx/string.h>

wxString ToWx(const CString& s);
wxString ToWx(const char* psz);
CString FromWx(const wxString& s);
CString FromWxTyped(const wxString& s);
CString PathFromWx(const wxString& s);
