#include "db/accessrowcopy.h"

#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

CString CAccessRowCopy::Begin(const CString& strDbPath) {
    // The new database holds UTF-8, the texts of the Access file as they are.
    m_db = OpenDatabase(strDbPath, TextEncoding::kUtf8);
    if (!m_db)
        return sqlite3_errstr(SQLITE_NOMEM);
    if (sqlite3_errcode(m_db.get()) != SQLITE_OK)
        return sqlite3_errmsg(m_db.get());
    m_pTransaction.reset(new CSqliteTransaction(m_db.get()));
    return m_pTransaction->GetError();
}

CString CAccessRowCopy::Prepare(const CString& strTable, int nFields) {
    CString sql = "INSERT INTO " + QuoteIdent(strTable) + " VALUES (";
    for (int k = 0; k < nFields; ++k)
        sql += k ? ",?" : "?";
    sql += ")";
    CString strError;
    m_stmt = SqlitePrepare(m_db.get(), sql, &strError);
    return strError;
}

void CAccessRowCopy::BindText(int k, const CString& s) {
    // UTF-8 from UTF-16: every character is itself, none a stand-in.
    sqlite3_bind_text(m_stmt.get(), k + 1, s.GetString(), s.GetLength(), SQLITE_STATIC);
}

bool CAccessRowCopy::BindLong(int k, const CString& s) {
    if (s.GetLength() == 4 && std::memcmp(s.GetString(), "NULL", 4) == 0) {
        sqlite3_bind_null(m_stmt.get(), k + 1);
        return true;
    }
    const char* psz = s.GetString();
    const char* pszDigits = *psz == '-' ? psz + 1 : psz;
    if (*pszDigits < '0' || *pszDigits > '9')
        return false;
    char* pszEnd = nullptr;
    errno = 0;
    const long long n = std::strtoll(psz, &pszEnd, 10);
    if (*pszEnd != '\0' || errno == ERANGE)
        return false;
    sqlite3_bind_int64(m_stmt.get(), k + 1, n);
    return true;
}

CString CAccessRowCopy::Insert() {
    const int rc = sqlite3_step(m_stmt.get());
    sqlite3_reset(m_stmt.get());
    switch (rc) {
    case SQLITE_DONE:
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH:
        return CString();
    default:
        return sqlite3_errmsg(m_db.get());
    }
}

void CAccessRowCopy::Skip() {
    sqlite3_reset(m_stmt.get());
}

CString CAccessRowCopy::Commit() {
    // The statement goes first: COMMIT must not wait on it.
    m_stmt.reset();
    if (!m_pTransaction)
        return sqlite3_errstr(SQLITE_MISUSE);
    m_pTransaction->Commit();
    return m_pTransaction->GetError();
}
