#include "platform/mfc/WxText.h"

#include "platform/text/CodePage.h"

namespace {

std::u32string ToUnicode(const wxString& s) {
    std::u32string out;
    out.reserve(s.length());
    for (const wxUniChar ch : s)
        out += static_cast<char32_t>(ch.GetValue());
    return out;
}

} // namespace

wxString ToWx(const CString& s) {
    static_assert(sizeof(wchar_t) == sizeof(char32_t), "wxString holds UTF-32 here");
    const std::u32string text = Cp932ToUnicode(s);
    return wxString(std::wstring(text.begin(), text.end()));
}

wxString ToWx(const char* psz) {
    return ToWx(CString(psz ? psz : ""));
}

CString FromWx(const wxString& s) {
    return UnicodeToCp932(ToUnicode(s), Cp932Fallback::kEscape);
}

CString FromWxTyped(const wxString& s) {
    return UnicodeToCp932(ToUnicode(s), Cp932Fallback::kReplace);
}

CString PathFromWx(const wxString& s) {
    const wxScopedCharBuffer utf8 = s.utf8_str();
    return Utf8ToCp932(utf8.data(), static_cast<int>(utf8.length()), Cp932Fallback::kEscape);
}
