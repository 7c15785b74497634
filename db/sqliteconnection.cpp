#include "db/sqliteconnection.h"

#include "db/sqliteaccess.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

void (*g_pfnLongLockWait)() = nullptr;

// Milliseconds waited before the nCount-th retry of a locked statement, and
// the pause before that retry: short at first, as SQLite's own busy timeout
// does, so that a lock held for a moment costs a moment.
int WaitedBefore(int nCount, int& nPause) {
    static const int kPauses[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    constexpr int kSteps = static_cast<int>(sizeof kPauses / sizeof kPauses[0]);
    int nWaited = 0;
    for (int i = 0; i < nCount && i < kSteps; ++i)
        nWaited += kPauses[i];
    if (nCount >= kSteps)
        nWaited += (nCount - kSteps) * kPauses[kSteps - 1];
    nPause = kPauses[nCount < kSteps ? nCount : kSteps - 1];
    return nWaited;
}

// SQLite's busy handler of every connection: waits for another program's
// lock up to kLockWaitMs, and tells the window layer once when the wait has
// lasted kLongLockWaitMs. Returns 0 (give up, SQLITE_BUSY) after that.
int WaitForLock(void*, int nCount) {
    int nPause = 0;
    const int nWaited = WaitedBefore(nCount, nPause);
    if (nWaited >= kLockWaitMs)
        return 0;
    int nPreviousPause = 0;
    if (nWaited >= kLongLockWaitMs && nCount > 0 &&
        WaitedBefore(nCount - 1, nPreviousPause) < kLongLockWaitMs && g_pfnLongLockWait)
        g_pfnLongLockWait();
    sqlite3_sleep(nPause < kLockWaitMs - nWaited ? nPause : kLockWaitMs - nWaited);
    return 1;
}

// The connections opened in another encoding than UTF-8, with theirs. The
// access conversion may open connections on a thread of its own.
std::mutex g_mutex;
std::unordered_map<sqlite3*, TextEncoding> g_encodings;
std::atomic<int> g_nEncodings{0};

void Remember(sqlite3* db, TextEncoding enc) {
    if (!db || (enc == TextEncoding::kUtf8 && g_nEncodings == 0))
        return;
    // A new connection may take the place of one closed without its
    // SqliteDb: it forgets what that one was.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (enc == TextEncoding::kUtf8)
        g_encodings.erase(db);
    else
        g_encodings[db] = enc;
    g_nEncodings = static_cast<int>(g_encodings.size());
}

void Forget(sqlite3* db) {
    if (g_nEncodings == 0)
        return;
    std::lock_guard<std::mutex> lock(g_mutex);
    g_encodings.erase(db);
    g_nEncodings = static_cast<int>(g_encodings.size());
}

CString Decode(sqlite3* db, const char* psz, int nLength) {
    return DecodeText(psz, nLength, ConnectionEncoding(db));
}

CString Decode(sqlite3* db, const char* psz) {
    return psz ? Decode(db, psz, static_cast<int>(std::strlen(psz))) : CString();
}

// The SQL text of a statement in the connection's encoding; false, with
// the failure, when a character cannot be written in it.
bool EncodeSql(sqlite3* db, const CString& strSql, std::string& sql, SqlResult& result) {
    const TextEncoding enc = ConnectionEncoding(db);
    if (EncodeText(strSql.GetString(), strSql.GetLength(), enc, sql))
        return true;
    result = UnwritableResult(strSql, enc);
    return false;
}

// Votes of the texts of a database for its encoding.
class EncodingVotes {
public:
    // Texts beyond ASCII enough to be sure.
    static constexpr int kEnough = 256;
    // The bytes of one text that are looked at.
    static constexpr int kTextBytes = 4096;

    void Add(const void* p, int nLength) {
        if (!p)
            return;
        const char* pch = static_cast<const char*>(p);
        if (nLength > kTextBytes) {
            // Cut after a byte that ends a character in both encodings
            // (below 0x40: no CP932 trail byte, no UTF-8 continuation).
            int nCut = kTextBytes;
            while (nCut > 0 && static_cast<unsigned char>(pch[nCut - 1]) >= 0x40)
                --nCut;
            nLength = nCut > 0 ? nCut : kTextBytes;
        }
        switch (ClassifyText(pch, nLength)) {
        case TextBytes::kUtf8:
            ++m_nUtf8;
            break;
        case TextBytes::kCp932:
            ++m_nCp932;
            break;
        default:
            break;
        }
    }
    bool Enough() const { return m_nUtf8 + m_nCp932 >= kEnough; }
    TextEncoding Winner() const {
        return m_nCp932 > m_nUtf8 ? TextEncoding::kCp932 : TextEncoding::kUtf8;
    }

private:
    int m_nUtf8 = 0;
    int m_nCp932 = 0;
};

// Rows of each table that are looked at.
constexpr int kSampleRows = 32;

// Adds the texts of the rows of a statement (given as its bytes).
void VoteRows(sqlite3* db, const std::string& sql, EncodingVotes& votes) {
    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &pStmt, nullptr) !=
        SQLITE_OK)
        return;
    SqliteStmt stmt(pStmt);
    const int nCols = sqlite3_column_count(pStmt);
    while (!votes.Enough() && sqlite3_step(pStmt) == SQLITE_ROW) {
        for (int c = 0; c < nCols; ++c) {
            if (sqlite3_column_type(pStmt, c) == SQLITE_TEXT)
                votes.Add(sqlite3_column_text(pStmt, c), sqlite3_column_bytes(pStmt, c));
        }
    }
}

