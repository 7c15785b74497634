#include "ImportFuzzTargets.h"

#include "FuzzInput.h"

#include "db/textimport.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const int kColumns = 4;

// The database that every input is imported into: one table, made once.
const std::string& Database() {
    static const std::string strPath = [] {
        const std::string& strDb = FuzzInputPath(".db");
        sqlite3* db = nullptr;
        sqlite3_open(strDb.c_str(), &db);
        sqlite3_exec(db,
                     "DROP TABLE IF EXISTS t;"
                     "CREATE TABLE t(No int UNIQUE, price real, note text, data blob)",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return strDb;
    }();
    return strPath;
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

// Reads every record of the file and checks where its fields and lines
// lie; gives the number of records, each of which may be a row.
long CheckRecords(const std::string& strFile, long nFileLines) {
    std::FILE* f = std::fopen(strFile.c_str(), "rb");
    if (f == nullptr)
        std::abort();
    // The import reads a file after its byte-order mark.
    char bom[3];
    if (std::fread(bom, 1, 3, f) != 3 || std::memcmp(bom, "\xEF\xBB\xBF", 3) != 0)
        std::rewind(f);
    CTextRecordReader reader(f);
    TextRecord record;
    long nRowRecords = 0;
    int nLastLine = 0;
    while (reader.Read(record)) {
        if (record.fields.empty() || record.nFirstLine != nLastLine + 1 ||
            record.nLastLine < record.nFirstLine || record.nLastLine > nFileLines)
            std::abort(); // a record out of the file's lines
        nLastLine = record.nLastLine;
        int nNext = 0;
        for (const TextField& field : record.fields) {
            // Each field after the one before, followed by its zero byte.
            const auto nEnd = static_cast<std::size_t>(field.nStart) + field.nLength;
            if (field.nStart != nNext || field.nLength < 0 || nEnd >= record.strBytes.size() ||
                record.strBytes[nEnd] != '\0')
                std::abort();
            nNext = static_cast<int>(nEnd) + 1;
        }
        ++nRowRecords;
    }
    std::fclose(f);
    return nRowRecords;
}

} // namespace

int FuzzTextImport(const std::uint8_t* pData, std::size_t nSize) {
    const std::string& strDb = Database();
    const std::string& strFile = FuzzInputPath(".txt");
    if (!WriteFuzzInput(strFile, pData, nSize))
        return 0;
    const long nFileLines = static_cast<long>(std::count(pData, pData + nSize, '\n')) + 1;
    const long nRowRecords = CheckRecords(strFile, nFileLines);

    const long nBefore = RowCount(strDb);
    TextImportReport report;
    CString strError;
    const TextImportResult result =
        ImportTextFile(strDb.c_str(), "t", kColumns, strFile.c_str(), report, strError);
    const long nAfter = RowCount(strDb);
    if (result == TextImportResult::Done) {
        if (nAfter != report.nRowsWritten || report.nRowsWritten < 1 ||
            report.nRowsWritten > nRowRecords)
            std::abort(); // rows that no record of the file gave
    } else if (nAfter != nBefore) {
        std::abort(); // an import that did not finish changed the table
    }
    if (report.nLinesSkipped > nFileLines)
        std::abort();
    return 0;
}
