#include "db/tablerebuild.h"

#include "db/sqliteconnection.h"
#include "db/sqlitetransaction.h"
#include "db/sqlvalue.h"

#include <cctype>
#include <sqlite3.h>
#include <string>

namespace {

// Runs a statement of the rebuild, which runs inside one transaction.
// SQLite ends a transaction by itself after some failures (a full disk, an
// I/O error): nothing runs after that, or it would run outside the
// transaction, and the failed statement's error stays the connection's last.
bool Exec(sqlite3* db, const CString& strSql) {
    return !sqlite3_get_autocommit(db) && SqliteExec(db, strSql).IsEmpty();
}

// The integer value of a one-row, one-column statement (a pragma), -1 when
// it gives none.
int QueryInt(sqlite3* db, const CString& strSql) {
    SqliteStmt stmt = SqlitePrepare(db, strSql);
    if (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW)
        return sqlite3_column_int(stmt.get(), 0);
    return -1;
}

// The texts of the first column of a statement with one bound text, or
// false when it cannot run.
bool QueryTexts(sqlite3* db, const char* pszSql, const CString& strParam,
                std::vector<CString>& texts) {
    SqliteStmt stmt = SqlitePrepare(db, pszSql);
    if (!stmt)
        return false;
    sqlite3_bind_text(stmt.get(), 1, strParam.GetString(), strParam.GetLength(), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        const unsigned char* p = sqlite3_column_text(stmt.get(), 0);
        texts.emplace_back(p ? reinterpret_cast<const char*>(p) : "");
    }
    return rc == SQLITE_DONE;
}

std::string Upper(const CString& str) {
    std::string s(str.GetString(), static_cast<size_t>(str.GetLength()));
    for (char& ch : s)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

// SQLite compares names without regard to the case of ASCII letters.
bool SameName(const CString& a, const CString& b) {
    return Upper(a) == Upper(b);
}

// True when the main database has an object of that name.
bool NameInUse(sqlite3* db, const CString& strName) {
    std::vector<CString> found;
    return !QueryTexts(db, "SELECT name FROM sqlite_master WHERE name = ?1 COLLATE NOCASE", strName,
                       found) ||
           !found.empty();
}

// A field of the old table: its name and declared type.
struct OldField {
    CString strName;
    CString strType;
};

// The fields that the table really has, as a query of all its fields gives
// them; false when it cannot be read.
bool ReadOldFields(sqlite3* db, const CString& strTable, std::vector<OldField>& old) {
    SqliteStmt stmt = SqlitePrepare(db, "SELECT * FROM " + QuoteIdent(strTable));
    if (!stmt)
        return false;
    for (int i = 0; i < sqlite3_column_count(stmt.get()); ++i) {
        const char* pszType = sqlite3_column_decltype(stmt.get(), i);
        old.push_back({sqlite3_column_name(stmt.get(), i), pszType ? pszType : ""});
    }
    return true;
}

const OldField* FindOld(const std::vector<OldField>& old, const CString& strName) {
    for (const OldField& f : old) {
        if (f.strName == strName)
            return &f;
    }
    return nullptr;
}

// The declared type under which a kept field's values stay as they are: the
// old field's own type, or, when that text is not a plain type name, the
// plainest type of the same affinity.
CString OldTypeKeepingValues(const CString& strOldType) {
    if (strOldType.IsEmpty() || IsTypeName(strOldType))
        return strOldType;
    switch (ColumnAffinity(strOldType)) {
    case 'i':
        return "INTEGER";
    case 't':
        return "TEXT";
    case 'r':
        return "REAL";
    case 'n':
        return "NUMERIC";
    default:
        return "";
    }
}

// The name under which the rowid of both tables can be read and written: one
// of SQLite's three names for it that no field of either table takes. Empty
// when the old table has no rowid (WITHOUT ROWID) or every name is taken.
CString RowidName(sqlite3* db, const CString& strTable, const std::vector<OldField>& old,
                  const std::vector<RebuildField>& fields) {
    for (const char* pszName : {"rowid", "_rowid_", "oid"}) {
        bool bTaken = false;
        for (const OldField& f : old)
            bTaken = bTaken || SameName(f.strName, pszName);
        for (const RebuildField& f : fields)
            bTaken = bTaken || SameName(f.strName, pszName);
        if (bTaken)
            continue;
        if (SqlitePrepare(db, CString("SELECT ") + pszName + " FROM " + QuoteIdent(strTable)))
            return pszName;
        return "";
    }
    return "";
}

// While it lives, a double-quoted name that names no field is an error
// rather than a text, so that a copy cannot turn a name into a value.
class StrictQuotes {
public:
    explicit StrictQuotes(sqlite3* db) : m_db(db) {
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, -1, &m_nOld);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    }
    ~StrictQuotes() { sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, m_nOld, nullptr); }
    StrictQuotes(const StrictQuotes&) = delete;
    StrictQuotes& operator=(const StrictQuotes&) = delete;

private:
    sqlite3* m_db;
    int m_nOld = 1;
};

