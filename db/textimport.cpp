#include "db/textimport.h"

#include "db/schemacheck.h"
#include "db/sqliteconnection.h"
#include "db/sqlitetransaction.h"
#include "db/sqlvalue.h"
#include "db/textvalue.h"
#include "platform/text/TextEncoding.h"

#include <algorithm>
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
// SQLite's own words for a foreign key that a change would break.
const char kForeignKeyFailed[] = "FOREIGN KEY constraint failed";

// Lines whose kind (ASCII aside) is enough to decide, and the bytes of a
// line that are looked at: as for the texts of a database.
constexpr int kEnoughLines = 256;
constexpr size_t kLineBytes = 4096;

// Adds the vote of one line's first bytes: cut after a byte that ends a
// character in both encodings (below 0x40: no CP932 trail byte, no UTF-8
// continuation) when the line was cut.
void VoteLine(const std::string& head, bool bCut, int& nUtf8, int& nCp932) {
    size_t n = head.size();
    if (bCut) {
        while (n > 0 && static_cast<unsigned char>(head[n - 1]) >= 0x40)
            --n;
    }
    switch (ClassifyText(head.data(), static_cast<int>(n))) {
    case TextBytes::kUtf8:
        ++nUtf8;
        break;
    case TextBytes::kCp932:
        ++nCp932;
        break;
    default:
        break;
    }
}

// The stand-ins of stray bytes (U+F780 to U+F7FF) in UTF-8: EF 9E 80 to
// EF 9F BF. The offset of the first in p, or n.
size_t FirstStandIn(const char* p, size_t n) {
    for (size_t i = 0; i + 2 < n; ++i) {
        const unsigned char b1 = static_cast<unsigned char>(p[i + 1]);
        if (static_cast<unsigned char>(p[i]) == 0xEF && (b1 == 0x9E || b1 == 0x9F))
            return i;
    }
    return n;
}

// The encodings a text field is read in and written in.
struct FieldEncodings {
    TextEncoding file;
    TextEncoding db;
};

