/*
 * Converts texts and file names between CString's UTF-8 bytes and wxString, each direction falling
 * back to a second conversion when the first gives nothing.
 */
#include "platform/mfc/WxText.h"

#include "platform/text/TextEncoding.h"

#include <wx/strconv.h>

wxString ToWx(const CString& s) {
    const wxString text = wxString::FromUTF8(s.GetString(), static_cast<size_t>(s.GetLength()));
    // FromUTF8 gives an empty string for invalid UTF-8, so a non-empty text with an empty result
    // is redone through DecodeText, whose UTF-8 output FromUTF8 accepts.
    if (!text.empty() || s.IsEmpty())
        return text;
    const CString shown = DecodeText(s.GetString(), s.GetLength(), TextEncoding::kUtf8);
    return wxString::FromUTF8(shown.GetString(), static_cast<size_t>(shown.GetLength()));
}

wxString ToWx(const char* psz) {
    return ToWx(CString(psz));
}

CString FromWx(const wxString& s) {
    const wxScopedCharBuffer utf8 = s.utf8_str();
    return CString(utf8.data(), static_cast<int>(utf8.length()));
}

wxString PathToWx(const CString& strPath) {
    const wxString path(strPath.GetString(), *wxConvFileName,
                        static_cast<size_t>(strPath.GetLength()));
    return path.empty() ? ToWx(strPath) : path;
}

CString PathFromWx(const wxString& s) {
    const wxCharBuffer bytes = s.fn_str();
    return bytes.data() && bytes.length() > 0
               ? CString(bytes.data(), static_cast<int>(bytes.length()))
               : FromWx(s);
}
