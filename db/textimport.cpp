#include "db/textimport.h"

#include "db/sqliteconnection.h"
#include "db/sqlitetransaction.h"
#include "db/sqlvalue.h"
#include "platform/text/TextEncoding.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <string>
#include <vector>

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

const char kUtf8Bom[] = "\xEF\xBB\xBF";

// The encoding of a text file, read from its start: UTF-8 when it begins
// with a byte-order mark or its bytes are well-formed UTF-8, else CP932; a
// file of ASCII alone is read as the database's own. Leaves the file at
// its first byte after the mark.
TextEncoding DetectFileEncoding(std::FILE* f, TextEncoding dbEnc) {
    char bom[3];
    if (std::fread(bom, 1, 3, f) == 3 && std::memcmp(bom, kUtf8Bom, 3) == 0)
        return TextEncoding::kUtf8;
    std::rewind(f);
    // Classified a line at a time: a line feed is never part of a longer
    // sequence in either encoding.
    std::vector<char> block(1 << 16);
    std::string pending;
    bool bBeyondAscii = false;
    bool bUtf8 = true;
    size_t n;
    while (bUtf8 && (n = std::fread(block.data(), 1, block.size(), f)) > 0) {
        pending.append(block.data(), n);
        const size_t nLf = pending.rfind('\n');
        if (nLf == std::string::npos)
            continue;
        const TextBytes kind = ClassifyText(pending.data(), static_cast<int>(nLf + 1));
        bUtf8 = kind == TextBytes::kAscii || kind == TextBytes::kUtf8;
        bBeyondAscii = bBeyondAscii || kind != TextBytes::kAscii;
        pending.erase(0, nLf + 1);
    }
    if (bUtf8) {
        const TextBytes kind = ClassifyText(pending.data(), static_cast<int>(pending.size()));
        bUtf8 = kind == TextBytes::kAscii || kind == TextBytes::kUtf8;
        bBeyondAscii = bBeyondAscii || kind != TextBytes::kAscii;
    }
    std::rewind(f);
    if (!bUtf8)
        return TextEncoding::kCp932;
    return bBeyondAscii ? TextEncoding::kUtf8 : dbEnc;
}

// The encodings a text field is read in and written in.
struct FieldEncodings {
    TextEncoding file;
    TextEncoding db;
};

enum class BindOutcome {
    Bound,      // every value bound
    Refused,    // more fields than columns, or no number where one is needed
    Unwritable, // a character that the database's encoding cannot hold
};

// Number of line feeds in the first n bytes at p.
int LineFeeds(const char* p, size_t n) {
    int nCount = 0;
    for (const char* pEnd = p + n; (p = static_cast<const char*>(std::memchr(p, '\n', pEnd - p)));
         ++p)
        ++nCount;
    return nCount;
}

// Binds a text field in the database's encoding. When the file's encoding
// is another, the text is converted into `converted`, which the binding
// copies. False, with the line and the character in the report, when the
// database's encoding cannot hold a character.
bool BindTextField(sqlite3_stmt* stmt, int nIndex, const TextRecord& record, size_t i,
                   const FieldEncodings& enc, std::string& converted, TextImportReport& report) {
    const char* p = record.Field(i);
    const int nLength = record.fields[i].nLength;
    if (enc.file == enc.db) {
        // The text unchanged. The record outlives the step.
        sqlite3_bind_text(stmt, nIndex, p, nLength, SQLITE_STATIC);
        return true;
    }
    const CString strText = DecodeText(p, nLength, enc.file);
    int nBad = 0;
    if (!EncodeText(strText.GetString(), strText.GetLength(), enc.db, converted, &nBad)) {
        const size_t nStart = static_cast<size_t>(record.fields[i].nStart);
        report.nUnwritableLine = record.nFirstLine + LineFeeds(record.strBytes.data(), nStart) +
                                 LineFeeds(strText.GetString(), static_cast<size_t>(nBad));
        report.strUnwritable = UnwritableChar(strText, enc.db);
        return false;
    }
    sqlite3_bind_text(stmt, nIndex, converted.data(), static_cast<int>(converted.size()),
                      SQLITE_TRANSIENT);
    return true;
}

// Binds the fields of a row record, each in the value form of its column.
BindOutcome BindRecord(sqlite3_stmt* stmt, const TextRecord& record, int nCols,
                       const int* pnColType, const FieldEncodings& enc, std::string& converted,
                       TextImportReport& report) {
    if (record.fields.size() > static_cast<size_t>(nCols))
        return BindOutcome::Refused;
    for (int i = 0; i < nCols; ++i) {
        const int nIndex = i + 1;
        const size_t nField = static_cast<size_t>(i);
        if (nField >= record.fields.size()) {
            sqlite3_bind_null(stmt, nIndex);
            continue;
        }
        const TextField& field = record.fields[nField];
        const char* p = record.Field(nField);
        const int nType = pnColType[i];
        if (field.nLength == 0 && !field.bQuoted) {
            sqlite3_bind_null(stmt, nIndex);
        } else if (nType == 1 || nType == 2) {
            SqlValue value;
            if (!MakeSqlValue(CString(p, field.nLength), nType, value))
                return BindOutcome::Refused;
            BindSqlValue(stmt, nIndex, value);
        } else if (nType == 4) {
            // The bytes as they stand, kept a blob. The record outlives the step.
            sqlite3_bind_blob(stmt, nIndex, p, field.nLength, SQLITE_STATIC);
        } else if (!BindTextField(stmt, nIndex, record, nField, enc, converted, report)) {
            return BindOutcome::Unwritable;
        }
    }
    return BindOutcome::Bound;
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
    CFilePtr file(std::fopen(strFilePath.GetString(), "rb"));
    if (!file)
        return TextImportResult::FileNotOpened;
    if (nCols <= 0)
        return TextImportResult::NothingImported; // no such table: every statement would fail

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

    const FieldEncodings enc{DetectFileEncoding(file.get(), ConnectionEncoding(db.get())),
                             ConnectionEncoding(db.get())};
    CTextRecordReader reader(file.get());
    TextRecord record;
    std::string converted;
    bool bColumnNamesNext = false; // the line after an export file's first line
    while (reader.Read(record)) {
        const bool bExportHeading = IsDatabaseNameLine(record) || bColumnNamesNext;
        bColumnNamesNext = IsDatabaseNameLine(record);
        if (record.IsEmptyLine())
            continue;
        const BindOutcome outcome =
            IsRowRecord(record)
                ? BindRecord(stmt.get(), record, nCols, pnColType, enc, converted, report)
                : BindOutcome::Refused;
        if (outcome == BindOutcome::Unwritable)
            return TextImportResult::Unwritable; // the transaction rolls back
        if (outcome == BindOutcome::Refused) {
            if (!bExportHeading)
                CountSkipped(record, report);
            continue;
        }
        const int rc = sqlite3_step(stmt.get());
        const SqlResult inserted = SqlResult::Of(db.get(), rc);
        sqlite3_reset(stmt.get());
        if (rc == SQLITE_DONE)
            ++report.nRowsWritten;
        else if (IsLineFailure(db.get(), rc))
            CountSkipped(record, report);
        else
            return fail(inserted);
    }
    if (reader.Failed()) {
        strError = std::strerror(EIO);
        return TextImportResult::Failed;
    }
    stmt.reset();
    if (report.nRowsWritten == 0)
        return TextImportResult::NothingImported; // the transaction rolls back
    if (!transaction.Commit())
        return fail(transaction.GetResult());
    return TextImportResult::Done;
}