enum class BindOutcome {
    Bound,      // every value bound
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

// Binds the fields of a row, each as the value its form says; the columns
// beyond the record's fields take NULL. A column in blobColumns takes a
// text field's bytes as a BLOB.
BindOutcome BindRecord(sqlite3_stmt* stmt, const TextRecord& record, int nCols,
                       const std::vector<bool>& blobColumns, const FieldEncodings& enc,
                       std::string& converted, TextImportReport& report) {
    for (int i = 0; i < nCols; ++i) {
        const int nIndex = i + 1;
        const size_t nField = static_cast<size_t>(i);
        if (nField >= record.fields.size()) {
            sqlite3_bind_null(stmt, nIndex);
            continue;
        }
        const TextField& field = record.fields[nField];
        const char* p = record.Field(nField);
        FieldValue value;
        if (field.bQuoted)
            value.kind = FieldValue::Text;
        else
            value = ReadUnquotedField(p, static_cast<size_t>(field.nLength));
        switch (value.kind) {
        case FieldValue::Null:
            sqlite3_bind_null(stmt, nIndex);
            break;
        case FieldValue::Integer:
            sqlite3_bind_int64(stmt, nIndex, value.nInt);
            break;
        case FieldValue::Real:
            sqlite3_bind_double(stmt, nIndex, value.dReal);
            break;
        case FieldValue::Blob:
            sqlite3_bind_blob64(stmt, nIndex, value.blob.data(), value.blob.size(),
                                SQLITE_TRANSIENT);
            break;
        case FieldValue::Text:
            if (nField < blobColumns.size() && blobColumns[nField]) {
                // The bytes as they stand. The record outlives the step.
                sqlite3_bind_blob(stmt, nIndex, p, field.nLength, SQLITE_STATIC);
                break;
            }
            if (!BindTextField(stmt, nIndex, record, nField, enc, converted, report))
                return BindOutcome::Unwritable;
            break;
        }
    }
    return BindOutcome::Bound;
}

// True for the first line of an export file.
bool IsDatabaseNameLine(const TextRecord& record) {
    static const char kPrefix[] = "Database Name=";
    return record.nFirstLine == 1 && record.strBytes.compare(0, sizeof kPrefix - 1, kPrefix) == 0;
}

// True when the fields of the record (in the file's encoding) are the
// names (the program's texts), compared as SQLite compares names.
bool IsLineOfNames(const TextRecord& record, TextEncoding fileEnc,
                   const std::vector<CString>& names) {
    if (record.bMoreFields || record.fields.size() != names.size())
        return false;
    for (size_t i = 0; i < names.size(); ++i) {
        const CString strField = DecodeText(record.Field(i), record.fields[i].nLength, fileEnc);
        if (strField.GetLength() != names[i].GetLength() ||
            sqlite3_strnicmp(strField.GetString(), names[i].GetString(), strField.GetLength()) != 0)
            return false;
    }
    return true;
}

// The columns of the insert's table: their names, and whether each is
// declared a BLOB.
struct TableColumns {
    std::vector<CString> names;
    std::vector<bool> blobDeclared;
};

TableColumns ColumnsOf(sqlite3* db, const CString& strTable) {
    TableColumns columns;
    SqliteStmt stmt = SqlitePrepare(db, "select * from " + QuoteIdent(strTable));
    for (int c = 0; stmt && c < sqlite3_column_count(stmt.get()); ++c) {
        columns.names.push_back(SqliteColumnName(stmt.get(), c));
        const char* pszType = sqlite3_column_decltype(stmt.get(), c);
        bool bBlob = false;
        for (const char* p = pszType; p && *p && !bBlob; ++p)
            bBlob = sqlite3_strnicmp(p, "blob", 4) == 0;
        columns.blobDeclared.push_back(bBlob);
    }
    return columns;
}

void CountSkipped(const TextRecord& record, const CString& strReason, TextImportReport& report) {
    report.nLinesSkipped += record.nLastLine - record.nFirstLine + 1;
    if (report.skipped.size() < TextImportReport::kListedSkips)
        report.skipped.push_back(SkippedRecord{record.nFirstLine, record.nLastLine, strReason});
}

// Why a record cannot be a row whatever the table; empty when it can.
CString RecordFault(const TextRecord& record, int nCols) {
    if (record.bZeroByte)
        return "NUL 文字（0x00）があります";
    if (record.bUnterminated)
        return "引用符が閉じていません";
    if (record.bMoreFields || record.fields.size() > static_cast<size_t>(nCols))
        return "テーブルの列より多くの値があります";
    return CString();
}

} // namespace

TextEncoding DetectFileEncoding(std::FILE* f, TextEncoding dbEnc) {
    char bom[3];
    if (std::fread(bom, 1, 3, f) == 3 && std::memcmp(bom, kUtf8Bom, 3) == 0)
        return TextEncoding::kUtf8;
    std::rewind(f);
    // Each line by its first bytes; a line feed is never part of a longer
    // sequence in either encoding.
    std::vector<char> block(1 << 16);
    std::string head;
    bool bCut = false;
    int nUtf8 = 0;
    int nCp932 = 0;
    size_t n;
    while (nUtf8 + nCp932 < kEnoughLines &&
           (n = std::fread(block.data(), 1, block.size(), f)) > 0) {
        for (const char *p = block.data(), *pEnd = p + n; p < pEnd;) {
            const char* pLf = static_cast<const char*>(std::memchr(p, '\n', pEnd - p));
            const char* pUpTo = pLf ? pLf : pEnd;
            const size_t nTake = std::min(static_cast<size_t>(pUpTo - p), kLineBytes - head.size());
            head.append(p, nTake);
            bCut = bCut || nTake < static_cast<size_t>(pUpTo - p);
            if (!pLf)
                break;
            VoteLine(head, bCut, nUtf8, nCp932);
            head.clear();
            bCut = false;
            p = pLf + 1;
        }
    }
    VoteLine(head, bCut, nUtf8, nCp932);
    std::rewind(f);
    if (nUtf8 + nCp932 == 0)
        return dbEnc;
    return nCp932 > nUtf8 ? TextEncoding::kCp932 : TextEncoding::kUtf8;
}

