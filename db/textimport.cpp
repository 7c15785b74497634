#include "db/textimport.h"

#include "db/sqliteconnection.h"
#include "db/sqlitetransaction.h"
#include "db/sqlvalue.h"
#include "platform/text/CodePage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace {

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

// Binds the fields of a row record, each in the value form of its column;
// false when the record has more fields than the table has columns or a
// value is no number where its column needs the number form.
bool BindRecord(sqlite3_stmt* stmt, const TextRecord& record, int nCols, const int* pnColType) {
    if (record.fields.size() > static_cast<size_t>(nCols))
        return false;
    for (int i = 0; i < nCols; ++i) {
        const int nIndex = i + 1;
        if (static_cast<size_t>(i) >= record.fields.size()) {
            sqlite3_bind_null(stmt, nIndex);
            continue;
        }
        const TextField& field = record.fields[static_cast<size_t>(i)];
        const char* p = record.Field(static_cast<size_t>(i));
        const int nType = pnColType[i];
        if (field.nLength == 0 && !field.bQuoted) {
            sqlite3_bind_null(stmt, nIndex);
        } else if (nType == 1 || nType == 2) {
            SqlValue value;
            if (!MakeSqlValue(CString(p, field.nLength), nType, value))
                return false;
            BindSqlValue(stmt, nIndex, value);
        } else if (nType == 4) {
            // The bytes as they stand, kept a blob. The record outlives the step.
            sqlite3_bind_blob(stmt, nIndex, p, field.nLength, SQLITE_STATIC);
        } else {
            // The text form: the text unchanged.
            sqlite3_bind_text(stmt, nIndex, p, field.nLength, SQLITE_STATIC);
        }
    }
    return true;
}

// True for the first line of an export file.
bool IsDatabaseNameLine(const TextRecord& record) {
    static const char kPrefix[] = "Database Name=";
    return record.nFirstLine == 1 && record.strBytes.compare(0, sizeof kPrefix - 1, kPrefix) == 0;
}

void CountSkipped(const TextRecord& record, TextImportReport& report) {
    report.nLinesSkipped += record.nLastLine - record.nFirstLine + 1;
    if (report.skipped.size() < TextImportReport::kListedSkips)
        report.skipped.emplace_back(record.nFirstLine, record.nLastLine);
}

} // namespace

bool TextRecord::IsEmptyLine() const {
    return fields.size() == 1 && fields[0].nLength == 0 && !fields[0].bQuoted;
}

CTextRecordReader::CTextRecordReader(std::FILE* f) : m_lines(f), m_nLine(0) {}

bool CTextRecordReader::NextLine() {
    if (!m_lines.ReadLine(m_line))
        return false;
    // The line as a C string: it ends at a zero byte.
    m_line.resize(std::strlen(m_line.c_str()));
    ++m_nLine;
    return true;
}

bool CTextRecordReader::Read(TextRecord& record) {
    record.strBytes.clear();
    record.fields.clear();
    record.bUnterminated = false;
    if (!NextLine())
        return false;
    record.nFirstLine = m_nLine;
    std::string& out = record.strBytes;
    size_t pos = 0;
    for (;;) {
        const size_t nStart = out.size();
        const bool bQuoted = pos < m_line.size() && m_line[pos] == '"';
        if (bQuoted) {
            ++pos;
            for (;;) {
                const size_t nQuote = m_line.find('"', pos);
                if (nQuote == std::string::npos) {
                    // The field goes on in the next line, with the line end.
                    out.append(m_line, pos, std::string::npos);
                    const char* pszEnd = m_lines.LineEnd();
                    if (!*pszEnd || !NextLine()) {
                        record.bUnterminated = true;
                        pos = m_line.size();
                        break;
                    }
                    out += pszEnd;
                    pos = 0;
                    continue;
                }
                out.append(m_line, pos, nQuote - pos);
                pos = nQuote + 1;
                if (pos < m_line.size() && m_line[pos] == '"') {
                    out += '"';
                    ++pos;
                    continue;
                }
                break;
            }
        }
        // An unquoted field, or what follows a closing quotation mark, runs
        // to the next comma as it stands.
        size_t nComma = m_line.find(',', pos);
        if (nComma == std::string::npos)
            nComma = m_line.size();
        out.append(m_line, pos, nComma - pos);
        record.fields.push_back(
            TextField{static_cast<int>(nStart), static_cast<int>(out.size() - nStart), bQuoted});
        out += '\0';
        if (nComma == m_line.size())
            break;
        pos = nComma + 1;
    }
    record.nLastLine = m_nLine;
    return true;
}

bool IsRowRecord(const TextRecord& record) {
    return !record.fields.empty() && !record.bUnterminated && IntValueOfText(record.Field(0)) > 0;
}

TextImportResult ImportTextFile(const CString& strDbPath, const CString& strTable, int nCols,
                                const int* pnColType, const CString& strFilePath,
                                TextImportReport& report, CString& strError) {
    report = TextImportReport();
    strError.Empty();
    CFilePtr file(std::fopen(Cp932ToUtf8(strFilePath).c_str(), "rb"));
    if (!file)
        return TextImportResult::FileNotOpened;
    if (nCols <= 0)
        return TextImportResult::NothingImported; // no such table: every statement would fail

    SqliteDb db(OpenDatabase(strDbPath));
    if (!db) {
        strError = sqlite3_errstr(SQLITE_NOMEM);
        return TextImportResult::Failed;
    }
    CSqliteTransaction transaction(db.get());
    if (!transaction.IsOpen()) {
        strError = transaction.GetError();
        return TextImportResult::Failed;
    }

    const CString strName = QuoteIdent(strTable);
    strError = SqliteExec(db.get(), "delete from " + strName + ";");
    if (!strError.IsEmpty())
        return TextImportResult::Failed;

    CString strInsert = "insert into " + strName + " values (";
    for (int i = 0; i < nCols; ++i)
        strInsert += i ? ",?" : "?";
    strInsert += ");";
    // A statement that cannot be prepared (more columns than the program
    // reads, generated columns) could store no line at all: the import
    // fails and the old rows stay.
    SqliteStmt stmt = SqlitePrepare(db.get(), strInsert, &strError);
    if (!stmt)
        return TextImportResult::Failed;

    CTextRecordReader reader(file.get());
    TextRecord record;
    bool bColumnNamesNext = false; // the line after an export file's first line
    while (reader.Read(record)) {
        const bool bExportHeading = IsDatabaseNameLine(record) || bColumnNamesNext;
        bColumnNamesNext = IsDatabaseNameLine(record);
        if (record.IsEmptyLine())
            continue;
        if (!IsRowRecord(record) || !BindRecord(stmt.get(), record, nCols, pnColType)) {
            if (!bExportHeading)
                CountSkipped(record, report);
            continue;
        }
        const int rc = sqlite3_step(stmt.get());
        sqlite3_reset(stmt.get());
        if (rc == SQLITE_DONE) {
            ++report.nRowsWritten;
        } else if (IsLineFailure(db.get(), rc)) {
            CountSkipped(record, report);
        } else {
            strError = sqlite3_errmsg(db.get());
            return TextImportResult::Failed;
        }
    }
    if (reader.Failed()) {
        strError = std::strerror(EIO);
        return TextImportResult::Failed;
    }
    stmt.reset();
    if (report.nRowsWritten == 0)
        return TextImportResult::NothingImported; // the transaction rolls back
    if (!transaction.Commit()) {
        strError = transaction.GetError();
        return TextImportResult::Failed;
    }
    return TextImportResult::Done;
}