// Creates the new table and copies the rows field by field, each row with
// its rowid when there is a name to read it by.
bool CreateAndCopy(sqlite3* db, const CString& strTable, const CString& strTemp,
                   const std::vector<RebuildField>& fields, const CString& strRowid) {
    if (!Exec(db, BuildCreateStatement(strTemp, fields)))
        return false;
    CString strInto = strRowid;
    CString strFrom = strRowid;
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
    StrictQuotes strict(db);
    return Exec(db, "INSERT INTO " + QuoteIdent(strTemp) + " (" + strInto + ") SELECT " + strFrom +
                        " FROM " + QuoteIdent(strTable));
}

// The kept fields (by index) whose values the copy in the new table changed
// in value or storage class, compared row by row through the rowid.
std::vector<size_t> ChangedFields(sqlite3* db, const CString& strTable, const CString& strTemp,
                                  const std::vector<RebuildField>& fields,
                                  const std::vector<size_t>& suspects, const CString& strRowid,
                                  bool& bChecked) {
    CString strSql = "SELECT ";
    for (size_t k = 0; k < suspects.size(); ++k) {
        const RebuildField& f = fields[suspects[k]];
        CString strNew = "n." + QuoteIdent(f.strName);
        CString strOld = "o." + QuoteIdent(f.strSource);
        strSql += CString(k ? ", " : "") + "max(typeof(" + strNew + ") <> typeof(" + strOld +
                  ") OR NOT (" + strNew + " IS " + strOld + "))";
    }
    strSql += " FROM " + QuoteIdent(strTable) + " AS o JOIN " + QuoteIdent(strTemp) +
              " AS n ON n." + strRowid + " = o." + strRowid;
    std::vector<size_t> changed;
    StrictQuotes strict(db);
    SqliteStmt stmt = SqlitePrepare(db, strSql);
    bChecked = stmt && sqlite3_step(stmt.get()) == SQLITE_ROW;
    for (size_t k = 0; bChecked && k < suspects.size(); ++k) {
        if (sqlite3_column_int(stmt.get(), static_cast<int>(k)) != 0)
            changed.push_back(suspects[k]);
    }
    return changed;
}

// When the new table is the old fields in their order followed by added
// ones: creates it with the old fields only, copies whole rows (which SQLite
// does without taking them apart when the fields agree in their types), and
// then appends the added fields, which read as NULL in every copied row.
// The copy numbers its rows 1, 2, ... in rowid order, so the caller takes
// this way only for a table whose rowids are those. Gives false, for the
// caller to undo, when that does not end in exactly the definition that the
// create statement would give.
bool CreateAndCopyAppending(sqlite3* db, const CString& strTable, const CString& strTemp,
                            const std::vector<RebuildField>& fields, size_t nOld) {
    std::vector<RebuildField> kept(fields.begin(), fields.begin() + nOld);
    if (!Exec(db, BuildCreateStatement(strTemp, kept)) ||
        !Exec(db, "INSERT INTO " + QuoteIdent(strTemp) + " SELECT * FROM " + QuoteIdent(strTable) +
                      " NOT INDEXED"))
        return false;
    for (size_t i = nOld; i < fields.size(); ++i) {
        if (!Exec(db, "ALTER TABLE " + QuoteIdent(strTemp) + " ADD COLUMN " +
                          FieldDefinition(fields[i])))
            return false;
    }
    std::vector<CString> stored;
    QueryTexts(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", strTemp,
               stored);
    return stored.size() == 1 && stored[0] == BuildCreateStatement(strTemp, fields);
}