size_t FirstStrayByte(const char* p, size_t n, TextEncoding enc) {
    const TextBytes kind = ClassifyText(p, static_cast<int>(n));
    if (kind == TextBytes::kAscii)
        return n;
    if (enc == TextEncoding::kUtf8) {
        if (kind == TextBytes::kUtf8)
            return n;
        for (size_t i = 0; i < n;) {
            int nChar = 1;
            ReadUtf8Char(p + i, static_cast<int>(n - i), &nChar);
            const unsigned char b = static_cast<unsigned char>(p[i]);
            if (nChar == 1 && b >= 0x80)
                return i;
            i += static_cast<size_t>(nChar);
        }
        return n;
    }
    if (kind == TextBytes::kCp932)
        return n;
    // Where the CP932 reading puts its first stand-in; the bytes before it
    // are characters, so the byte is the one after them.
    const CString strText = DecodeText(p, static_cast<int>(n), enc);
    const size_t nStandIn =
        FirstStandIn(strText.GetString(), static_cast<size_t>(strText.GetLength()));
    if (nStandIn == static_cast<size_t>(strText.GetLength()))
        return n;
    std::string before;
    EncodeText(strText.GetString(), static_cast<int>(nStandIn), enc, before);
    return before.size();
}

bool TextRecord::IsEmptyLine() const {
    return fields.size() == 1 && fields[0].nLength == 0 && !fields[0].bQuoted;
}

CTextRecordReader::CTextRecordReader(std::FILE* f, size_t nMaxFields)
    : m_lines(f), m_nLine(0), m_nMaxFields(nMaxFields) {}

bool CTextRecordReader::NextLine(TextRecord& record) {
    if (!m_lines.ReadLine(m_line))
        return false;
    ++m_nLine;
    if (std::memchr(m_line.data(), '\0', m_line.size()))
        record.bZeroByte = true;
    return true;
}

