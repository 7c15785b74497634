#include "db/encodingconversion.h"

#include "db/sqliteconnection.h"
#include "db/sqlitetransaction.h"
#include "db/sqlvalue.h"
#include "platform/text/TextEncoding.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

// The SQL functions of the conversion: a value converted (a text into the
// other encoding, any other value as it is), and whether a value is a text
// that cannot be converted. Each has the conversion of a text as its user
// data.
const char kConvertFunction[] = "tf_convert_text";
const char kStrayFunction[] = "tf_stray_text";

using TextConversion = bool (*)(const char* pch, int nLength, std::string& out,
                                unsigned char* pStray);

// The stand-ins of bytes that are no character, and the marks of another
// code of the character before them (see TextEncoding.h).
constexpr char32_t kFirstStandIn = 0xF780;
constexpr char32_t kLastStandIn = 0xF7FF;
constexpr char32_t kOtherCodeMark = 0xFE00;
constexpr char32_t kSecondOtherCodeMark = 0xFE01;

// Whether a decoded text holds the stand-in of a byte that was no
// character; *pStray then tells the first such byte.
bool HasStray(const CString& text, unsigned char* pStray) {
    const char* p = text.GetString();
    for (int nLeft = text.GetLength(); nLeft > 0;) {
        int nCharLength = 1;
        const char32_t cp = ReadUtf8Char(p, nLeft, &nCharLength);
        if (cp >= kFirstStandIn && cp <= kLastStandIn) {
            *pStray = static_cast<unsigned char>(cp - 0xF700);
            return true;
        }
        p += nCharLength;
        nLeft -= nCharLength;
    }
    return false;
}

const char kStrayError[] = "a text holds a byte that is no character of its encoding";

// Whether a value is a text holding a byte that is no character of the
// encoding it is converted from; else its conversion.
bool IsStray(sqlite3_context* ctx, sqlite3_value* value, std::string& converted) {
    const auto convert = reinterpret_cast<TextConversion>(sqlite3_user_data(ctx));
    unsigned char stray = 0;
    return sqlite3_value_type(value) == SQLITE_TEXT &&
           !convert(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                    sqlite3_value_bytes(value), converted, &stray);
}

void ConvertValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    std::string bytes;
    if (IsStray(ctx, argv[0], bytes)) {
        sqlite3_result_error(ctx, kStrayError, -1);
        return;
    }
    sqlite3_result_text(ctx, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void StrayValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    std::string bytes;
    sqlite3_result_int(ctx, IsStray(ctx, argv[0], bytes) ? 1 : 0);
}

// Runs one statement given as its bytes; what it came to.
SqlResult Run(sqlite3* db, const std::string& sql) {
    return SqlResult::Of(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr));
}

using Rows = std::vector<std::vector<std::string>>;

// The rows of a statement given as its bytes, its parameters bound to
// texts given as their bytes, each value as its bytes (NULL as empty);
// pResult tells whether it ran to its end.
Rows Query(sqlite3* db, const std::string& sql, const std::vector<std::string>& params,
           SqlResult* pResult) {
    Rows rows;
    sqlite3_stmt* pStmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &pStmt, nullptr);
    SqliteStmt stmt(pStmt);
    for (size_t i = 0; rc == SQLITE_OK && i < params.size(); ++i)
        rc = sqlite3_bind_text(pStmt, static_cast<int>(i) + 1, params[i].data(),
                               static_cast<int>(params[i].size()), SQLITE_STATIC);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(pStmt)) != SQLITE_ROW)
            break;
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(pStmt); ++c) {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(pStmt, c));
            row.emplace_back(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(pStmt, c)));
        }
        rows.push_back(row);
    }
    *pResult = SqlResult::Of(db, rc);
    return rows;
}

Rows Query(sqlite3* db, const std::string& sql, SqlResult* pResult) {
    return Query(db, sql, {}, pResult);
}

CString ToCString(const std::string& bytes) {
    return CString(bytes.data(), static_cast<int>(bytes.size()));
}

// A name as an SQL identifier, from its bytes.
std::string Ident(const std::string& name) {
    const CString quoted = QuoteIdent(ToCString(name));
    return std::string(quoted.GetString(), static_cast<size_t>(quoted.GetLength()));
}

// The steps of the conversion, on a connection inside its transaction. Each
// returns what it came to; the first failure ends the conversion.
class CConversion {
public:
    CConversion(sqlite3* db, TextConversion convert, TextEncoding from)
        : m_db(db), m_convert(convert), m_from(from) {}