// True when the fields are the old ones in their order, followed by at
// least one added field.
bool OnlyAppends(const std::vector<RebuildField>& fields, const std::vector<OldField>& old) {
    if (fields.size() <= old.size())
        return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        bool bOld = i < old.size();
        if (fields[i].bFromOld != bOld || (bOld && fields[i].strSource != old[i].strName))
            return false;
    }
    return true;
}

// True when the rowids of the table are exactly 1 to its row count.
bool RowidsCountFromOne(sqlite3* db, const CString& strTable, const CString& strRowid) {
    CString strName = QuoteIdent(strTable);
    return QueryInt(db, "SELECT (SELECT min(" + strRowid + ") FROM " + strName +
                            ") = 1 AND (SELECT max(" + strRowid + ") FROM " + strName +
                            ") = (SELECT count(*) FROM " + strName + ")") == 1;
}

// True when every field of the old table gives its values to a field of
// the new one.
bool AllCarried(const std::vector<RebuildField>& fields, const std::vector<OldField>& old) {
    for (const OldField& o : old) {
        bool bCarried = false;
        for (const RebuildField& f : fields)
            bCarried = bCarried || (f.bFromOld && f.strSource == o.strName);
        if (!bCarried)
            return false;
    }
    return true;
}

// Renames the fields that the command renames in the old table itself, so
// that SQLite carries the new names into the indexes, triggers and views
// that name them (and into the foreign keys that refer to them); the copy
// then reads them under their new names. A rename that SQLite refuses (a
// view or trigger of the file that it cannot read) is skipped: the field is
// copied under its old name, and what names it cannot be made again.
void CarryRenames(sqlite3* db, const CString& strTable, std::vector<RebuildField>& fields) {
    for (RebuildField& f : fields) {
        if (!f.bFromOld || SameName(f.strName, f.strSource))
            continue;
        Exec(db, "SAVEPOINT tf_rename");
        if (Exec(db, "ALTER TABLE " + QuoteIdent(strTable) + " RENAME COLUMN " +
                         QuoteIdent(f.strSource) + " TO " + QuoteIdent(f.strName)))
            f.strSource = f.strName;
        else
            Exec(db, "ROLLBACK TO tf_rename");
        Exec(db, "RELEASE tf_rename");
    }
}

// An index or trigger of the table, as SQLite keeps it.
struct Dependent {
    CString strType;
    CString strName;
    CString strSql;
};

// The indexes and triggers of the table that were written as statements
// (not those that SQLite makes for a key or a unique constraint).
std::vector<Dependent> ReadDependents(sqlite3* db, const CString& strTable) {
    std::vector<Dependent> dependents;
    SqliteStmt stmt = SqlitePrepare(db, "SELECT type, name, sql FROM sqlite_master WHERE "
                                        "tbl_name = ?1 AND type IN ('index', 'trigger') AND "
                                        "sql IS NOT NULL ORDER BY rowid");
    if (!stmt)
        return dependents;
    sqlite3_bind_text(stmt.get(), 1, strTable.GetString(), strTable.GetLength(), SQLITE_STATIC);
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        Dependent d;
        for (int i = 0; i < 3; ++i) {
            const unsigned char* p = sqlite3_column_text(stmt.get(), i);
            CString str(p ? reinterpret_cast<const char*>(p) : "");
            (i == 0 ? d.strType : i == 1 ? d.strName : d.strSql) = str;
        }
        dependents.push_back(d);
    }
    return dependents;
}

// True when the statements that fire the table's triggers can be prepared:
// a trigger that names a field the table no longer has is refused then.
bool TriggersCompile(sqlite3* db, const CString& strTable,
                     const std::vector<RebuildField>& fields) {
    CString strName = QuoteIdent(strTable);
    CString strSet;
    for (const RebuildField& f : fields)
        strSet += CString(strSet.IsEmpty() ? "" : ", ") + QuoteIdent(f.strName) + " = " +
                  QuoteIdent(f.strName);
    return SqlitePrepare(db, "INSERT INTO " + strName + " DEFAULT VALUES") &&
           SqlitePrepare(db, "UPDATE " + strName + " SET " + strSet + " WHERE 0") &&
           SqlitePrepare(db, "DELETE FROM " + strName + " WHERE 0");
}

