#include "db/tablerebuild.h"

#include "db/createstatement.h"
#include "db/schemacheck.h"
#include "db/sqliteconnection.h"
#include "db/sqlitetransaction.h"
#include "db/sqlvalue.h"

#include <sqlite3.h>

namespace {

// Runs a statement of the command, which runs inside one transaction.
// SQLite ends a transaction by itself after some failures (a full disk, an
// I/O error): nothing runs after that, or it would run outside the
// transaction, and the failed statement's error stays the connection's last.
bool Exec(sqlite3* db, const CString& strSql, CString* pError = nullptr) {
    if (sqlite3_get_autocommit(db))
        return false;
    CString strError = SqliteExec(db, strSql);
    if (pError && !strError.IsEmpty())
        *pError = strError;
    return strError.IsEmpty();
}

// The integer value of a one-row, one-column statement (a pragma), -1 when
// it gives none.
int QueryInt(sqlite3* db, const CString& strSql) {
    SqliteStmt stmt = SqlitePrepare(db, strSql);
    if (stmt && sqlite3_step(stmt.get()) == SQLITE_ROW)
        return sqlite3_column_int(stmt.get(), 0);
    return -1;
}

using TextRows = std::vector<std::vector<CString>>;

// Runs a statement with its parameters bound to the texts; true when it
// ran to its end.
bool Run(sqlite3* db, const CString& strSql, const std::vector<CString>& params) {
    if (sqlite3_get_autocommit(db))
        return false; // as Exec
    bool bDone = false;
    SqliteQueryTexts(db, strSql, params, &bDone);
    return bDone;
}

bool TableExists(sqlite3* db, const CString& strName) {
    return !SqliteQueryTexts(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1",
                             {strName})
                .empty();
}

// True when the main database has an object of that name, compared as
// SQLite compares names.
bool NameInUse(sqlite3* db, const CString& strName) {
    return !SqliteQueryTexts(db, "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE",
                             {strName})
                .empty();
}

// Runs one ALTER TABLE statement; when SQLite refuses it, everything it
// did is undone and its error text kept.
bool TryAlterTable(sqlite3* db, const CString& strSql, FieldCommandReport& report) {
    Exec(db, "SAVEPOINT tf_alter");
    bool bDone = Exec(db, strSql, &report.strError);
    if (!bDone)
        Exec(db, "ROLLBACK TO tf_alter");
    Exec(db, "RELEASE tf_alter");
    return bDone;
}

// The table's create statement, parsed, checked against the columns that
// SQLite reports for it.
bool ReadDefinition(sqlite3* db, const CString& strTable, CreateTableStatement& stmt,
                    FieldCommandReport& report) {
    const TextRows sql = SqliteQueryTexts(
        db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?1", {strTable});
    const TextRows names =
        SqliteQueryTexts(db, "SELECT name FROM pragma_table_xinfo(?1) ORDER BY cid", {strTable});
    bool bRead =
        sql.size() == 1 && ParseCreateTable(sql[0][0], stmt) && stmt.columns.size() == names.size();
    for (size_t i = 0; bRead && i < names.size(); ++i)
        bRead = stmt.columns[i].strName == names[i][0];
    if (!bRead)
        report.strError = "the table's definition cannot be read";
    return bRead;
}

// Reads the table's definition and finds the column of that name in it,
// compared as SQLite compares names; false when either cannot be done.
bool ReadColumn(sqlite3* db, const CString& strTable, const CString& strName,
                CreateTableStatement& stmt, size_t& nColumn, FieldCommandReport& report) {
    if (!ReadDefinition(db, strTable, stmt, report))
        return false;
    nColumn = 0;
    while (nColumn < stmt.columns.size() &&
           sqlite3_stricmp(stmt.columns[nColumn].strName, strName) != 0)
        ++nColumn;
    return nColumn < stmt.columns.size();
}

CString SpanText(const CreateTableStatement& stmt, const TextSpan& span) {
    return stmt.strSql.Mid(span.nBegin, span.nEnd - span.nBegin);
}

// While it lives, a double-quoted name that names no column is an error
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

// A column whose values the rebuilt table receives: its name in the new
// table and in the old one.
struct CopiedColumn {
    CString strNew;
    CString strOld;
};

// What a rebuild makes of the old table.
struct RebuildPlan {
    CreateTableStatement old;
    std::vector<TextEdit> edits; // of the old create statement
    std::vector<CopiedColumn> copied;
    bool bAllCarried = true; // every value of the old table lives on
    // A rename that the rebuild makes: the indexes are made again with it.
    CString strRenamedFrom;
    CString strRenamedTo;
    // The column that the rebuild adds, gives a new type or leaves out.
    CString strAdded;
    CString strRetyped;
    CString strDeleted;
};

// What SQLite reports of each column of a table: name, declared type, NOT
// NULL, default, place in the primary key, hidden or generated.
TextRows ColumnInfo(sqlite3* db, const CString& strTable) {
    return SqliteQueryTexts(db,
                            "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM "
                            "pragma_table_xinfo(?1) ORDER BY cid",
                            {strTable});
}

// True when the rebuilt table has the columns that the plan makes of the
// old one, and every other column is as SQLite reported it before (but for
// its place in a primary key that a left-out constraint made).
bool ColumnsAsPlanned(const TextRows& before, const TextRows& after, const RebuildPlan& plan,
                      bool bConstraintLeftOut) {
    TextRows expected;
    for (const std::vector<CString>& row : before) {
        if (row[0] != plan.strDeleted)
            expected.push_back(row);
    }
    if (!plan.strAdded.IsEmpty())
        expected.push_back({plan.strAdded});
    if (expected.size() != after.size())
        return false;
    for (size_t i = 0; i < expected.size(); ++i) {
        std::vector<CString> want = expected[i];
        const bool bChanged = want.size() == 1 || want[0] == plan.strRetyped;
        if (!plan.strRenamedFrom.IsEmpty() && want[0] == plan.strRenamedFrom)
            want[0] = plan.strRenamedTo;
        if (after[i][0] != want[0])
            return false;
        for (size_t k = 1; !bChanged && k < want.size(); ++k) {
            if (after[i][k] != want[k] && !(k == 4 && bConstraintLeftOut))
                return false;
        }
    }
    return true;
}

// The columns of the old table whose values are copied under their own
// names: all but the generated ones and the one left out.
std::vector<CopiedColumn> StoredColumns(sqlite3* db, const CString& strTable,
                                        const CString& strLeftOut = CString()) {
    std::vector<CopiedColumn> copied;
    for (const std::vector<CString>& row : SqliteQueryTexts(
             db, "SELECT name FROM pragma_table_xinfo(?1) WHERE hidden = 0 ORDER BY cid",
             {strTable})) {
        if (strLeftOut.IsEmpty() || sqlite3_stricmp(row[0], strLeftOut) != 0)
            copied.push_back({row[0], row[0]});
    }
    return copied;
}

// The name under which the rowid of both tables can be read and written:
// one of SQLite's three names for it that no column of either table takes.
// Empty for a table without rowid, or when every name is taken.
CString RowidName(sqlite3* db, const CString& strTable, const RebuildPlan& plan) {
    for (const char* pszName : {"rowid", "_rowid_", "oid"}) {
        bool bTaken = false;
        for (const ColumnDefinition& col : plan.old.columns)
            bTaken = bTaken || sqlite3_stricmp(col.strName, pszName) == 0;
        for (const CopiedColumn& c : plan.copied)
            bTaken = bTaken || sqlite3_stricmp(c.strNew, pszName) == 0;
        bTaken = bTaken || sqlite3_stricmp(plan.strAdded, pszName) == 0;
        if (bTaken)
            continue;
        if (SqlitePrepare(db, CString("SELECT ") + pszName + " FROM " + QuoteIdent(strTable)))
            return pszName;
        return CString();
    }
    return CString();
}

// Copies every row of the old table into the new one, each with its rowid
// when there is a name to read it by.
bool CopyRows(sqlite3* db, const CString& strTable, const CString& strTemp, const RebuildPlan& plan,
              CString* pError) {
    const CString strRowid = RowidName(db, strTable, plan);
    CString strInto = strRowid;
    CString strFrom = strRowid;
    for (const CopiedColumn& c : plan.copied) {
        strInto += (strInto.IsEmpty() ? "" : ", ") + QuoteIdent(c.strNew);
        strFrom += (strFrom.IsEmpty() ? "" : ", ") + QuoteIdent(c.strOld);
    }
    if (strInto.IsEmpty())
        return true;
    StrictQuotes strict(db);
    return Exec(db,
                "INSERT INTO " + QuoteIdent(strTemp) + " (" + strInto + ") SELECT " + strFrom +
                    " FROM " + QuoteIdent(strTable),
                pError);
}

// An index or trigger of the table, as SQLite keeps it.
struct Dependent {
    CString strName;
    CString strSql;
    bool bIndex;
};

// The indexes and triggers of the table that were written as statements
// (not those that SQLite makes for a key or a unique constraint).
std::vector<Dependent> ReadDependents(sqlite3* db, const CString& strTable) {
    std::vector<Dependent> dependents;
    for (const std::vector<CString>& row :
         SqliteQueryTexts(db,
                          "SELECT type, name, sql FROM sqlite_master WHERE tbl_name = ?1 AND type "
                          "IN ('index', 'trigger') AND sql IS NOT NULL ORDER BY rowid",
                          {strTable}))
        dependents.push_back({row[1], row[2], row[0] == "index"});
    return dependents;
}

// Makes the indexes and triggers of the old table again on the new one
// (an index with the rename of the rebuild); gives the names of those that
// SQLite refuses.
std::vector<CString> RemakeDependents(sqlite3* db, const std::vector<Dependent>& dependents,
                                      const RebuildPlan& plan) {
    std::vector<CString> dropped;
    for (const Dependent& d : dependents) {
        CString strSql = d.strSql;
        if (d.bIndex && !plan.strRenamedFrom.IsEmpty())
            strSql = RenameIndexColumn(strSql, plan.strRenamedFrom, QuoteIdent(plan.strRenamedTo));
        Exec(db, "SAVEPOINT tf_remake");
        if (!Exec(db, strSql)) {
            Exec(db, "ROLLBACK TO tf_remake");
            dropped.push_back(d.strName);
        }
        Exec(db, "RELEASE tf_remake");
    }
    return dropped;
}

// The rows that dropping the old table takes from SQLite's own tables and
// that belong to the table as much as its rows do: its AUTOINCREMENT
// counter in sqlite_sequence and its statistics in sqlite_stat1.
class CTableBookkeeping {
public:
    CTableBookkeeping(sqlite3* db, const CString& strTable)
        : m_strTable(strTable), m_bSequence(TableExists(db, "sqlite_sequence")) {
        if (m_bSequence)
            m_sequence =
                SqliteQueryTexts(db, "SELECT seq FROM sqlite_sequence WHERE name = ?1", {strTable});
        if (TableExists(db, "sqlite_stat1"))
            m_stats = SqliteQueryTexts(
                db, "SELECT tbl, idx, stat, idx IS NULL FROM sqlite_stat1 WHERE tbl = ?1",
                {strTable});
    }

    // Puts the rows back for the rebuilt table: the counter as it was, the
    // statistics of the table and of the indexes that it has again.
    bool Restore(sqlite3* db) const {
        bool bOk =
            !m_bSequence || Run(db, "DELETE FROM sqlite_sequence WHERE name = ?1", {m_strTable});
        for (const std::vector<CString>& row : m_sequence)
            bOk = bOk && Run(db,
                             "INSERT INTO sqlite_sequence (name, seq) "
                             "VALUES (?1, CAST(?2 AS INTEGER))",
                             {m_strTable, row[0]});
        for (const std::vector<CString>& row : m_stats) {
            const char* pszSql =
                row[3] == "1"
                    ? "INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?1, NULL, ?3)"
                    : "INSERT INTO sqlite_stat1 (tbl, idx, stat) SELECT ?1, ?2, ?3 WHERE "
                      "EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?2 AND "
                      "tbl_name = ?1) OR ?2 = ?1";
            bOk = bOk && Run(db, pszSql, {row[0], row[1], row[2]});
        }
        return bOk;
    }

private:
    CString m_strTable;
    bool m_bSequence;
    TextRows m_sequence;
    TextRows m_stats;
};

// Drops the old table and gives the new one its name. When every value of
// the old table lives on in the new one, there is nothing to wipe from the
// pages it frees: overwriting them would only write the whole table once
// more into the journal. A deleted field is wiped as the connection's
// setting says. With the legacy rename, giving the new table its name
// rewrites no other table, view or trigger, which already name it.
bool TakeThePlace(sqlite3* db, const CString& strTable, const CString& strTemp, bool bAllCarried,
                  CString* pError) {
    const int nSecureDelete = QueryInt(db, "PRAGMA secure_delete");
    const bool bFast = bAllCarried && nSecureDelete == 1;
    if (bFast)
        Exec(db, "PRAGMA secure_delete = FAST");
    bool bDropped = Exec(db, "DROP TABLE " + QuoteIdent(strTable), pError);
    if (bFast)
        Exec(db, "PRAGMA secure_delete = ON");
    if (!bDropped)
        return false;
    const int nLegacy = QueryInt(db, "PRAGMA legacy_alter_table");
    Exec(db, "PRAGMA legacy_alter_table = ON");
    bool bRenamed = Exec(
        db, "ALTER TABLE " + QuoteIdent(strTemp) + " RENAME TO " + QuoteIdent(strTable), pError);
    if (nLegacy == 0)
        Exec(db, "PRAGMA legacy_alter_table = OFF");
    return bRenamed;
}

// Rebuilds the table after the plan, inside the caller's transaction.
bool Rebuild(sqlite3* db, const CString& strTable, const RebuildPlan& plan,
             FieldCommandReport& report) {
    CString strTemp;
    for (int n = 1; strTemp.IsEmpty() || NameInUse(db, strTemp); ++n) {
        if (n > 1000)
            return false;
        strTemp.Format("tf_rebuild_%d", n);
    }
    std::vector<TextEdit> edits = plan.edits;
    edits.push_back(RenameTableEdit(plan.old, QuoteIdent(strTemp)));
    const std::vector<Dependent> dependents = ReadDependents(db, strTable);
    const CTableBookkeeping bookkeeping(db, strTable);
    const TextRows columnsBefore = ColumnInfo(db, strTable);

    if (!Exec(db, ApplyEdits(plan.old.strSql, edits), &report.strError) ||
        !CopyRows(db, strTable, strTemp, plan, &report.strError) ||
        !TakeThePlace(db, strTable, strTemp, plan.bAllCarried, &report.strError))
        return false;
    if (!ColumnsAsPlanned(columnsBefore, ColumnInfo(db, strTable), plan,
                          !report.leftOutConstraints.empty())) {
        report.strError = "the rebuilt table's fields are not the planned ones";
        return false;
    }
    report.way = FieldCommandWay::kRebuild;
    report.droppedIndexes = RemakeDependents(db, dependents, plan);
    return bookkeeping.Restore(db);
}

// Adds a field at the end: ALTER TABLE ADD COLUMN, or a rebuild with the
// definition added where that statement would put it.
bool AddField(sqlite3* db, const CString& strTable, const FieldCommand& command,
              FieldCommandReport& report) {
    const CString strDefinition = FieldDefinition({command.strName, command.strType});
    if (TryAlterTable(db, "ALTER TABLE " + QuoteIdent(strTable) + " ADD COLUMN " + strDefinition,
                      report)) {
        report.way = FieldCommandWay::kAlterTable;
        return true;
    }
    RebuildPlan plan;
    if (!ReadDefinition(db, strTable, plan.old, report))
        return false;
    plan.edits.push_back(AddColumnEdit(plan.old, strDefinition));
    plan.copied = StoredColumns(db, strTable);
    plan.strAdded = command.strName;
    return Rebuild(db, strTable, plan, report);
}

// Renames and retypes a field: RENAME COLUMN for the name, and a rebuild
// with the one field's declared type replaced (and its name, when SQLite
// refused the rename) for a new type.
bool ChangeField(sqlite3* db, const CString& strTable, const FieldCommand& command,
                 FieldCommandReport& report) {
    RebuildPlan plan;
    size_t nColumn = 0;
    if (!ReadColumn(db, strTable, command.strField, plan.old, nColumn, report))
        return false;
    const CString strOldName = plan.old.columns[nColumn].strName;
    const bool bRename = command.strName != strOldName;
    const bool bRetype = command.typeChoice == FieldTypeChoice::kNewType &&
                         command.strType != SpanText(plan.old, plan.old.columns[nColumn].type);
    bool bRenameInRebuild = false;
    if (bRename) {
        bRenameInRebuild =
            !TryAlterTable(db,
                           "ALTER TABLE " + QuoteIdent(strTable) + " RENAME COLUMN " +
                               QuoteIdent(strOldName) + " TO " + QuoteIdent(command.strName),
                           report);
        if (!bRenameInRebuild)
            report.way = FieldCommandWay::kAlterTable;
    }
    if (!bRetype && !bRenameInRebuild)
        return true;

    // The definition as the rename left it.
    if (!ReadColumn(db, strTable, bRenameInRebuild ? strOldName : command.strName, plan.old,
                    nColumn, report))
        return false;
    plan.copied = StoredColumns(db, strTable);
    if (bRetype) {
        plan.edits.push_back(RetypeColumnEdit(plan.old, nColumn, command.strType));
        plan.strRetyped = plan.old.columns[nColumn].strName;
    }
    if (bRenameInRebuild) {
        for (const TextEdit& e : RenameColumnEdits(plan.old, nColumn, QuoteIdent(command.strName)))
            plan.edits.push_back(e);
        for (CopiedColumn& c : plan.copied) {
            if (c.strOld == strOldName)
                c.strNew = command.strName;
        }
        plan.strRenamedFrom = strOldName;
        plan.strRenamedTo = command.strName;
    }
    return Rebuild(db, strTable, plan, report);
}

// Deletes a field: DROP COLUMN, or a rebuild without its definition and
// without the table constraints that name it.
bool DeleteField(sqlite3* db, const CString& strTable, const FieldCommand& command,
                 FieldCommandReport& report) {
    RebuildPlan plan;
    size_t nColumn = 0;
    if (!ReadColumn(db, strTable, command.strField, plan.old, nColumn, report))
        return false;
    const CString strName = plan.old.columns[nColumn].strName;
    if (TryAlterTable(db,
                      "ALTER TABLE " + QuoteIdent(strTable) + " DROP COLUMN " + QuoteIdent(strName),
                      report)) {
        report.way = FieldCommandWay::kAlterTable;
        return true;
    }
    plan.edits = RemoveColumnEdits(plan.old, nColumn, &report.leftOutConstraints);
    plan.copied = StoredColumns(db, strTable, strName);
    plan.bAllCarried = false;
    plan.strDeleted = strName;
    return Rebuild(db, strTable, plan, report);
}

} // namespace

// Connection settings that a field command needs, put back as they were
// when it ends.
class CFieldChangeSettings {
public:
    explicit CFieldChangeSettings(sqlite3* db)
        : m_db(db), m_nForeignKeys(QueryInt(db, "PRAGMA foreign_keys")),
          m_nCacheSize(QueryInt(db, "PRAGMA cache_size")) {
        // Enforcement must be off before the transaction begins (inside one
        // the pragma is ignored): dropping the old table of a rebuild must
        // not cascade into the tables that refer to it.
        SqliteExec(db, "PRAGMA foreign_keys = OFF");
        // A rebuild writes the new table whole before the old one goes: a
        // cache that holds it spares writing its pages out twice.
        SqliteExec(db, "PRAGMA cache_size = -65536");
    }
    ~CFieldChangeSettings() {
        CString strCache;
        strCache.Format("PRAGMA cache_size = %d", m_nCacheSize);
        SqliteExec(m_db, strCache);
        if (m_nForeignKeys == 1)
            SqliteExec(m_db, "PRAGMA foreign_keys = ON");
    }
    CFieldChangeSettings(const CFieldChangeSettings&) = delete;
    CFieldChangeSettings& operator=(const CFieldChangeSettings&) = delete;

private:
    sqlite3* m_db;
    int m_nForeignKeys;
    int m_nCacheSize;
};

CFieldChange::CFieldChange(const CString& strDbPath, const CString& strTable,
                           const FieldCommand& command)
    : m_db(nullptr) {
    m_owned = OpenDatabase(strDbPath, &m_report.failure);
    if (!m_report.failure.Ok()) {
        m_report.strError = m_report.failure.Error();
        return;
    }
    m_db = m_owned.get();
    Run(strTable, command);
}

CFieldChange::CFieldChange(sqlite3* db, const CString& strTable, const FieldCommand& command)
    : m_db(db) {
    Run(strTable, command);
}

CFieldChange::~CFieldChange() = default;

void CFieldChange::Run(const CString& strTable, const FieldCommand& command) {
    if (!m_db)
        return;
    m_settings = std::make_unique<CFieldChangeSettings>(m_db);
    m_transaction = std::make_unique<CSqliteTransaction>(m_db);
    if (!m_transaction->IsOpen()) {
        m_report.failure = m_transaction->GetResult();
        m_report.strError = m_transaction->GetError();
        return;
    }
    m_bDone = RunCommand(strTable, command);
    if (!m_bDone && m_report.brokenForeignKeys.empty())
        m_report.failure = SqlResult::Of(m_db, sqlite3_errcode(m_db)); // the step that failed
    if (!m_bDone) {
        // Nothing of what the command did stays.
        m_transaction->Rollback();
        m_report.leftOutConstraints.clear();
        m_report.droppedIndexes.clear();
        m_report.unusable.clear();
    }
}

bool CFieldChange::RunCommand(const CString& strTable, const FieldCommand& command) {
    // A table that does not exist is made by an addition, with the new
    // field as its only field.
    if (!TableExists(m_db, strTable)) {
        m_report.way = FieldCommandWay::kCreateTable;
        return command.kind == FieldCommandKind::kAdd &&
               Exec(m_db, BuildCreateStatement(strTable, {{command.strName, command.strType}}),
                    &m_report.strError);
    }

    const std::vector<CString> failingBefore = ViewsAndTriggersThatDoNotCompile(m_db);
    const CForeignKeyCheck foreignKeys(m_db, strTable);
    bool bDone = false;
    switch (command.kind) {
    case FieldCommandKind::kAdd:
        bDone = AddField(m_db, strTable, command, m_report);
        break;
    case FieldCommandKind::kChange:
        bDone = ChangeField(m_db, strTable, command, m_report);
        break;
    case FieldCommandKind::kDelete:
        bDone = DeleteField(m_db, strTable, command, m_report);
        break;
    }
    if (!bDone)
        return false;
    m_report.brokenForeignKeys = foreignKeys.NewFaults(m_db);
    if (!m_report.brokenForeignKeys.empty())
        return false;
    for (const CString& strName : ViewsAndTriggersThatDoNotCompile(m_db)) {
        bool bBefore = false;
        for (const CString& strOld : failingBefore)
            bBefore = bBefore || strOld == strName;
        if (!bBefore)
            m_report.unusable.push_back(strName);
    }
    return true;
}

bool CFieldChange::Commit() {
    if (!m_bDone)
        return false;
    m_bDone = m_transaction->Commit();
    if (!m_bDone) {
        m_report.failure = m_transaction->GetResult();
        m_report.strError = m_transaction->GetError();
    }
    return m_bDone;
}

CString FieldDefinition(const NewField& field) {
    if (field.strType.IsEmpty())
        return QuoteIdent(field.strName);
    return QuoteIdent(field.strName) + " " + field.strType;
}

CString BuildCreateStatement(const CString& strTable, const std::vector<NewField>& fields) {
    CString strSql = "CREATE TABLE " + QuoteIdent(strTable) + " (";
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            strSql += ", ";
        strSql += FieldDefinition(fields[i]);
    }
    strSql += ")";
    return strSql;
}
