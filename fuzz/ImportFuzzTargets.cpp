#include "ImportFuzzTargets.h"

#include "FuzzInput.h"

#include "db/textimport.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The storage classes that the import takes each column's value form from:
// integer, floating point, text.
const int kColumnTypes[] = {1, 2, 3};
const int kColumns = 3;

// The database that every input is imported into: one table, made once.
const std::string& Database() {
    static const std::string strPath = [] {
        const std::string& strDb = FuzzInputPath(".db");
        sqlite3* db = nullptr;
        sqlite3_open(strDb.c_str(), &db);
        sqlite3_exec(db, "DROP TABLE IF EXISTS t; CREATE TABLE t(No int, price real, note text)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return strDb;
    }();
    return strPath;
}

// Splits the input's first line into one to four values as the import
// does: every value lies inside the line.
void CheckSplit(const std::uint8_t* pData, std::size_t nSize) {
    // The line as a C string: it ends at a zero byte.
    const char* pch = reinterpret_cast<const char*>(pData);
    const std::string first(pch, std::find(pch, pch + nSize, '\n'));
    const std::string line(first.c_str());
    const int nLength = static_cast<int>(line.size());
    if (!IsImportLine(line.c_str(), nLength))
        return;
    std::vector<TextSpan> values;
    for (int nCols = 1; nCols <= 4; ++nCols) {
        if (!SplitImportLine(line.c_str(), nLength, nCols, values))
            continue;
        if (values.size() != static_cast<std::size_t>(nCols))
            std::abort();
        for (const TextSpan& v : values) {
            if (v.nStart < 0 || v.nLength < 0 || v.nStart + v.nLength > nLength)
                std::abort(); // a value outside its line
        }
    }
}

long RowCount(const std::string& strDb) {
    sqlite3* db = nullptr;
    sqlite3_open(strDb.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    long nRows = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        nRows = static_cast<long>(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return nRows;
}

} // namespace

int FuzzTextImport(const std::uint8_t* pData, std::size_t nSize) {
    CheckSplit(pData, nSize);
    const std::string& strDb = Database();
    const std::string& strFile = FuzzInputPath(".txt");
    if (!WriteFuzzInput(strFile, pData, nSize))
        return 0;
    CString strError;
    const TextImportResult result =
        ImportTextFile(strDb.c_str(), "t", kColumns, kColumnTypes, strFile.c_str(), strError);
    if (result != TextImportResult::Done)
        return 0;
    // No more rows than the file has lines.
    const long nLines = static_cast<long>(std::count(pData, pData + nSize, '\n')) + 1;
    const long nRows = RowCount(strDb);
    if (nRows < 0 || nRows > nLines)
        std::abort(); // rows that no line of the file gave
    return 0;
}
