#include "db/accesstable.h"

#include "db/sqliteaccess.h"
#include "db/sqlvalue.h"

#include <algorithm>

namespace {

CString CreateTable(CSqliteAccess& sqlite, const CString& strTable, const CString& strColumns) {
    return sqlite.ExecSql("CREATE TABLE " + QuoteIdent(strTable) + " (" + strColumns + ")");
}

} // namespace

const char* AccessColumnType(int nDaoType) {
    // DAO's type codes.
    enum {
        kBoolean = 1,
        kByte = 2,
        kInteger = 3,
        kLong = 4,
        kCurrency = 5,
        kSingle = 6,
        kDouble = 7,
        kDate = 8,
        kText = 10,
        kMemo = 12,
        kGuid = 15,
        kBigInt = 16,
        kDecimal = 20,
    };
    switch (nDaoType) {
    case kByte:
    case kInteger:
    case kLong:
    case kBigInt:
        return "INTEGER";
    case kSingle:
    case kDouble:
        return "REAL";
    case kCurrency:
    case kDecimal:
        return "NUMERIC";
    case kBoolean:
    case kDate:
    case kText:
    case kMemo:
    case kGuid:
        return "TEXT";
    default:
        return "BLOB";
    }
}

CString FieldColumns(const std::vector<AccessField>& fields) {
    CString strColumns;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k)
            strColumns += ", ";
        strColumns += QuoteIdent(fields[k].strName);
        strColumns += " ";
        strColumns += AccessColumnType(IntValueOfText(fields[k].strType));
    }
    return strColumns;
}

CString NumberedColumns(int nFields) {
    CString strColumns;
    for (int k = 0; k < nFields; ++k)
        strColumns.AppendFormat("%sF%d", k ? ", " : "", k);
    return strColumns;
}

AccessTableMade MakeAccessTable(CSqliteAccess& sqlite, const CString& strTable, int nDefinition,
                                const std::vector<AccessField>& fields,
                                std::vector<CString>& made) {
    // An old table of that name goes, unless this conversion made it; the
    // drop's result only shows in the create that follows.
    if (std::find(made.begin(), made.end(), strTable) == made.end() &&
        sqlite.TableExists(strTable) == 1)
        sqlite.ExecSql("DROP TABLE " + QuoteIdent(strTable));

    AccessTableMade result;
    result.strName = strTable;
    result.nForm = 1;
    if (!CreateTable(sqlite, strTable, FieldColumns(fields)).IsEmpty()) {
        const CString strNumbered = NumberedColumns(static_cast<int>(fields.size()));
        result.nForm = 2;
        if (!CreateTable(sqlite, strTable, strNumbered).IsEmpty()) {
            // A numbered name that is taken gets a suffix; when no table
            // of that name is in the way, SQLite itself failed.
            result.nForm = 3;
            result.strName.Format("Table%d", nDefinition);
            const CString strStem = result.strName;
            for (int n = 1;; ++n) {
                const CString strError = CreateTable(sqlite, result.strName, strNumbered);
                if (strError.IsEmpty())
                    break;
                if (sqlite.TableExists(result.strName) != 1) {
                    result.nForm = 0;
                    result.strError = strError;
                    return result;
                }
                result.strName.Format("%s_%d", strStem.GetString(), n);
            }
        }
    }
    made.push_back(result.strName);
    return result;
}