// The names of the tables, as their bytes.
std::vector<std::string> TableNames(sqlite3* db) {
    std::vector<std::string> names;
    sqlite3_stmt* pStmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &pStmt,
                           nullptr) != SQLITE_OK)
        return names;
    SqliteStmt stmt(pStmt);
    while (sqlite3_step(pStmt) == SQLITE_ROW) {
        const auto* psz = reinterpret_cast<const char*>(sqlite3_column_text(pStmt, 0));
        if (psz)
            names.emplace_back(psz, static_cast<size_t>(sqlite3_column_bytes(pStmt, 0)));
    }
    return names;
}

} // namespace

void SetLongLockWaitHandler(void (*pfnHandler)()) {
    g_pfnLongLockWait = pfnHandler;
}

void SqliteDbCloser::operator()(sqlite3* db) const {
    Forget(db);
    sqlite3_close(db);
}

SqliteDb OpenDatabase(const CString& path, TextEncoding enc, SqlResult* pResult) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open(path.GetString(), &db);
    if (rc == SQLITE_OK) {
        sqlite3_busy_handler(db, WaitForLock, nullptr);
        // The database's own rules hold: SQLite leaves foreign keys
        // unenforced unless each connection asks. The commands that must
        // work with them off (a table's rebuild, the encoding conversion,
        // the import's replacement of a table's rows, the Access copy) turn
        // them off on their own connection and check the result.
        sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    }
    Remember(db, enc);
    if (pResult)
        *pResult = SqlResult::Of(db, rc);
    return SqliteDb(db);
}

SqliteDb OpenDatabase(const CString& path, SqlResult* pResult) {
    if (path == theSqlite.m_strDbPath)
        return theSqlite.Open(pResult);
    return OpenDatabase(path, DetectEncoding(path), pResult);
}

TextEncoding ConnectionEncoding(sqlite3* db) {
    if (g_nEncodings == 0)
        return TextEncoding::kUtf8;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_encodings.find(db);
    return it == g_encodings.end() ? TextEncoding::kUtf8 : it->second;
}

TextEncoding DetectEncoding(sqlite3* db) {
    // The schema (names and create statements) first, then a few rows of
    // each table.
    EncodingVotes votes;
    VoteRows(db, "SELECT name, sql FROM sqlite_master", votes);
    for (const std::string& name : TableNames(db)) {
        if (votes.Enough())
            break;
        // The name as its bytes: no 0x22 byte is part of a CP932 character.
        std::string sql = "SELECT * FROM \"";
        for (char ch : name) {
            sql += ch;
            if (ch == '"')
                sql += '"';
        }
        sql += "\" LIMIT " + std::to_string(kSampleRows);
        VoteRows(db, sql, votes);
    }
    return votes.Winner();
}

TextEncoding DetectEncoding(const CString& path) {
    sqlite3* pDb = nullptr;
    sqlite3_open_v2(path.GetString(), &pDb, SQLITE_OPEN_READONLY, nullptr);
    SqliteDb db(pDb);
    if (!db || sqlite3_errcode(pDb) != SQLITE_OK)
        return TextEncoding::kUtf8; // no such file yet: it will be made in UTF-8
    sqlite3_busy_handler(pDb, WaitForLock, nullptr);
    return DetectEncoding(pDb);
}