bool CTextRecordReader::Read(TextRecord& record) {
    record.strBytes.clear();
    record.fields.clear();
    record.bUnterminated = false;
    record.bZeroByte = false;
    record.bMoreFields = false;
    if (!NextLine(record))
        return false;
    record.nFirstLine = m_nLine;
    std::string& out = record.strBytes;
    // Fields beyond the limit are read, for where the record ends, into a
    // scratch string that does not grow with them.
    std::string scratch;
    size_t pos = 0;
    for (;;) {
        const bool bKeep = record.fields.size() < m_nMaxFields;
        record.bMoreFields = !bKeep;
        std::string& into = bKeep ? out : scratch;
        scratch.clear();
        const size_t nStart = into.size();
        const bool bQuoted = pos < m_line.size() && m_line[pos] == '"';
        if (bQuoted) {
            ++pos;
            for (;;) {
                const size_t nQuote = m_line.find('"', pos);
                if (nQuote == std::string::npos) {
                    // The field goes on in the next line, with the line end.
                    into.append(m_line, pos, std::string::npos);
                    const char* pszEnd = m_lines.LineEnd();
                    if (!*pszEnd || !NextLine(record)) {
                        record.bUnterminated = true;
                        pos = m_line.size();
                        break;
                    }
                    into += pszEnd;
                    pos = 0;
                    continue;
                }
                into.append(m_line, pos, nQuote - pos);
                pos = nQuote + 1;
                if (pos < m_line.size() && m_line[pos] == '"') {
                    into += '"';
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
        if (bKeep) {
            out.append(m_line, pos, nComma - pos);
            record.fields.push_back(TextField{static_cast<int>(nStart),
                                              static_cast<int>(out.size() - nStart), bQuoted});
            out += '\0';
        }
        if (nComma == m_line.size())
            break;
        pos = nComma + 1;
    }
    record.nLastLine = m_nLine;
    return true;
}

TextImportResult ImportTextFile(const CString& strDbPath, const CString& strTable, int nCols,
                                const CString& strFilePath, TextImportReport& report,
                                CString& strError) {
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
    // The table's rows are replaced as a whole: the foreign keys are
    // checked on the result, not on each delete (which would cascade into
    // the tables that refer to this one) and insert. Off before the
    // transaction begins: inside one the pragma is ignored.
    SqliteExec(db.get(), "PRAGMA foreign_keys = OFF");
    CSqliteTransaction transaction(db.get());
    if (!transaction.IsOpen())
        return fail(transaction.GetResult());
    const CForeignKeyCheck foreignKeys(db.get(), strTable);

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
    report.fileEncoding = enc.file;
    const TableColumns columns = ColumnsOf(db.get(), strTable);
    // Other tools write a BLOB as its bytes (the sqlite3 shell's CSV): in a
    // column declared a BLOB, a text of their files is taken as one. An
    // export file says what each value is.
    const std::vector<bool> noBlobColumns;
    // One field more than the columns tells a record of too many.
    CTextRecordReader reader(file.get(), static_cast<size_t>(nCols) + 1);
    TextRecord record;
    std::string converted;
    bool bExportFile = false;
    bool bNamesPossible = true; // the next record may be the line of column names
    while (reader.Read(record)) {
        if (IsDatabaseNameLine(record)) {
            bExportFile = true;
            continue; // and the names come next
        }
        // An export of a table of one column writes its NULL as an empty
        // line; elsewhere an empty line holds nothing.
        if (record.IsEmptyLine() && !(bExportFile && nCols == 1))
            continue;
        const bool bNamesHere = bNamesPossible;
        bNamesPossible = false;
        if (bNamesHere && bExportFile)
            continue; // the export's line of column names
        const CString strFault = RecordFault(record, nCols);
        if (!strFault.IsEmpty()) {
            CountSkipped(record, strFault, report);
            continue;
        }
        const size_t nStray =
            FirstStrayByte(record.strBytes.data(), record.strBytes.size(), enc.file);
        if (nStray < record.strBytes.size()) {
            report.nUnreadableLine = record.nFirstLine + LineFeeds(record.strBytes.data(), nStray);
            report.unreadableByte = static_cast<unsigned char>(record.strBytes[nStray]);
            return TextImportResult::Unreadable; // the transaction rolls back
        }
        if (bNamesHere && IsLineOfNames(record, enc.file, columns.names))
            continue;
        if (BindRecord(stmt.get(), record, nCols,
                       bExportFile ? noBlobColumns : columns.blobDeclared, enc, converted,
                       report) == BindOutcome::Unwritable)
            return TextImportResult::Unwritable; // the transaction rolls back
        const int rc = sqlite3_step(stmt.get());
        const SqlResult inserted = SqlResult::Of(db.get(), rc);
        const CString strRefusal = rc == SQLITE_DONE ? CString() : SqliteErrorText(db.get());
        sqlite3_reset(stmt.get());
        if (rc == SQLITE_DONE)
            ++report.nRowsWritten;
        else if (IsLineFailure(db.get(), rc))
            CountSkipped(record, strRefusal, report);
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
    if (!foreignKeys.NewFaults(db.get()).empty()) {
        strError = kForeignKeyFailed;
        return TextImportResult::Failed; // the transaction rolls back
    }
    if (!transaction.Commit())
        return fail(transaction.GetResult());
    return TextImportResult::Done;
}
