#include "platform/mfc/WxText.h"

#include "platform/text/CodePage.h"

wxString ToWx(const CString& s) {
    const std::string utf8 = Cp932ToUtf8(s);
    return wxString::FromUTF8(utf8.data(), utf8.size());
}

wxString ToWx(const char* psz) {
    return ToWx(CString(psz ? psz : ""));
}

CString FromWx(const wxString& s) {
    const wxScopedCharBuffer utf8 = s.utf8_str();
    return Utf8ToCp932(utf8.data(), static_cast<int>(utf8.length()));
}