// Makes the indexes and triggers of the old table again on the new one;
// gives the names of those that cannot be.
std::vector<CString> RemakeDependents(sqlite3* db, const CString& strTable,
                                      const std::vector<RebuildField>& fields,
                                      const std::vector<Dependent>& dependents) {
    std::vector<CString> dropped;
    for (const Dependent& d : dependents) {
        Exec(db, "SAVEPOINT tf_remake");
        bool bMade =
            Exec(db, d.strSql) && (d.strType != "trigger" || TriggersCompile(db, strTable, fields));
        if (!bMade) {
            Exec(db, "ROLLBACK TO tf_remake");
            dropped.push_back(d.strName);
        }
        Exec(db, "RELEASE tf_remake");
    }
    return dropped;
}

// True when some table of the file declares a foreign key.
bool FileHasForeignKeys(sqlite3* db) {
    return QueryInt(db, "SELECT EXISTS (SELECT 1 FROM sqlite_master AS m, "
                        "pragma_foreign_key_list(m.name) WHERE m.type = 'table')") == 1;
}

// The table and the tables whose foreign keys refer to it.
std::vector<CString> ForeignKeyTables(sqlite3* db, const CString& strTable) {
    std::vector<CString> tables(1, strTable);
    QueryTexts(db,
               "SELECT DISTINCT m.name FROM sqlite_master AS m, pragma_foreign_key_list(m.name) "
               "AS f WHERE m.type = 'table' AND f.\"table\" = ?1 COLLATE NOCASE AND m.name <> ?1",
               strTable, tables);
    return tables;
}

// The number of rows that PRAGMA foreign_key_check reports for a table, -1
// when it cannot check (a foreign key whose parent key is not unique).
int ForeignKeyFaults(sqlite3* db, const CString& strTable) {
    SqliteStmt stmt = SqlitePrepare(db, "PRAGMA foreign_key_check(" + QuoteIdent(strTable) + ")");
    if (!stmt)
        return -1;
    int nRows = 0;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
        ++nRows;
    return rc == SQLITE_DONE ? nRows : -1;
}

// Foreign-key faults of each table, before and after the rebuild.
struct ForeignKeyState {
    std::vector<CString> tables;
    std::vector<int> faults;
};

ForeignKeyState CheckForeignKeys(sqlite3* db, const std::vector<CString>& tables) {
    ForeignKeyState state;
    state.tables = tables;
    for (const CString& strTable : tables)
        state.faults.push_back(ForeignKeyFaults(db, strTable));
    return state;
}

// The tables that have more faults after the rebuild than before, or that
// cannot be checked any more.
std::vector<CString> NewForeignKeyFaults(const ForeignKeyState& before,
                                         const ForeignKeyState& after) {
    std::vector<CString> broken;
    for (size_t i = 0; i < after.tables.size(); ++i) {
        int nBefore = before.faults[i];
        int nAfter = after.faults[i];
        if ((nAfter < 0 && nBefore >= 0) || (nBefore >= 0 && nAfter > nBefore))
            broken.push_back(after.tables[i]);
    }
    return broken;
}

