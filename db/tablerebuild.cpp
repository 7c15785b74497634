#include "db/tablerebuild.h"

#include "db/sqliteconnection.h"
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

// Names of the fields that the table really has; false when it cannot be
// read.
bool ReadFieldNames(sqlite3* db, const CString& strTable, std::vector<CString>& names) {
    CString strSql = "SELECT * FROM " + QuoteIdent(strTable);
    sqlite3_stmt* stmt = nullptr;
    bool bRead = false;
    if (sqlite3_prepare_v2(db, strSql.GetString(), strSql.GetLength(), &stmt, nullptr) ==
        SQLITE_OK) {
        for (int i = 0; i < sqlite3_column_count(stmt); ++i)
            names.emplace_back(sqlite3_column_name(stmt, i));
        bRead = true;
    }
    sqlite3_finalize(stmt);
    return bRead;
}

// The create statement that SQLite keeps for a table.
CString StoredDefinition(sqlite3* db, const CString& strTable) {
    sqlite3_stmt* stmt = nullptr;
    CString strSql;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, strTable.GetString(), strTable.GetLength(), SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
            strSql = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    return strSql;
}

// Creates the new table and copies the rows field by field.
bool CreateAndCopy(sqlite3* db, const CString& strTable, const CString& strTemp,
                   const std::vector<RebuildField>& fields) {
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
    if (strInto.IsEmpty())
        return true;
    return Exec(db, "INSERT INTO " + QuoteIdent(strTemp) + " (" + strInto + ") SELECT " + strFrom +
                        " FROM " + QuoteIdent(strTable));
}

// When the new table is the old fields in their order followed by added
// ones: creates it with the old fields only, copies whole rows (which SQLite
// does without taking them apart when the fields agree in their types), and
// then appends the added fields, which read as NULL in every copied row.
// Gives false, for the caller to undo, when that does not end in exactly
// the definition that the create statement would give.
bool CreateAndCopyAppending(sqlite3* db, const CString& strTable, const CString& strTemp,
                            const std::vector<RebuildField>& fields, size_t nOld) {
    std::vector<RebuildField> kept(fields.begin(), fields.begin() + nOld);
    if (!Exec(db, BuildCreateStatement(strTemp, kept)) ||
        !Exec(db, "INSERT INTO " + QuoteIdent(strTemp) + " SELECT * FROM " + QuoteIdent(strTable)))
        return false;
    for (size_t i = nOld; i < fields.size(); ++i) {
        if (!Exec(db, "ALTER TABLE " + QuoteIdent(strTemp) + " ADD COLUMN " +
                          QuoteIdent(fields[i].strName) + " " + fields[i].strType))
            return false;
    }
    return StoredDefinition(db, strTemp) == BuildCreateStatement(strTemp, fields);
}

// True when the fields are the old ones in their order, followed by at
// least one added field.
bool OnlyAppends(const std::vector<RebuildField>& fields, const std::vector<CString>& oldNames) {
    if (fields.size() <= oldNames.size())
        return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        bool bOld = i < oldNames.size();
        if (fields[i].bFromOld != bOld || (bOld && fields[i].strSource != oldNames[i]))
            return false;
    }
    return true;
}

// True when every field of the old table gives its values to a field of
// the new one.
bool AllCarried(const std::vector<RebuildField>& fields, const std::vector<CString>& oldNames) {
    for (const CString& strOld : oldNames) {
        bool bCarried = false;
        for (const RebuildField& f : fields)
            bCarried = bCarried || (f.bFromOld && f.strSource == strOld);
        if (!bCarried)
            return false;
    }
    return true;
}

// Creates the new table under a free name, copies the rows into it, drops
// the old table and gives the new one its name. Runs inside the caller's
// transaction.
bool ReplaceTable(sqlite3* db, const CString& strTable, int nOldFields,
                  const std::vector<RebuildField>& fields) {
    // Every field of the old table must be known, or the ones left out
    // would be lost with it.
    std::vector<CString> oldNames;
    if (!ReadFieldNames(db, strTable, oldNames) ||
        oldNames.size() != static_cast<size_t>(nOldFields))
        return false;

    CString strTemp;
    for (int n = 1;; ++n) {
        strTemp.Format("tf_rebuild_%d", n);
        if (!NameInUse(db, strTemp))
            break;
        if (n > 1000)
            return false;
    }

    bool bCopied = false;
    if (OnlyAppends(fields, oldNames)) {
        Exec(db, "SAVEPOINT tf_append");
        bCopied = CreateAndCopyAppending(db, strTable, strTemp, fields, oldNames.size());
        if (!bCopied)
            Exec(db, "ROLLBACK TO tf_append");
        Exec(db, "RELEASE tf_append");
    }
    if (!bCopied && !CreateAndCopy(db, strTable, strTemp, fields))
        return false;

    // When every value of the old table lives on in the new one, there is
    // nothing to wipe from the pages it frees: overwriting them would only
    // write the whole table once more into the journal. A field that is
    // deleted is wiped as the connection's setting says.
    int nSecureDelete = QueryInt(db, "PRAGMA secure_delete");
    bool bAllCarried = AllCarried(fields, oldNames);
    if (bAllCarried && nSecureDelete == 1)
        Exec(db, "PRAGMA secure_delete = FAST");
    bool bDropped = Exec(db, "DROP TABLE " + QuoteIdent(strTable));
    if (bAllCarried && nSecureDelete == 1)
        Exec(db, "PRAGMA secure_delete = ON");
    return bDropped &&
           Exec(db, "ALTER TABLE " + QuoteIdent(strTemp) + " RENAME TO " + QuoteIdent(strTable));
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
    SqliteDb db(OpenDatabase(strDbPath));
    return db && RebuildTable(db.get(), strTable, bReplaceOld, nOldFields, fields);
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
    // The new table is written whole before the old one goes: a cache that
    // holds it spares writing its pages out twice.
    int nCacheSize = QueryInt(db, "PRAGMA cache_size");
    Exec(db, "PRAGMA cache_size = -65536");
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
    CString strCache;
    strCache.Format("PRAGMA cache_size = %d", nCacheSize);
    Exec(db, strCache);
    if (nLegacyAlter == 0)
        Exec(db, "PRAGMA legacy_alter_table = OFF");
    if (nForeignKeys == 1)
        Exec(db, "PRAGMA foreign_keys = ON");
    return bDone;
}