    // The file as it is before anything changes: its schema's version,
    // its triggers, the foreign keys already broken, and no name or
    // definition with a byte that is no character of its encoding.
    SqlResult ReadSchema() {
        SqlResult result;
        const Rows version = Query(m_db, "PRAGMA schema_version", &result);
        if (!result.Ok() || version.empty())
            return result;
        m_nSchemaVersion = std::stoll(version[0][0]);
        m_nBrokenKeys = CountBrokenKeys(&result);
        if (!result.Ok())
            return result;
        m_triggers = Query(m_db,
                           "SELECT rowid, name, tbl_name, sql FROM sqlite_master "
                           "WHERE type = 'trigger' ORDER BY rowid",
                           &result);
        const Rows objects = Query(m_db, "SELECT name, tbl_name, sql FROM sqlite_master", &result);
        for (const std::vector<std::string>& object : objects) {
            for (const std::string& text : object) {
                std::string converted;
                unsigned char stray = 0;
                if (result.Ok() &&
                    !m_convert(text.data(), static_cast<int>(text.size()), converted, &stray))
                    result = Stray(
                        DecodeText(object[0].data(), static_cast<int>(object[0].size()), m_from),
                        CString(), 0, stray);
            }
        }
        return result;
    }

    // Every name and definition of the schema converted, the triggers put
    // aside (so that none fires while the values change), as SQLite's own
    // documentation of schema changes through writable_schema does: the
    // schema version goes up, and SQLite reads the new schema before the
    // next statement.
    SqlResult ConvertSchema() {
        SqlResult result;
        const std::string changed = std::string("SELECT ") + kConvertFunction +
                                    "(name) FROM sqlite_master AS m WHERE sql IS NOT " +
                                    kConvertFunction + "(sql) AND type = ";
        m_changedIndexes = Query(m_db, changed + "'index'", &result);
        if (result.Ok())
            m_generatedTables =
                Query(m_db,
                      changed + "'table' AND EXISTS (SELECT 1 FROM "
                                "pragma_table_xinfo(m.name) WHERE hidden IN (2, 3))",
                      &result);
        if (!result.Ok())
            return result;
        return EditSchema(std::string("DELETE FROM sqlite_master WHERE type = 'trigger';"
                                      "UPDATE sqlite_master SET name = ") +
                          kConvertFunction + "(name), tbl_name = " + kConvertFunction +
                          "(tbl_name), sql = " + kConvertFunction + "(sql);");
    }

    // Indexes whose definition changed (a text in a partial index's WHERE
    // or in an expression), and those of tables whose generated columns may
    // compute other values now, are built again under the new definitions,
    // before any value changes, so that every change of a value finds them
    // as it keeps them.
    SqlResult RebuildChangedIndexes() {
        SqlResult result;
        for (size_t i = 0; result.Ok() && i < m_changedIndexes.size(); ++i)
            result = Run(m_db, "REINDEX main." + Ident(m_changedIndexes[i][0]));
        for (size_t i = 0; result.Ok() && i < m_generatedTables.size(); ++i)
            result = Run(m_db, "REINDEX main." + Ident(m_generatedTables[i][0]));
        return result;
    }

    // Every TEXT value of the tables converted: one column at a time, and
    // only where the value changes, so that no other value is written
    // again (and no column's affinity touches one). Generated columns
    // follow their columns; the shadow tables of a virtual table follow
    // the virtual table.
    SqlResult ConvertValues() {
        SqlResult result;
        const Rows tables = Query(m_db,
                                  "SELECT name FROM pragma_table_list "
                                  "WHERE schema = 'main' AND type IN ('table', 'virtual') "
                                  "AND name NOT IN ('sqlite_schema', 'sqlite_master')",
                                  &result);
        if (!result.Ok())
            return result;
        // The values are the file's own: constraints that the schema states
        // converted now hold again once every value is converted, which
        // integrity_check verifies at the end.
        result = Run(m_db, "PRAGMA ignore_check_constraints = ON");
        for (size_t t = 0; result.Ok() && t < tables.size(); ++t)
            result = ConvertTable(tables[t][0]);
        const SqlResult restored = Run(m_db, "PRAGMA ignore_check_constraints = OFF");
        return result.Ok() ? restored : result;
    }

    // The triggers back in their places of the schema, converted.
    SqlResult RestoreTriggers() {
        SqlResult result = Run(m_db, "PRAGMA writable_schema = ON");
        const std::string insert =
            std::string("INSERT INTO sqlite_master (rowid, type, name, tbl_name, rootpage, sql) "
                        "VALUES (CAST(?1 AS INTEGER), 'trigger', ") +
            kConvertFunction + "(?2), " + kConvertFunction + "(?3), 0, " + kConvertFunction +
            "(?4))";
        for (size_t i = 0; result.Ok() && i < m_triggers.size(); ++i)
            Query(m_db, insert, m_triggers[i], &result);
        return EndSchemaEdit(result);
    }

