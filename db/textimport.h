// Replacing the rows of a table with the rows of a text file: how the file
// is split into records and fields, which records count as rows, and the
// import as a whole. No window code here.
//
// The file is comma-separated text in the common CSV manner: a field that
// begins with '"' is quoted, ends at the next '"' that is not doubled, and
// may hold commas, line ends and doubled quotation marks (each one a '"');
// a record whose quoted field holds a line end spans several lines. Any
// other field runs to the next ',' as it stands, quotation marks included.
#pragma once

#include "db/textlinereader.h"
#include "platform/text/CString.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

// A field of a record: where its bytes lie in TextRecord::strBytes, and
// whether it was written between quotation marks.
struct TextField {
    int nStart;
    int nLength;
    bool bQuoted;
};

// One record of a text file. The fields, unquoted, lie one after the other
// in strBytes, each followed by a zero byte. A line ends at its first zero
// byte, as a C string does.
struct TextRecord {
    std::string strBytes;
    std::vector<TextField> fields;
    int nFirstLine = 0; // the lines of the file it spans, from 1
    int nLastLine = 0;
    bool bUnterminated = false; // a quoted field was still open at the end of the file

    const char* Field(size_t i) const { return strBytes.c_str() + fields[i].nStart; }
    // An empty line: one empty field, not quoted.
    bool IsEmptyLine() const;
};

// Reads a text file record by record.
class CTextRecordReader {
public:
    // Reads from f, which the caller opened (in binary mode) and closes.
    explicit CTextRecordReader(std::FILE* f);
    // The next record; false at the end of the file or on a read error.
    bool Read(TextRecord& record);
    // True when reading stopped on a read error rather than the end.
    bool Failed() const { return m_lines.Failed(); }

private:
    bool NextLine();

    CTextLineReader m_lines;
    std::string m_line;
    int m_nLine;
};

// True when a record holds a row: its first field has an integer value
// (IntValueOfText) above 0.
bool IsRowRecord(const TextRecord& record);

enum class TextImportResult {
    Done,            // rows were written
    NothingImported, // no record could be stored; the table is as it was
    Unwritable,      // a character that the database's encoding cannot hold
                     // stopped the import; the table is as it was
    FileNotOpened,   // the file could not be opened; nothing changed
    Failed,          // the database refused the import; the old rows stay
    NotWritten,      // the database could not be written (a lock held past
                     // the wait, a read-only file or folder, a full disk, an
                     // I/O error); the old rows stay
};

// What an import did: the rows it wrote and the lines it passed over.
struct TextImportReport {
    // How many skipped records are listed.
    static constexpr size_t kListedSkips = 5;

    int nRowsWritten = 0;
    int nLinesSkipped = 0;
    // The first kListedSkips skipped records, each as the first and last
    // line it spans.
    std::vector<std::pair<int, int>> skipped;
    // On Unwritable: the line of the character and the character.
    int nUnwritableLine = 0;
    CString strUnwritable;
};

// Replaces every row of strTable in the database strDbPath with the rows of
// the text file strFilePath, in one transaction. Each row record
// (IsRowRecord) becomes one row, its fields going to the columns in order,
// each in the value form of its column's storage class (pnColType, nCols
// entries): a field that is empty and not quoted is NULL, a number column
// takes the number form, a BLOB column the bytes as a blob, every other
// column the text. Fields missing at the end of a record are NULL.
// A record is skipped, and counted in the report, when it is no row, has
// more fields than the table has columns, holds a value that its column's
// value form refuses, or its insert fails (a constraint); the next record
// is read. Empty lines are passed over, as are the first line of an export
// file ("Database Name=") and its line of column names. When no record
// can be stored the table is left as it was (NothingImported).
// The file may be UTF-8 (with or without a byte-order mark) or CP932,
// decided for the whole file: UTF-8 when it begins with the mark or all its
// bytes are well-formed UTF-8. Texts are written in the database's
// encoding; when it cannot hold a character of the file, the import stops
// there (Unwritable) and the table is left as it was.
// When the database fails otherwise (locked, full, I/O) or the file cannot
// be read to its end, everything is rolled back and the old rows stay.
// With no columns (no such table) nothing changes. On Failed and
// NotWritten, strError tells why.
TextImportResult ImportTextFile(const CString& strDbPath, const CString& strTable, int nCols,
                                const int* pnColType, const CString& strFilePath,
                                TextImportReport& report, CString& strError);