// Builds the new table beside the old one under the name strTemp and fills
// it with the old rows. A kept field whose new declared type would change a
// value gets its old type back, and the copy is made again.
bool BuildNewTable(sqlite3* db, const CString& strTable, const CString& strTemp,
                   std::vector<RebuildField>& fields, const std::vector<OldField>& old) {
    // Kept fields whose new type has another affinity than the old one: the
    // only ones whose values the copy may change.
    std::vector<size_t> suspects;
    for (size_t i = 0; i < fields.size(); ++i) {
        const OldField* pOld = FindOld(old, fields[i].strSource);
        if (fields[i].bKept && fields[i].bFromOld && pOld &&
            ColumnAffinity(fields[i].strType) != ColumnAffinity(pOld->strType))
            suspects.push_back(i);
    }
    CString strRowid = RowidName(db, strTable, old, fields);
    if (strRowid.IsEmpty()) {
        // Without a rowid the rows of the two tables cannot be paired: the
        // suspect fields keep their old types, which change no value.
        for (size_t i : suspects)
            fields[i].strType = OldTypeKeepingValues(FindOld(old, fields[i].strSource)->strType);
        suspects.clear();
    }

    if (suspects.empty() && !strRowid.IsEmpty() && OnlyAppends(fields, old) &&
        RowidsCountFromOne(db, strTable, strRowid)) {
        Exec(db, "SAVEPOINT tf_append");
        bool bCopied = CreateAndCopyAppending(db, strTable, strTemp, fields, old.size());
        if (!bCopied)
            Exec(db, "ROLLBACK TO tf_append");
        Exec(db, "RELEASE tf_append");
        if (bCopied)
            return true;
    }
    if (!CreateAndCopy(db, strTable, strTemp, fields, strRowid))
        return false;
    if (suspects.empty())
        return true;

    bool bChecked = false;
    std::vector<size_t> changed =
        ChangedFields(db, strTable, strTemp, fields, suspects, strRowid, bChecked);
    if (!bChecked)
        return false;
    if (changed.empty())
        return true;
    for (size_t i : changed)
        fields[i].strType = OldTypeKeepingValues(FindOld(old, fields[i].strSource)->strType);
    return Exec(db, "DROP TABLE " + QuoteIdent(strTemp)) &&
           CreateAndCopy(db, strTable, strTemp, fields, strRowid);
}

// Drops the old table and gives the new one its name. When every value of
// the old table lives on in the new one, there is nothing to wipe from the
// pages it frees: overwriting them would only write the whole table once
// more into the journal. A field that is deleted is wiped as the
// connection's setting says.
bool TakeThePlace(sqlite3* db, const CString& strTable, const CString& strTemp, bool bAllCarried) {
    int nSecureDelete = QueryInt(db, "PRAGMA secure_delete");
    bool bFast = bAllCarried && nSecureDelete == 1;
    if (bFast)
        Exec(db, "PRAGMA secure_delete = FAST");
    bool bDropped = Exec(db, "DROP TABLE " + QuoteIdent(strTable));
    if (bFast)
        Exec(db, "PRAGMA secure_delete = ON");
    return bDropped &&
           Exec(db, "ALTER TABLE " + QuoteIdent(strTemp) + " RENAME TO " + QuoteIdent(strTable));
}

// Replaces the old table by the rebuilt one, inside the caller's
// transaction.
bool ReplaceTable(sqlite3* db, const CString& strTable, int nOldFields,
                  std::vector<RebuildField> fields, RebuildReport& report) {
    // Every field of the old table must be known, or the ones left out
    // would be lost with it.
    std::vector<OldField> old;
    if (!ReadOldFields(db, strTable, old) || old.size() != static_cast<size_t>(nOldFields))
        return false;
    const bool bAllCarried = AllCarried(fields, old);

    CString strTemp;
    for (int n = 1;; ++n) {
        strTemp.Format("tf_rebuild_%d", n);
        if (!NameInUse(db, strTemp))
            break;
        if (n > 1000)
            return false;
    }

    const bool bForeignKeys = FileHasForeignKeys(db);
    ForeignKeyState before;
    if (bForeignKeys)
        before = CheckForeignKeys(db, ForeignKeyTables(db, strTable));

    CarryRenames(db, strTable, fields);
    std::vector<OldField> renamed;
    if (!ReadOldFields(db, strTable, renamed))
        return false;
    std::vector<Dependent> dependents = ReadDependents(db, strTable);

    if (!BuildNewTable(db, strTable, strTemp, fields, renamed) ||
        !TakeThePlace(db, strTable, strTemp, bAllCarried))
        return false;
    report.dropped = RemakeDependents(db, strTable, fields, dependents);

    if (bForeignKeys) {
        report.brokenForeignKeys = NewForeignKeyFaults(before, CheckForeignKeys(db, before.tables));
        if (!report.brokenForeignKeys.empty())
            return false;
    }
    return true;
}