    SqlResult CheckIntegrity() {
        SqlResult result;
        const Rows rows = Query(m_db, "PRAGMA integrity_check", &result);
        if (!result.Ok() || (rows.size() == 1 && rows[0][0] == "ok"))
            return result;
        return SqlResult(SQLITE_CORRUPT,
                         rows.empty() ? CString("integrity_check") : ToCString(rows[0][0]));
    }

    SqlResult CheckForeignKeys() {
        SqlResult result;
        const long long nBroken = CountBrokenKeys(&result);
        if (result.Ok() && nBroken > m_nBrokenKeys)
            return SqlResult(SQLITE_CONSTRAINT_FOREIGNKEY, "FOREIGN KEY constraint failed");
        return result;
    }

    const std::optional<StrayByte>& StrayFound() const { return m_stray; }

private:
    SqlResult ConvertTable(const std::string& table) {
        SqlResult result;
        if (std::find(m_generatedTables.begin(), m_generatedTables.end(),
                      Rows::value_type{table}) != m_generatedTables.end())
            result = RecomputeGeneratedColumns(table);
        // Hidden 0 is an ordinary column, 1 a virtual table's hidden one;
        // 2 and 3 are generated ones.
        const Rows columns =
            Query(m_db, "SELECT name FROM pragma_table_xinfo(?1) WHERE hidden NOT IN (1, 2, 3)",
                  {table}, &result);
        for (size_t c = 0; result.Ok() && c < columns.size(); ++c) {
            const std::string column = Ident(columns[c][0]);
            const std::string converted = std::string(kConvertFunction) + "(" + column + ")";
            const std::string where = " WHERE " + std::string(kStrayFunction) + "(" + column + ")";
            SqlResult stray;
            const Rows found = Query(
                m_db, "SELECT " + column + " FROM " + Ident(table) + where + " LIMIT 1", &stray);
            if (stray.Ok() && !found.empty())
                return StrayValue(table, columns[c][0], found[0][0],
                                  "SELECT rowid FROM " + Ident(table) + where + " LIMIT 1");
            result = Run(m_db, "UPDATE " + Ident(table) + " SET " + column + " = " + converted +
                                   " WHERE " + column + " IS NOT " + converted);
        }
        return result;
    }

    // A stored generated column of a table whose definition changed keeps
    // the value of its old expression, and an UPDATE of a column brings up
    // to date only what uses that column. Before any value changes
    // (the indexes were just built again), each row is written again with
    // its key set to itself: SQLite then computes every generated column
    // anew and writes every index entry again, and no other value changes.
    SqlResult RecomputeGeneratedColumns(const std::string& table) {
        SqlResult result;
        const Rows keys = Query(m_db,
                                "SELECT name FROM pragma_table_xinfo(?1) WHERE pk > 0 AND "
                                "(SELECT wr FROM pragma_table_list(?1) WHERE schema = 'main')",
                                {table}, &result);
        std::string assignments;
        for (const Rows::value_type& key : keys)
            assignments +=
                (assignments.empty() ? "" : ", ") + Ident(key[0]) + " = " + Ident(key[0]);
        if (assignments.empty())
            assignments = "rowid = rowid";
        return result.Ok() ? Run(m_db, "UPDATE " + Ident(table) + " SET " + assignments) : result;
    }

    // The failure of a value holding a byte that is no character:
    // the row found by rowidSql, when the table has rowids.
    SqlResult StrayValue(const std::string& table, const std::string& column,
                         const std::string& value, const std::string& rowidSql) {
        std::string converted;
        unsigned char stray = 0;
        m_convert(value.data(), static_cast<int>(value.size()), converted, &stray);
        SqlResult result;
        const Rows rowid = Query(m_db, rowidSql, &result);
        const long long nRowid = result.Ok() && !rowid.empty() ? std::stoll(rowid[0][0]) : 0;
        return Stray(ToCString(table), ToCString(column), nRowid, stray);
    }

    SqlResult Stray(const CString& strObject, const CString& strField, long long nRowid,
                    unsigned char byte) {
        m_stray = StrayByte{strObject, strField, nRowid, byte};
        return SqlResult(SQLITE_MISMATCH, kStrayError);
    }

    long long CountBrokenKeys(SqlResult* pResult) {
        const Rows rows = Query(m_db, "SELECT count(*) FROM pragma_foreign_key_check", pResult);
        return pResult->Ok() && !rows.empty() ? std::stoll(rows[0][0]) : 0;
    }

    // Changes the rows of sqlite_master by sql.
    SqlResult EditSchema(const std::string& sql) {
        SqlResult result = Run(m_db, "PRAGMA writable_schema = ON");
        if (result.Ok())
            result = Run(m_db, sql);
        return EndSchemaEdit(result);
    }

