#include "ImportFuzzTargets.h"

#include "FuzzInput.h"

#include "db/textimport.h"
#include "db/textlinereader.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The lines of the file that the import takes: up to the first empty line,
// each split into one value per column.
long AcceptedLines(const std::string& strPath) {
    std::FILE* fp = std::fopen(strPath.c_str(), "rb");
    if (fp == nullptr)
        return 0;
    CTextLineReader reader(fp);
    std::string line;
    std::vector<TextSpan> values;
    long nLines = 0;
    while (reader.ReadLine(line)) {
        line.resize(std::strlen(line.c_str()));
        if (line.empty())
            break;
        const int nLength = static_cast<int>(line.size());
        if (!IsImportLine(line.c_str(), nLength) ||
            !SplitImportLine(line.c_str(), nLength, kColumns, values))
            continue;
        for (const TextSpan& v : values) {
            if (v.nStart < 0 || v.nLength < 0 || v.nStart + v.nLength > nLength)
                std::abort(); // a value outside its line
        }
        ++nLines;
    }
    std::fclose(fp);
    return nLines;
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
    const std::string& strDb = Database();
    const std::string& strFile = FuzzInputPath(".txt");
    if (!WriteFuzzInput(strFile, pData, nSize))
        return 0;
    CString strError;
    const TextImportResult result =
        ImportTextFile(strDb.c_str(), "t", kColumns, kColumnTypes, strFile.c_str(), strError);
    if (result != TextImportResult::Done)
        return 0;
    const long nRows = RowCount(strDb);
    if (nRows < 0 || nRows > AcceptedLines(strFile))
        std::abort(); // rows that no line of the file gave
    return 0;
}