// Connection settings that the rebuild needs, put back as they were when
// it ends.
class RebuildSettings {
public:
    explicit RebuildSettings(sqlite3* db)
        : m_db(db), m_nForeignKeys(QueryInt(db, "PRAGMA foreign_keys")),
          m_nLegacyAlter(QueryInt(db, "PRAGMA legacy_alter_table")),
          m_nCacheSize(QueryInt(db, "PRAGMA cache_size")) {
        // Enforcement must be off before the transaction begins (inside one
        // the pragma is ignored): dropping the old table must not cascade
        // into the tables that refer to it. With the legacy rename, giving
        // the new table its name rewrites no other table, view or trigger.
        SqliteExec(db, "PRAGMA foreign_keys = OFF");
        SqliteExec(db, "PRAGMA legacy_alter_table = ON");
        // The new table is written whole before the old one goes: a cache
        // that holds it spares writing its pages out twice.
        SqliteExec(db, "PRAGMA cache_size = -65536");
    }
    ~RebuildSettings() {
        CString strCache;
        strCache.Format("PRAGMA cache_size = %d", m_nCacheSize);
        SqliteExec(m_db, strCache);
        if (m_nLegacyAlter == 0)
            SqliteExec(m_db, "PRAGMA legacy_alter_table = OFF");
        if (m_nForeignKeys == 1)
            SqliteExec(m_db, "PRAGMA foreign_keys = ON");
    }
    RebuildSettings(const RebuildSettings&) = delete;
    RebuildSettings& operator=(const RebuildSettings&) = delete;

private:
    sqlite3* m_db;
    int m_nForeignKeys;
    int m_nLegacyAlter;
    int m_nCacheSize;
};

} // namespace

char ColumnAffinity(const CString& strType) {
    const std::string type = Upper(strType);
    auto has = [&type](const char* psz) { return type.find(psz) != std::string::npos; };
    if (has("INT"))
        return 'i';
    if (has("CHAR") || has("CLOB") || has("TEXT"))
        return 't';
    if (has("BLOB") || type.find_first_not_of(" \t") == std::string::npos)
        return 'b';
    if (has("REAL") || has("FLOA") || has("DOUB"))
        return 'r';
    return 'n';
}

CString FieldDefinition(const RebuildField& field) {
    if (field.strType.IsEmpty())
        return QuoteIdent(field.strName);
    return QuoteIdent(field.strName) + " " + field.strType;
}

CString BuildCreateStatement(const CString& strTable, const std::vector<RebuildField>& fields) {
    CString strSql = "CREATE TABLE " + QuoteIdent(strTable) + " (";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            strSql += ", ";
        strSql += FieldDefinition(fields[i]);
    }
    strSql += ")";
    return strSql;
}

bool RebuildTable(const CString& strDbPath, const CString& strTable, bool bReplaceOld,
                  int nOldFields, const std::vector<RebuildField>& fields, RebuildReport* pReport) {
    SqlResult opened;
    SqliteDb db(OpenDatabase(strDbPath, &opened));
    if (opened.Ok())
        return RebuildTable(db.get(), strTable, bReplaceOld, nOldFields, fields, pReport);
    if (pReport) {
        *pReport = RebuildReport();
        pReport->failure = opened;
    }
    return false;
}

bool RebuildTable(sqlite3* db, const CString& strTable, bool bReplaceOld, int nOldFields,
                  const std::vector<RebuildField>& fields, RebuildReport* pReport) {
    RebuildReport report;
    bool bDone = false;
    {
        RebuildSettings settings(db);
        CSqliteTransaction transaction(db);
        if (!transaction.IsOpen()) {
            report.failure = transaction.GetResult();
        } else {
            bDone = bReplaceOld ? ReplaceTable(db, strTable, nOldFields, fields, report)
                                : Exec(db, BuildCreateStatement(strTable, fields));
            if (!bDone && report.brokenForeignKeys.empty()) {
                report.failure = SqlResult::Of(db, sqlite3_errcode(db)); // the step that failed
            } else if (bDone && !transaction.Commit()) {
                report.failure = transaction.GetResult();
                bDone = false;
            }
        }
    }
    if (!bDone)
        report.dropped.clear();
    if (pReport)
        *pReport = report;
    return bDone;
}
