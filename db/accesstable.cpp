/*
 * Builds the SQLite text and tables of the Access conversion: column lists, key and foreign key
 * clauses appended after the columns, index statements, and free schema names. MakeAccessTable
 * drops a same-named table unless the caller's list shows this run made it. It then tries the full
 * definition, then plain numbered columns, and last a numbered Table name with suffixes; each name
 * it makes joins that list. CheckForeignKeys reads SQLite's foreign key report.
 */
#include "db/accesstable.h"

#include "db/accessexpr.h"
#include "db/sqliteconnection.h"
#include "db/sqlvalue.h"
#include "platform/dao/DaoTypes.h"

#include <algorithm>

namespace {

CString CreateTable(sqlite3* db, const CString& strTable, const CString& strColumns) {
    return SqliteExec(db, "CREATE TABLE " + QuoteIdent(strTable) + " (" + strColumns + ")");
}

bool TableExists(sqlite3* db, const CString& strTable) {
    SqliteStmt stmt =
        SqlitePrepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    // Names compare exactly, letter case counted; a failed prepare or bind gives false.
    return stmt &&
           sqlite3_bind_text(stmt.get(), 1, strTable.GetString(), strTable.GetLength(),
                             SQLITE_STATIC) == SQLITE_OK &&
           sqlite3_step(stmt.get()) == SQLITE_ROW;
}

CString QuotedList(const std::vector<CString>& names) {
    CString strList;
    for (size_t k = 0; k < names.size(); ++k)
        strList += (k ? ", " : "") + QuoteIdent(names[k]);
    return strList;
}

} // namespace

CString FieldColumns(const std::vector<AccessField>& fields, const CString& strTableDescription) {
    CString strColumns;
    if (!strTableDescription.IsEmpty())
        strColumns = SqlComment(strTableDescription) + " ";
    for (size_t k = 0; k < fields.size(); ++k) {
        const AccessField& field = fields[k];
        if (k)
            strColumns += ", ";
        strColumns += QuoteIdent(field.strName);
        strColumns += " ";
        strColumns +=
            AccessDeclaredType(IntValueOfText(field.strType), IntValueOfText(field.strSize),
                               field.nPrecision, field.nScale);
        // SQLite allows AUTOINCREMENT only on an INTEGER PRIMARY KEY; on any other type the CREATE
        // fails and MakeAccessTable falls back to numbered columns.
        if (field.bAutoKey)
            strColumns += " PRIMARY KEY AUTOINCREMENT";
        if (field.bRequired)
            strColumns += " NOT NULL";
        // The default is appended as it stands, so it must already be SQL.
        if (!field.strDefault.IsEmpty())
            strColumns += " DEFAULT " + field.strDefault;
        if (!field.strDescription.IsEmpty())
            strColumns += " " + SqlComment(field.strDescription);
    }
    return strColumns;
}

CString NumberedColumns(int nFields) {
    CString strColumns;
    // Three fields give F0, F1, F2, with no declared types, no constraints and no comments.
    for (int k = 0; k < nFields; ++k)
        strColumns.AppendFormat("%sF%d", k ? ", " : "", k);
    return strColumns;
}

AccessTableMade MakeAccessTable(sqlite3* db, const CString& strTable, int nDefinition,
                                const std::vector<AccessField>& fields,
                                const CString& strConstraints, std::vector<CString>& made,
                                const CString& strTableDescription) {
    // An old table of that name goes, unless this conversion made it; the
    // drop's result only shows in the create that follows.
    if (std::find(made.begin(), made.end(), strTable) == made.end() && TableExists(db, strTable))
        SqliteExec(db, "DROP TABLE " + QuoteIdent(strTable));

    AccessTableMade result;
    result.strName = strTable;
    // nForm is 1 for the full definition, 2 for numbered columns under the Access name, 3 for
    // numbered columns under a Table name, and 0 for a failure with strError set.
    result.nForm = 1;
    if (!CreateTable(db, strTable, FieldColumns(fields, strTableDescription) + strConstraints)
             .IsEmpty()) {
        // The numbered form leaves out strConstraints, so keys and foreign keys are not kept in
        // it.
        const CString strNumbered = NumberedColumns(static_cast<int>(fields.size()));
        result.nForm = 2;
        if (!CreateTable(db, strTable, strNumbered).IsEmpty()) {
            // A numbered name that is taken gets a suffix; when no table
            // of that name is in the way, SQLite itself failed.
            result.nForm = 3;
            // nDefinition 7 gives Table7, then Table7_1, then Table7_2 while each is taken; the
            // suffix always goes on Table7.
            result.strName.Format("Table%d", nDefinition);
            const CString strStem = result.strName;
            for (int n = 1;; ++n) {
                const CString strError = CreateTable(db, result.strName, strNumbered);
                if (strError.IsEmpty())
                    break;
                if (!TableExists(db, result.strName)) {
                    result.nForm = 0;
                    result.strError = strError;
                    return result;
                }
                result.strName.Format("%s_%d", strStem.GetString(), n);
            }
        }
    }
    // Recorded so that later calls in this run do not drop it; the failure return above never
    // reaches this.
    made.push_back(result.strName);
    return result;
}

