#include "db/textimport.h"

#include "db/sqliteconnection.h"
#include "db/sqlitetransaction.h"
#include "db/sqlvalue.h"
#include "db/textlinereader.h"
#include "platform/text/CodePage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace {

int FindComma(const char* pch, int nFrom, int nLength) {
    const void* p = std::memchr(pch + nFrom, ',', static_cast<size_t>(nLength - nFrom));
    return p ? static_cast<int>(static_cast<const char*>(p) - pch) : -1;
}

// A failed insert that concerns its own line only: the line adds nothing
// and the import goes on. Any other failure ends the import.
bool IsLineFailure(sqlite3* db, int rc) {
    if (sqlite3_get_autocommit(db))
        return false; // the transaction is gone
    switch (rc & 0xFF) {
    case SQLITE_ERROR:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return true;
    default:
        return false;
    }
}

// Binds the values of one line; false when a value is no number where its
// column needs the number form.
bool BindLine(sqlite3_stmt* stmt, const char* pszLine, const std::vector<TextSpan>& values,
              const int* pnColType) {
    for (size_t i = 0; i < values.size(); ++i) {
        const TextSpan& v = values[i];
        const int nIndex = static_cast<int>(i) + 1;
        const int nType = pnColType[i];
        if (nType == 1 || nType == 2) {
            SqlValue value;
            if (!MakeSqlValue(CString(pszLine + v.nStart, v.nLength), nType, value))
                return false;
            BindSqlValue(stmt, nIndex, value);
        } else {
            // The text form: the text unchanged. The line outlives the step.
            sqlite3_bind_text(stmt, nIndex, pszLine + v.nStart, v.nLength, SQLITE_STATIC);
        }
    }
    return true;
}

} // namespace

bool IsImportLine(const char* pszLine, int nLength) {
    const int nComma = FindComma(pszLine, 0, nLength);
    return nComma > 0 && IntValueOfText(pszLine) > 0;
}

bool SplitImportLine(const char* pszLine, int nLength, int nCols, std::vector<TextSpan>& values) {
    values.clear();
    int s = 0;
    const int nFirst = FindComma(pszLine, 0, nLength);
    int r = nFirst < 0 ? nLength : nFirst + 1;
    for (int i = 0; i < nCols; ++i) {
        TextSpan value{r, nLength - r};
        const int nComma = FindComma(pszLine, s, nLength);
        if (nComma > s) {
            // IntValueOfText stops at the comma that ends the field.
            if (IntValueOfText(pszLine + s) < 0)
                return false;
            value = TextSpan{s, nComma - s};
            r = nComma + 1;
            s = r;
        }
        if (i == nCols - 1)
            value = TextSpan{r, nLength - r};
        values.push_back(value);
    }
    return true;
}

TextImportResult ImportTextFile(const CString& strDbPath, const CString& strTable, int nCols,
                                const int* pnColType, const CString& strFilePath,
                                CString& strError) {
    strError.Empty();
    CFilePtr file(std::fopen(Cp932ToUtf8(strFilePath).c_str(), "rb"));
    if (!file)
        return TextImportResult::FileNotOpened;
    if (nCols <= 0)
        return TextImportResult::Done; // no such table: every statement would fail

    // A failure of the database itself is told apart from one that SQLite
    // gave the statements.
    auto fail = [&strError](const SqlResult& result) {
        strError = result.Error();
        return result.IsDatabaseFault() ? TextImportResult::NotWritten : TextImportResult::Failed;
    };
    SqlResult opened;
    SqliteDb db(OpenDatabase(strDbPath, &opened));
    if (!opened.Ok())
        return fail(opened);
    CSqliteTransaction transaction(db.get());
    if (!transaction.IsOpen())
        return fail(transaction.GetResult());

    const CString strName = QuoteIdent(strTable);
    const SqlResult deleted = SqliteRun(db.get(), "delete from " + strName + ";");
    if (!deleted.Ok())
        return fail(deleted);

    CString strInsert = "insert into " + strName + " values (";
    for (int i = 0; i < nCols; ++i)
        strInsert += i ? ",?" : "?";
    strInsert += ");";
    // A statement that cannot be prepared (more columns than the program
    // reads, generated columns) could store no line at all: the import
    // fails and the old rows stay.
    SqliteStmt stmt = SqlitePrepare(db.get(), strInsert, &strError);
    if (!stmt)
        return fail(SqlResult::Of(db.get(), sqlite3_errcode(db.get())));

    CTextLineReader reader(file.get());
    std::string line;
    std::vector<TextSpan> values;
    values.reserve(static_cast<size_t>(nCols));
    while (reader.ReadLine(line)) {
        // The line as a C string: it ends at a zero byte.
        line.resize(std::strlen(line.c_str()));
        if (line.empty())
            break;
        const int nLength = static_cast<int>(line.size());
        if (!IsImportLine(line.c_str(), nLength) ||
            !SplitImportLine(line.c_str(), nLength, nCols, values) ||
            !BindLine(stmt.get(), line.c_str(), values, pnColType))
            continue;
        const int rc = sqlite3_step(stmt.get());
        const SqlResult inserted = SqlResult::Of(db.get(), rc);
        sqlite3_reset(stmt.get());
        if (rc != SQLITE_DONE && !IsLineFailure(db.get(), rc))
            return fail(inserted);
    }
    if (reader.Failed()) {
        strError = std::strerror(EIO);
        return TextImportResult::Failed;
    }
    stmt.reset();
    if (!transaction.Commit())
        return fail(transaction.GetResult());
    return TextImportResult::Done;
}