CString CheckDatabaseFile(const CString& path, DbFileMode mode) {
    sqlite3* pDb = nullptr;
    const int nFlags =
        SQLITE_OPEN_READWRITE | (mode == DbFileMode::kCreateIfMissing ? SQLITE_OPEN_CREATE : 0);
    const int rc = sqlite3_open_v2(path.GetString(), &pDb, nFlags, nullptr);
    SqliteDb db(pDb);
    if (rc != SQLITE_OK)
        return db ? SqliteErrorText(db.get()) : CString(sqlite3_errstr(rc));
    sqlite3_busy_handler(db.get(), WaitForLock, nullptr);
    // The schema is read whole when the first statement is prepared; the
    // rows of sqlite_master are its own pages.
    CString strError;
    SqliteStmt stmt =
        SqlitePrepare(db.get(), "SELECT type, name, sql FROM sqlite_master", &strError);
    if (!stmt)
        return strError;
    int nStep = sqlite3_step(stmt.get());
    while (nStep == SQLITE_ROW)
        nStep = sqlite3_step(stmt.get());
    return nStep == SQLITE_DONE ? CString() : SqliteErrorText(db.get());
}

SqlResult SqliteRun(sqlite3* db, const char* pszSql) {
    std::string sql;
    SqlResult unwritable;
    if (!EncodeSql(db, CString(pszSql), sql, unwritable))
        return unwritable;
    // A failed statement leaves its error text on the connection.
    return SqlResult::Of(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
}

CString SqliteExec(sqlite3* db, const char* pszSql) {
    return SqliteRun(db, pszSql).Error();
}

SqliteStmt SqlitePrepare(sqlite3* db, const CString& strSql, SqlResult& result) {
    std::string sql;
    if (!EncodeSql(db, strSql, sql, result))
        return SqliteStmt();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    SqliteStmt owned(stmt);
    result = SqlResult::Of(db, rc);
    return owned;
}

SqliteStmt SqlitePrepare(sqlite3* db, const CString& strSql, CString* pError) {
    SqlResult result;
    SqliteStmt stmt = SqlitePrepare(db, strSql, result);
    if (!stmt && pError)
        *pError = result.Ok() ? CString("no statement") : result.Error();
    return stmt;
}

int SqliteBindText(sqlite3_stmt* stmt, int nIndex, const CString& text) {
    sqlite3* db = sqlite3_db_handle(stmt);
    std::string bytes;
    if (!EncodeText(text.GetString(), text.GetLength(), ConnectionEncoding(db), bytes))
        return SQLITE_MISMATCH;
    return sqlite3_bind_text(stmt, nIndex, bytes.data(), static_cast<int>(bytes.size()),
                             SQLITE_TRANSIENT);
}

CString SqliteColumnText(sqlite3_stmt* stmt, int i) {
    const unsigned char* p = sqlite3_column_text(stmt, i);
    return p ? Decode(sqlite3_db_handle(stmt), reinterpret_cast<const char*>(p),
                      sqlite3_column_bytes(stmt, i))
             : CString();
}

CString SqliteColumnName(sqlite3_stmt* stmt, int i) {
    return Decode(sqlite3_db_handle(stmt), sqlite3_column_name(stmt, i));
}

CString SqliteColumnDecltype(sqlite3_stmt* stmt, int i) {
    return Decode(sqlite3_db_handle(stmt), sqlite3_column_decltype(stmt, i));
}

std::vector<std::vector<CString>> SqliteQueryTexts(sqlite3* db, const CString& strSql,
                                                   const std::vector<CString>& params,
                                                   bool* pbDone) {
    std::vector<std::vector<CString>> rows;
    SqliteStmt stmt = SqlitePrepare(db, strSql);
    int rc = SQLITE_ERROR;
    bool bBound = stmt != nullptr;
    for (size_t i = 0; bBound && i < params.size(); ++i)
        bBound = SqliteBindText(stmt.get(), static_cast<int>(i) + 1, params[i]) == SQLITE_OK;
    while (bBound && (rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        std::vector<CString> row;
        for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i)
            row.push_back(SqliteColumnText(stmt.get(), i));
        rows.push_back(row);
    }
    if (pbDone)
        *pbDone = rc == SQLITE_DONE;
    return rows;
}

CString SqliteErrorText(sqlite3* db) {
    return Decode(db, sqlite3_errmsg(db));
}

SqlResult UnwritableResult(const CString& text, TextEncoding enc) {
    return SqlResult(SQLITE_MISMATCH, "the database's encoding cannot hold the character " +
                                          UnwritableChar(text, enc));
}

CString UnwritableChar(const CString& text, TextEncoding enc) {
    std::string bytes;
    int nBad = 0;
    if (EncodeText(text.GetString(), text.GetLength(), enc, bytes, &nBad))
        return CString();
    int nLength = 1;
    ReadUtf8Char(text.GetString() + nBad, text.GetLength() - nBad, &nLength);
    return text.Mid(nBad, nLength);
}