CString PrimaryKeyClause(const std::vector<AccessKeyColumn>& columns) {
    // Starts with ", " because it is appended after the column list as part of strConstraints.
    CString strClause = ", PRIMARY KEY (";
    for (size_t k = 0; k < columns.size(); ++k) {
        strClause += (k ? ", " : "") + QuoteIdent(columns[k].strName);
        if (columns[k].bDescending)
            strClause += " DESC";
    }
    return strClause + ")";
}

CString ForeignKeyClause(const std::vector<CString>& columns, const CString& strParent,
                         const std::vector<CString>& parentColumns, bool bUpdateCascade,
                         AccessOnDelete onDelete) {
    CString strClause = ", FOREIGN KEY (" + QuotedList(columns) + ") REFERENCES " +
                        QuoteIdent(strParent) + "(" + QuotedList(parentColumns) + ")";
    if (bUpdateCascade)
        strClause += " ON UPDATE CASCADE";
    if (onDelete == AccessOnDelete::kCascade)
        strClause += " ON DELETE CASCADE";
    else if (onDelete == AccessOnDelete::kSetNull)
        strClause += " ON DELETE SET NULL";
    return strClause;
}

CString CreateIndexSql(const CString& strIndex, const CString& strTable,
                       const std::vector<AccessKeyColumn>& columns, bool bUnique) {
    CString strSql = CString(bUnique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                     QuoteIdent(strIndex) + " ON " + QuoteIdent(strTable) + " (";
    for (size_t k = 0; k < columns.size(); ++k) {
        strSql += (k ? ", " : "") + QuoteIdent(columns[k].strName);
        if (columns[k].bDescending)
            strSql += " DESC";
    }
    return strSql + ")";
}

CString FreeSchemaName(sqlite3* db, const CString& strName) {
    SqliteStmt stmt =
        SqlitePrepare(db, "SELECT 1 FROM sqlite_master WHERE name = ?1 COLLATE NOCASE");
    CString strFree = strName;
    for (int n = 1; stmt; ++n) {
        // Reset before each bind so the one statement runs again; the suffix goes on the first
        // name each time, so Idx gives Idx_1, then Idx_2, not Idx_1_2.
        sqlite3_reset(stmt.get());
        sqlite3_bind_text(stmt.get(), 1, strFree.GetString(), strFree.GetLength(), SQLITE_STATIC);
        if (sqlite3_step(stmt.get()) != SQLITE_ROW)
            break;
        strFree.Format("%s_%d", strName.GetString(), n);
    }
    return strFree;
}

std::vector<ForeignKeyViolation> CheckForeignKeys(const CString& strDbPath, const CString& strTable,
                                                  CString& strError) {
    std::vector<ForeignKeyViolation> violations;
    // A connection of its own, so it sees only committed rows; foreign_key_check reports
    // violations whether or not foreign keys are enforced.
    SqliteDb db(OpenDatabase(strDbPath, TextEncoding::kUtf8));
    if (!db || sqlite3_errcode(db.get()) != SQLITE_OK) {
        strError = db ? sqlite3_errmsg(db.get()) : sqlite3_errstr(SQLITE_NOMEM);
        return violations;
    }
    SqliteStmt stmt = SqlitePrepare(
        db.get(), "PRAGMA foreign_key_check(" + QuoteIdent(strTable) + ")", &strError);
    if (!stmt)
        return violations;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        ForeignKeyViolation v;
        // Columns 0 to 2 are the child table, its rowid and the parent table; the foreign key
        // number in column 3 is not read.
        v.strTable = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        v.nRowId = sqlite3_column_int64(stmt.get(), 1);
        v.strParent = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 2));
        violations.push_back(v);
    }
    if (rc != SQLITE_DONE)
        strError = sqlite3_errmsg(db.get());
    return violations;
}
