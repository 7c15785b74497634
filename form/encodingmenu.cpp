// The menu "文字コード": how the current database's texts are read and
// written (decided from what the file holds, or UTF-8 or CP932 as the user
// chose for that file), the conversion of a CP932 database to UTF-8, and
// the encoding of the files that the program makes. The choices are kept in
// the profile: per file in section "File Encoding" (no entry: decided from
// the file), and for new files in "New Files".

#include "form/tabforgeview.h"

#include "db/encodingconversion.h"
#include "db/sqliteaccess.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

const char kFileSection[] = "File Encoding";
const char kNewFilesSection[] = "New Files";
const char kNewFilesEntry[] = "Encoding";
const char kUtf8Value[] = "UTF-8";
const char kCp932Value[] = "CP932";

const char kConfirmConversion[] = "'%s' の名前と文字列をすべてシフトJIS (CP932) から UTF-8 "
                                  "に変換します。よろしいですか？";
const char kConverted[] = "'%s' を UTF-8 に変換しました。";
const char kConversionFailed[] =
    "UTF-8 に変換できませんでした。データベースは変わっていません。\n%s";
const char kConversionNotUndone[] =
    "UTF-8 に変換できませんでした。データベースはまだ元に戻っていません。"
    "'%s-journal' を消さずに、もう一度開いてください。\n%s";
const char kStrayInValue[] =
    "テーブル「%s」のフィールド「%s」(rowid %lld) に、シフトJIS (CP932) の文字でないバイト "
    "0x%02X があります。";
const char kStrayInValueNoRowid[] =
    "テーブル「%s」のフィールド「%s」に、シフトJIS (CP932) の文字でないバイト 0x%02X があります。";
const char kCp932ConversionFailed[] =
    "新しいデータベースをシフトJIS (CP932) に変換できませんでした。UTF-8 のままです。\n%s";
const char kStrayInSchema[] =
    "「%s」の名前か定義に、シフトJIS (CP932) の文字でないバイト 0x%02X があります。";

// How a file's texts are read and written, as the user chose.
enum class EncodingChoice { kAuto, kUtf8, kCp932 };

// The profile's key of a file: its absolute path (symbolic links
// followed), every byte but lower-case letters, digits and ".", "_", "-"
// written as % and two upper-case hex digits. Two files never share a key,
// though the profile compares keys without regard to case, and a key holds
// no character that the profile gives a meaning ("/", "=", "[").
CString FileKey(const CString& strPath) {
    std::error_code ec;
    const std::filesystem::path given(std::string(strPath.GetString(), strPath.GetLength()));
    std::filesystem::path full = std::filesystem::weakly_canonical(given, ec);
    if (ec)
        full = std::filesystem::absolute(given, ec).lexically_normal();
    const std::string bytes = full.string();
    static const char kHex[] = "0123456789ABCDEF";
    CString strKey;
    for (const char c : bytes) {
        const auto ch = static_cast<unsigned char>(c);
        if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '.' || ch == '_' ||
            ch == '-') {
            strKey += static_cast<char>(ch);
        } else {
            strKey += '%';
            strKey += kHex[ch >> 4];
            strKey += kHex[ch & 0xF];
        }
    }
    return strKey;
}

EncodingChoice StoredChoice(const CString& strPath) {
    CWinApp* pApp = AfxGetApp();
    const CString strValue = pApp ? pApp->GetProfileString(kFileSection, FileKey(strPath)) : "";
    if (strValue == kUtf8Value)
        return EncodingChoice::kUtf8;
    return strValue == kCp932Value ? EncodingChoice::kCp932 : EncodingChoice::kAuto;
}

void StoreChoice(const CString& strPath, EncodingChoice choice) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    const char* pszValue = choice == EncodingChoice::kUtf8    ? kUtf8Value
                           : choice == EncodingChoice::kCp932 ? kCp932Value
                                                              : nullptr;
    pApp->WriteProfileString(kFileSection, FileKey(strPath), pszValue);
}

bool NewFilesInCp932() {
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->GetProfileString(kNewFilesSection, kNewFilesEntry) == kCp932Value;
}

EncodingChoice ChoiceOfCommand(UINT nID) {
    switch (nID) {
    case ID_ENCODING_UTF8:
        return EncodingChoice::kUtf8;
    case ID_ENCODING_CP932:
        return EncodingChoice::kCp932;
    default:
        return EncodingChoice::kAuto;
    }
}

