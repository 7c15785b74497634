#include "db/accessrowcopy.h"

#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"

CString CAccessRowCopy::Begin(const CString& strDbPath) {
    // The new database holds UTF-8, the texts of the Access file as they are.
    m_db = OpenDatabase(strDbPath, TextEncoding::kUtf8);
    if (!m_db)
        return sqlite3_errstr(SQLITE_NOMEM);
    if (sqlite3_errcode(m_db.get()) != SQLITE_OK)
        return sqlite3_errmsg(m_db.get());
    // Rows are copied as Access holds them; foreign keys are checked
    // afterwards, not enforced on the way in.
    const CString strError = SqliteExec(m_db.get(), "PRAGMA foreign_keys = OFF");
    if (!strError.IsEmpty())
        return strError;
    m_pTransaction.reset(new CSqliteTransaction(m_db.get()));
    return m_pTransaction->GetError();
}

CString CAccessRowCopy::Execute(const CString& strSql, bool& bRefused) {
    m_stmt.reset();
    bRefused = false;
    const CString strError = SqliteExec(m_db.get(), strSql);
    if (!strError.IsEmpty())
        bRefused = (sqlite3_extended_errcode(m_db.get()) & 0xFF) == SQLITE_CONSTRAINT;
    return strError;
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
    BindText(k, s.GetString(), s.GetLength());
}

void CAccessRowCopy::BindText(int k, const char* pch, int nLength) {
    // UTF-8 from UTF-16: every character is itself, none a stand-in.
    sqlite3_bind_text(m_stmt.get(), k + 1, pch, nLength, SQLITE_STATIC);
}

void CAccessRowCopy::BindBlob(int k, const void* p, int nLength) {
    // Zero bytes are a BLOB too, not a NULL.
    if (nLength == 0)
        sqlite3_bind_zeroblob(m_stmt.get(), k + 1, 0);
    else
        sqlite3_bind_blob(m_stmt.get(), k + 1, p, nLength, SQLITE_STATIC);
}

void CAccessRowCopy::BindInteger(int k, long long n) {
    sqlite3_bind_int64(m_stmt.get(), k + 1, n);
}

void CAccessRowCopy::BindReal(int k, double d) {
    sqlite3_bind_double(m_stmt.get(), k + 1, d);
}

void CAccessRowCopy::BindNull(int k) {
    sqlite3_bind_null(m_stmt.get(), k + 1);
}

CString CAccessRowCopy::Insert() {
    const int rc = sqlite3_step(m_stmt.get());
    sqlite3_reset(m_stmt.get());
    switch (rc) {
    case SQLITE_DONE:
        ++m_nInserted;
        return CString();
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH:
        return CString();
    default:
        return sqlite3_errmsg(m_db.get());
    }
}

CString CAccessRowCopy::Commit() {
    // The statement goes first: COMMIT must not wait on it.
    m_stmt.reset();
    if (!m_pTransaction)
        return sqlite3_errstr(SQLITE_MISUSE);
    m_pTransaction->Commit();
    return m_pTransaction->GetError();
}
