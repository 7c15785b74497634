#include "TextFuzzTargets.h"

#include "FuzzInput.h"

#include "db/sqliteaccess.h"
#include "db/sqliteconnection.h"
#include "platform/text/TextEncoding.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string Bytes(const CString& s) {
    return std::string(s.GetString(), static_cast<std::size_t>(s.GetLength()));
}

// True when a text of the program holds the stand-in of a stray byte
// (U+F780 to U+F7FF).
bool HasStandIn(const CString& s) {
    const char* p = s.GetString();
    const int n = s.GetLength();
    for (int i = 0; i < n;) {
        int nChar = 1;
        const char32_t cp = ReadUtf8Char(p + i, n - i, &nChar);
        if (cp >= 0xF780 && cp <= 0xF7FF)
            return true;
        i += nChar;
    }
    return false;
}

// How the classifier reads the bytes agrees with the conversions: bytes it
// calls UTF-8 or CP932 read in that encoding without a stray byte; ASCII
// reads the same in both.
void CheckClassification(const std::string& strBytes) {
    const int nLength = static_cast<int>(strBytes.size());
    switch (ClassifyText(strBytes.data(), nLength)) {
    case TextBytes::kAscii:
        if (Bytes(DecodeText(strBytes.data(), nLength, TextEncoding::kCp932)) != strBytes ||
            Bytes(DecodeText(strBytes.data(), nLength, TextEncoding::kUtf8)) != strBytes)
            std::abort();
        break;
    case TextBytes::kUtf8:
        if (HasStandIn(DecodeText(strBytes.data(), nLength, TextEncoding::kUtf8)) &&
            strBytes.find("\xEF\x9E") == std::string::npos &&
            strBytes.find("\xEF\x9F") == std::string::npos)
            std::abort(); // UTF-8 that reads with a stray byte
        break;
    case TextBytes::kCp932:
        if (HasStandIn(DecodeText(strBytes.data(), nLength, TextEncoding::kCp932)))
            std::abort(); // CP932 that reads with a stray byte
        break;
    case TextBytes::kNeither:
        break;
    }
}

// Each character of a UTF-8 text, read and written again, gives its own
// bytes: one to four of them.
void CheckCharacters(const CString& strText) {
    const char* p = strText.GetString();
    const int n = strText.GetLength();
    std::string strOut;
    for (int i = 0; i < n;) {
        int nChar = 1;
        const char32_t cp = ReadUtf8Char(p + i, n - i, &nChar);
        strOut.clear();
        AppendUtf8(strOut, cp);
        const bool bStray = cp >= 0xF780 && cp <= 0xF7FF && nChar == 1;
        if (!bStray && strOut != std::string(p + i, static_cast<std::size_t>(nChar)))
            std::abort();
        i += nChar;
    }
}

// The conversion alone: bytes, shown text, bytes.
void CheckConversion(const std::string& strBytes, TextEncoding enc) {
    const int nLength = static_cast<int>(strBytes.size());
    const CString strShown = DecodeText(strBytes.data(), nLength, enc);
    const TextBytes kind = ClassifyText(strShown.GetString(), strShown.GetLength());
    if (kind != TextBytes::kAscii && kind != TextBytes::kUtf8)
        std::abort(); // the widgets would get no UTF-8
    // Decoding into a string that holds a text already gives the same.
    CString strInto("a text that was there before");
    DecodeText(strBytes.data(), nLength, enc, strInto);
    if (Bytes(strInto) != Bytes(strShown))
        std::abort();
    std::string strBack;
    if (!EncodeText(strShown.GetString(), strShown.GetLength(), enc, strBack) ||
        strBack != strBytes)
        std::abort(); // a byte changed on the way back
}

// The database file of an encoding: a table of one text value.
const std::string& DatabaseOf(TextEncoding enc) {
    const std::string& strPath =
        FuzzInputPath(enc == TextEncoding::kUtf8 ? "-utf8.db" : "-cp932.db");
    static bool bMade[2] = {false, false};
    bool& bThisMade = bMade[enc == TextEncoding::kUtf8 ? 0 : 1];
    if (!bThisMade) {
        sqlite3* db = nullptr;
        sqlite3_open(strPath.c_str(), &db);
        sqlite3_exec(db, "DROP TABLE IF EXISTS t; CREATE TABLE t(v text); INSERT INTO t VALUES('')",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        bThisMade = true;
    }
    return strPath;
}

// The stored bytes of the value, read without the program.
std::string StoredBytes(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    std::string strBytes = "<unreadable>";
    if (sqlite3_prepare_v2(db, "SELECT v FROM t", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        strBytes.assign(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    sqlite3_finalize(stmt);
    return strBytes;
}

// A value of a database: stored by another program, shown in the result
// table, written back by the program through a bound parameter.
void CheckThroughDatabase(const std::string& strBytes, TextEncoding enc) {
    const std::string& strPath = DatabaseOf(enc);
    sqlite3* raw = nullptr;
    sqlite3_open(strPath.c_str(), &raw);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "UPDATE t SET v = ?1", -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, strBytes.data(), static_cast<int>(strBytes.size()), SQLITE_STATIC);
    const int rcStored = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    if (rcStored != SQLITE_DONE)
        return; // the file could not be written: nothing to check

    theSqlite.m_strDbPath = strPath.c_str();
    theSqlite.SetEncoding(enc);
    if (theSqlite.QueryTable("SELECT v FROM t") != 1)
        std::abort();
    const CString strShown = theSqlite.m_strCell[0][1];
    if (Bytes(strShown) !=
        Bytes(DecodeText(strBytes.data(), static_cast<int>(strBytes.size()), enc)))
        std::abort(); // the result table shows another text than the conversion gives

    SqliteDb db(theSqlite.Open());
    SqliteStmt update = SqlitePrepare(db.get(), "UPDATE t SET v = ?1");
    if (!update || SqliteBindText(update.get(), 1, strShown) != SQLITE_OK ||
        sqlite3_step(update.get()) != SQLITE_DONE)
        std::abort(); // a shown text that cannot be written back
    update.reset();
    if (StoredBytes(db.get()) != strBytes)
        std::abort(); // a byte changed on the way back
}

} // namespace

int FuzzDatabaseText(const std::uint8_t* pData, std::size_t nSize) {
    const std::string strBytes(reinterpret_cast<const char*>(pData), nSize);
    // A value is read up to its first zero byte.
    const std::string strValue(strBytes.c_str());
    CheckClassification(strBytes);
    CheckCharacters(
        DecodeText(strBytes.data(), static_cast<int>(strBytes.size()), TextEncoding::kUtf8));
    for (const TextEncoding enc : {TextEncoding::kUtf8, TextEncoding::kCp932}) {
        CheckConversion(strBytes, enc);
        CheckThroughDatabase(strValue, enc);
    }
    return 0;
}
