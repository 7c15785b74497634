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
    for (const TextEncoding enc : {TextEncoding::kUtf8, TextEncoding::kCp932}) {
        CheckConversion(strBytes, enc);
        CheckThroughDatabase(strValue, enc);
    }
    return 0;
}
