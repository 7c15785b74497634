#include "db/schemacheck.h"

#include "db/createstatement.h"
#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"

#include <sqlite3.h>

namespace {

// The texts of the first column of a statement with one bound text.
std::vector<CString> QueryTexts(sqlite3* db, const char* pszSql, const CString& strParam) {
    std::vector<CString> texts;
    for (const std::vector<CString>& row : SqliteQueryTexts(db, pszSql, {strParam}))
        texts.push_back(row[0]);
    return texts;
}

bool Compiles(sqlite3* db, const CString& strSql) {
    return static_cast<bool>(SqlitePrepare(db, strSql));
}

// A view or trigger of the schema.
struct SchemaObject {
    bool bView;
    CString strName;
    CString strTable; // of a trigger: the table or view it belongs to
    TriggerEvent event = TriggerEvent::kUnknown;
};

std::vector<SchemaObject> ReadViewsAndTriggers(sqlite3* db) {
    std::vector<SchemaObject> objects;
    for (const std::vector<CString>& row :
         SqliteQueryTexts(db, "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN "
                              "('view', 'trigger') AND sql IS NOT NULL ORDER BY rowid")) {
        SchemaObject o;
        o.bView = row[0] == "view";
        o.strName = row[1];
        o.strTable = row[2];
        if (!o.bView)
            o.event = ParseTriggerEvent(row[3]);
        objects.push_back(o);
    }
    return objects;
}

// A statement that fires the triggers of a table or view for one event
// and changes nothing when it runs: an update sets every column that can
// be set to itself, so that triggers on the update of any column fire.
CString FiringStatement(sqlite3* db, const CString& strTable, TriggerEvent event) {
    const CString strName = QuoteIdent(strTable);
    switch (event) {
    case TriggerEvent::kInsert:
        return "INSERT INTO " + strName + " DEFAULT VALUES";
    case TriggerEvent::kDelete:
        return "DELETE FROM " + strName + " WHERE 0";
    case TriggerEvent::kUpdate: {
        CString strSet;
        for (const CString& strColumn :
             QueryTexts(db, "SELECT name FROM pragma_table_xinfo(?1) WHERE hidden = 0", strTable))
            strSet += (strSet.IsEmpty() ? "" : ", ") + QuoteIdent(strColumn) + " = " +
                      QuoteIdent(strColumn);
        return "UPDATE " + strName + " SET " + strSet + " WHERE 0";
    }
    case TriggerEvent::kUnknown:
        break;
    }
    return CString();
}

// True when trigger nTrigger compiles with every other trigger of the
// schema dropped for the moment, so that none of them is compiled with it.
bool TriggerCompilesAlone(sqlite3* db, const std::vector<SchemaObject>& objects, size_t nTrigger) {
    SqliteExec(db, "SAVEPOINT tf_probe");
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i != nTrigger && !objects[i].bView)
            SqliteExec(db, "DROP TRIGGER " + QuoteIdent(objects[i].strName));
    }
    const SchemaObject& t = objects[nTrigger];
    bool bCompiles = Compiles(db, FiringStatement(db, t.strTable, t.event));
    SqliteExec(db, "ROLLBACK TO tf_probe");
    SqliteExec(db, "RELEASE tf_probe");
    return bCompiles;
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

} // namespace

std::vector<CString> ViewsAndTriggersThatDoNotCompile(sqlite3* db) {
    const std::vector<SchemaObject> objects = ReadViewsAndTriggers(db);
    std::vector<CString> failing;
    for (size_t i = 0; i < objects.size(); ++i) {
        const SchemaObject& o = objects[i];
        if (o.bView) {
            if (!Compiles(db, "SELECT * FROM " + QuoteIdent(o.strName)))
                failing.push_back(o.strName);
            continue;
        }
        // The firing statement compiles every trigger of the table for the
        // event, and those of the tables its statements write to; only when
        // it fails is the trigger tried alone.
        if (!Compiles(db, FiringStatement(db, o.strTable, o.event)) &&
            !TriggerCompilesAlone(db, objects, i))
            failing.push_back(o.strName);
    }
    return failing;
}

CForeignKeyCheck::CForeignKeyCheck(sqlite3* db, const CString& strTable) {
    SqliteStmt any = SqlitePrepare(db, "SELECT EXISTS (SELECT 1 FROM sqlite_master AS m, "
                                       "pragma_foreign_key_list(m.name) WHERE m.type = 'table')");
    if (!any || sqlite3_step(any.get()) != SQLITE_ROW || sqlite3_column_int(any.get(), 0) != 1)
        return;
    m_tables.push_back(strTable);
    for (const CString& strChild :
         QueryTexts(db,
                    "SELECT DISTINCT m.name FROM sqlite_master AS m, "
                    "pragma_foreign_key_list(m.name) AS f WHERE m.type = 'table' AND "
                    "f.\"table\" = ?1 COLLATE NOCASE AND m.name <> ?1",
                    strTable))
        m_tables.push_back(strChild);
    for (const CString& strName : m_tables)
        m_faults.push_back(ForeignKeyFaults(db, strName));
}

std::vector<CString> CForeignKeyCheck::NewFaults(sqlite3* db) const {
    std::vector<CString> broken;
    for (size_t i = 0; i < m_tables.size(); ++i) {
        int nBefore = m_faults[i];
        int nAfter = ForeignKeyFaults(db, m_tables[i]);
        if (nBefore >= 0 && (nAfter < 0 || nAfter > nBefore))
            broken.push_back(m_tables[i]);
    }
    return broken;
}