bool AskToConvert(const CString& strPath) {
    CString strQuestion;
    strQuestion.Format(kConfirmConversion, strPath.GetString());
    return AfxMessageBox(strQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Why a conversion failed, as the user is told.
CString FailureText(const CString& strPath, const EncodingConversion& conversion) {
    CString strWhy;
    if (!conversion.stray) {
        strWhy = conversion.result.Error();
    } else if (conversion.stray->strField.IsEmpty()) {
        strWhy.Format(kStrayInSchema, conversion.stray->strObject.GetString(),
                      conversion.stray->byte);
    } else if (conversion.stray->nRowid == 0) {
        strWhy.Format(kStrayInValueNoRowid, conversion.stray->strObject.GetString(),
                      conversion.stray->strField.GetString(), conversion.stray->byte);
    } else {
        strWhy.Format(kStrayInValue, conversion.stray->strObject.GetString(),
                      conversion.stray->strField.GetString(), conversion.stray->nRowid,
                      conversion.stray->byte);
    }
    CString strMessage;
    if (conversion.bFileAsItWas)
        strMessage.Format(kConversionFailed, strWhy.GetString());
    else
        strMessage.Format(kConversionNotUndone, strPath.GetString(), strWhy.GetString());
    return strMessage;
}

void TellConverted(const CString& strPath) {
    CString strMessage;
    strMessage.Format(kConverted, strPath.GetString());
    AfxMessageBox(strMessage, MB_ICONINFORMATION);
}

} // namespace

void CTABFORGEView::ApplyEncodingChoice() {
    switch (StoredChoice(theSqlite.m_strDbPath)) {
    case EncodingChoice::kUtf8:
        theSqlite.SetEncoding(TextEncoding::kUtf8);
        break;
    case EncodingChoice::kCp932:
        theSqlite.SetEncoding(TextEncoding::kCp932);
        break;
    case EncodingChoice::kAuto:
        theSqlite.ForgetEncoding(); // decided from what the file holds
        break;
    }
}

void CTABFORGEView::MakeInNewFileEncoding() {
    // A file made anew: a choice kept for an earlier file of its name is
    // not its own. An empty file reads as UTF-8, so CP932 is kept for it.
    StoreChoice(theSqlite.m_strDbPath,
                NewFilesInCp932() ? EncodingChoice::kCp932 : EncodingChoice::kAuto);
    ApplyEncodingChoice();
}

void CTABFORGEView::MakeInUtf8() {
    StoreChoice(theSqlite.m_strDbPath, EncodingChoice::kAuto);
    theSqlite.SetEncoding(TextEncoding::kUtf8);
}

TextEncoding CTABFORGEView::NewFileEncoding() {
    return NewFilesInCp932() ? TextEncoding::kCp932 : TextEncoding::kUtf8;
}

void CTABFORGEView::KeepInNewFileEncoding() {
    if (NewFileEncoding() != TextEncoding::kCp932)
        return;
    const EncodingConversion conversion = ConvertDatabaseToCp932(theSqlite.m_strDbPath);
    if (conversion.result.Ok()) {
        MakeInNewFileEncoding();
        return;
    }
    CString strMessage;
    strMessage.Format(kCp932ConversionFailed, conversion.result.Error().GetString());
    AfxMessageBox(strMessage, MB_ICONSTOP);
}

void CTABFORGEView::OnEncodingChoice(UINT nID) {
    StoreChoice(theSqlite.m_strDbPath, ChoiceOfCommand(nID));
    ApplyEncodingChoice();
    // The tree, the fields and the grid read the file again in its encoding.
    RefreshTableTree();
    FillGrid();
}

void CTABFORGEView::OnUpdateEncodingChoice(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(ChoiceOfCommand(pCmdUI->m_nID) == StoredChoice(theSqlite.m_strDbPath));
}

void CTABFORGEView::OnEncodingConvert() {
    const CString strPath = theSqlite.m_strDbPath;
    if (theSqlite.Encoding() != TextEncoding::kCp932 || !AskToConvert(strPath))
        return;
    const EncodingConversion conversion = ConvertDatabaseToUtf8(strPath);
    if (!conversion.result.Ok()) {
        AfxMessageBox(FailureText(strPath, conversion), MB_ICONSTOP);
        return;
    }
    // The file is UTF-8 now; a choice of CP932 for it would read it wrong.
    if (StoredChoice(strPath) != EncodingChoice::kAuto)
        StoreChoice(strPath, EncodingChoice::kUtf8);
    theSqlite.SetEncoding(TextEncoding::kUtf8);
    RefreshTableTree();
    FillGrid();
    TellConverted(strPath);
}

void CTABFORGEView::OnUpdateEncodingConvert(CCmdUI* pCmdUI) {
    pCmdUI->Enable(theSqlite.Encoding() == TextEncoding::kCp932);
}

void CTABFORGEView::OnNewFilesCp932() {
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileString(kNewFilesSection, kNewFilesEntry,
                                 NewFilesInCp932() ? kUtf8Value : kCp932Value);
}

void CTABFORGEView::OnUpdateNewFilesCp932(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(NewFilesInCp932() ? 1 : 0);
}
