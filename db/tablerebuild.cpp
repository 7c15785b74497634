#include "db/tablerebuild.h"

#include "db/sqlvalue.h"

#include <sqlite3.h>

namespace {

bool Exec(sqlite3* db, const char* pszSql) {
    return sqlite3_exec(db, pszSql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// The integer value of a one-row, one-column statement (a pragma), -1 when
// it gives none.
int QueryInt(sqlite3* db, const char* pszSql) {
    sqlite3_stmt* stmt = nullptr;
    int nValue = -1;
    if (sqlite3_prepare_v2(db, pszSql, -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        nValue = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return nValue;
}

// True when the main database has an object of that name (SQLite compares
// names without regard to the case of ASCII letters).
bool NameInUse(sqlite3* db, const CString& strName) {
    sqlite3_stmt* stmt = nullptr;
    bool bInUse = true;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", -1,
                           &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, strName.GetString(), strName.GetLength(), SQLITE_TRANSIENT);
        bInUse = sqlite3_step(stmt) != SQLITE_DONE;
    }
    sqlite3_finalize(stmt);
    return bInUse;
}

// Number of fields that the table really has, -1 when it cannot be read.
int FieldCount(sqlite3* db, const CString& strTable) {
    CString strSql = "SELECT * FROM " + QuoteIdent(strTable);
    sqlite3_stmt* stmt = nullptr;
    int nCount = -1;
    if (sqlite3_prepare_v2(db, strSql.GetString(), strSql.GetLength(), &stmt, nullptr) == SQLITE_OK)
        nCount = sqlite3_column_count(stmt);
    sqlite3_finalize(stmt);
    return nCount;
}

// Creates the new table under a free name, copies the rows into it, drops
// the old table and gives the new one its name. Runs inside the caller's
// transaction.
bool ReplaceTable(sqlite3* db, const CString& strTable, int nOldFields,
                  const std::vector<RebuildField>& fields) {
    // Every field of the old table must be known, or the ones left out
    // would be lost with it.
    if (FieldCount(db, strTable) != nOldFields)
        return false;

    CString strTemp;
    for (int n = 1;; ++n) {
        strTemp.Format("tf_rebuild_%d", n);
        if (!NameInUse(db, strTemp))
            break;
        if (n > 1000)
            return false;
    }
    CString strTempId = QuoteIdent(strTemp);
    if (!Exec(db, BuildCreateStatement(strTemp, fields)))
        return false;

    CString strInto;
    CString strFrom;
    for (const RebuildField& f : fields) {
        if (!f.bFromOld)
            continue;
        if (!strInto.IsEmpty()) {
            strInto += ", ";
            strFrom += ", ";
        }
        strInto += QuoteIdent(f.strName);
        strFrom += QuoteIdent(f.strSource);
    }
    if (!strInto.IsEmpty()) {
        CString strCopy = "INSERT INTO " + strTempId + " (" + strInto + ") SELECT " + strFrom +
                          " FROM " + QuoteIdent(strTable);
        if (!Exec(db, strCopy))
            return false;
    }
    return Exec(db, "DROP TABLE " + QuoteIdent(strTable)) &&
           Exec(db, "ALTER TABLE " + strTempId + " RENAME TO " + QuoteIdent(strTable));
}

} // namespace

CString BuildCreateStatement(const CString& strTable, const std::vector<RebuildField>& fields) {
    CString strSql = "CREATE TABLE " + QuoteIdent(strTable) + " (";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            strSql += ", ";
        strSql += QuoteIdent(fields[i].strName) + " " + fields[i].strType;
    }
    strSql += ")";
    return strSql;
}

bool RebuildTable(const CString& strDbPath, const CString& strTable, bool bReplaceOld,
                  int nOldFields, const std::vector<RebuildField>& fields) {
    sqlite3* db = OpenDatabase(strDbPath);
    if (!db)
        return false;
    bool bDone = RebuildTable(db, strTable, bReplaceOld, nOldFields, fields);
    sqlite3_close(db);
    return bDone;
}

bool RebuildTable(sqlite3* db, const CString& strTable, bool bReplaceOld, int nOldFields,
                  const std::vector<RebuildField>& fields) {
    // Enforcement must be off before the transaction begins (inside one the
    // pragma is ignored): dropping the old table must not cascade into the
    // tables that refer to it. With the legacy rename, giving the new table
    // its name rewrites no other table, view or trigger.
    int nForeignKeys = QueryInt(db, "PRAGMA foreign_keys");
    int nLegacyAlter = QueryInt(db, "PRAGMA legacy_alter_table");
    Exec(db, "PRAGMA foreign_keys = OFF");
    Exec(db, "PRAGMA legacy_alter_table = ON");
    // A quoted name that names no field must be an error, not a text.
    int nDqs = 1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, -1, &nDqs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);

    bool bDone = false;
    if (Exec(db, "BEGIN IMMEDIATE")) {
        if (bReplaceOld)
            bDone = ReplaceTable(db, strTable, nOldFields, fields);
        else
            bDone = Exec(db, BuildCreateStatement(strTable, fields));
        if (bDone)
            bDone = Exec(db, "COMMIT");
        if (!bDone)
            Exec(db, "ROLLBACK");
    }

    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, nDqs, nullptr);
    if (nLegacyAlter == 0)
        Exec(db, "PRAGMA legacy_alter_table = OFF");
    if (nForeignKeys == 1)
        Exec(db, "PRAGMA foreign_keys = ON");
    return bDone;
}