    // Ends a change of sqlite_master that came to result so far: the
    // schema's version goes up, so that SQLite reads the schema again, and
    // a definition it cannot read fails here.
    SqlResult EndSchemaEdit(SqlResult result) {
        if (result.Ok())
            result = Run(m_db, "PRAGMA schema_version = " + std::to_string(++m_nSchemaVersion));
        const SqlResult off = Run(m_db, "PRAGMA writable_schema = OFF");
        if (result.Ok())
            result = off;
        if (result.Ok())
            Query(m_db, "SELECT count(*) FROM sqlite_master", &result);
        return result;
    }

    sqlite3* m_db;
    TextConversion m_convert;
    TextEncoding m_from;
    long long m_nSchemaVersion = 0;
    long long m_nBrokenKeys = 0;
    Rows m_triggers;        // rowid, name, tbl_name, sql
    Rows m_changedIndexes;  // converted name
    Rows m_generatedTables; // converted name: with generated columns, definition changed
    std::optional<StrayByte> m_stray;
};

// Registers the conversion's SQL functions on the connection.
SqlResult AddFunctions(sqlite3* db, TextConversion convert) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    void* pConvert = reinterpret_cast<void*>(convert);
    int rc = sqlite3_create_function_v2(db, kConvertFunction, 1, flags, pConvert, ConvertValue,
                                        nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, kStrayFunction, 1, flags, pConvert, StrayValue, nullptr,
                                        nullptr, nullptr);
    return SqlResult::Of(db, rc);
}

// Converts every name and text of the database file at strPath from the
// encoding from by convert.
EncodingConversion ConvertDatabase(const CString& strPath, TextConversion convert,
                                   TextEncoding from) {
    EncodingConversion conversion;
    SqlResult& result = conversion.result;
    SqliteDb db(OpenDatabase(strPath, TextEncoding::kUtf8, &result));
    if (!result.Ok())
        return conversion;
    // Foreign keys are off: a key's text changes in the parent and in the
    // child alike, one after the other.
    result = Run(db.get(), "PRAGMA foreign_keys = OFF");
    if (result.Ok())
        result = AddFunctions(db.get(), convert);
    if (!result.Ok())
        return conversion;

    CSqliteTransaction transaction(db.get());
    if (!transaction.IsOpen()) {
        result = transaction.GetResult();
        return conversion;
    }
    CConversion steps(db.get(), convert, from);
    result = steps.ReadSchema();
    if (result.Ok())
        result = steps.ConvertSchema();
    if (result.Ok())
        result = steps.RebuildChangedIndexes();
    if (result.Ok())
        result = steps.ConvertValues();
    if (result.Ok())
        result = steps.RestoreTriggers();
    if (result.Ok())
        result = steps.CheckIntegrity();
    if (result.Ok())
        result = steps.CheckForeignKeys();
    if (result.Ok() && !transaction.Commit())
        result = transaction.GetResult();
    if (!result.Ok()) {
        transaction.Rollback();
        conversion.bFileAsItWas = transaction.LeftFileAsItWas();
    }
    conversion.stray = steps.StrayFound();
    return conversion;
}

} // namespace

bool Cp932ToUtf8(const char* pch, int nLength, std::string& out, unsigned char* pStray) {
    out.clear();
    const CString text = DecodeText(pch, nLength, TextEncoding::kCp932);
    if (HasStray(text, pStray))
        return false;
    const char* p = text.GetString();
    for (int nLeft = text.GetLength(); nLeft > 0;) {
        int nCharLength = 1;
        const char32_t cp = ReadUtf8Char(p, nLeft, &nCharLength);
        if (cp != kOtherCodeMark && cp != kSecondOtherCodeMark)
            out.append(p, static_cast<size_t>(nCharLength));
        p += nCharLength;
        nLeft -= nCharLength;
    }
    return true;
}

bool Utf8ToCp932Marked(const char* pch, int nLength, std::string& out, unsigned char* pStray) {
    out.clear();
    const CString text = DecodeText(pch, nLength, TextEncoding::kUtf8);
    if (HasStray(text, pStray))
        return false;
    const char* const pEnd = text.GetString() + text.GetLength();
    const char* p = text.GetString();
    std::string part;
    int nBad = 0;
    while (!EncodeText(p, static_cast<int>(pEnd - p), TextEncoding::kCp932, part, &nBad)) {
        out += part;
        out += '?';
        int nCharLength = 1;
        ReadUtf8Char(p + nBad, static_cast<int>(pEnd - p) - nBad, &nCharLength);
        p += nBad + nCharLength;
    }
    out += part;
    return true;
}

EncodingConversion ConvertDatabaseToUtf8(const CString& strPath) {
    return ConvertDatabase(strPath, Cp932ToUtf8, TextEncoding::kCp932);
}

EncodingConversion ConvertDatabaseToCp932(const CString& strPath) {
    return ConvertDatabase(strPath, Utf8ToCp932Marked, TextEncoding::kUtf8);
}
