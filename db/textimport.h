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
#include "platform/text/TextEncoding.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A field of a record: where its bytes lie in TextRecord::strBytes, and
// whether it was written between quotation marks.
struct TextField {
    int nStart;
    int nLength;
    bool bQuoted;
};

// One record of a text file. The fields, unquoted, lie one after the other
// in strBytes, each followed by a zero byte.
struct TextRecord {
    std::string strBytes;
    std::vector<TextField> fields;
    int nFirstLine = 0; // the lines of the file it spans, from 1
    int nLastLine = 0;
    bool bUnterminated = false; // a quoted field was still open at the end of the file
    bool bZeroByte = false;     // a line of it holds a zero byte
    bool bMoreFields = false;   // it has more fields than the reader keeps

    const char* Field(size_t i) const { return strBytes.c_str() + fields[i].nStart; }
    // An empty line: one empty field, not quoted.
    bool IsEmptyLine() const;
};

// Reads a text file record by record.
class CTextRecordReader {
public:
    // Reads from f, which the caller opened (in binary mode) and closes.
    // Of each record at most nMaxFields fields are kept; when it has more,
    // bMoreFields is set and the rest of it is passed over.
    explicit CTextRecordReader(std::FILE* f, size_t nMaxFields = SIZE_MAX);
    // The next record; false at the end of the file or on a read error.
    bool Read(TextRecord& record);
    // True when reading stopped on a read error rather than the end.
    bool Failed() const { return m_lines.Failed(); }

private:
    bool NextLine(TextRecord& record);

    CTextLineReader m_lines;
    std::string m_line;
    int m_nLine;
    size_t m_nMaxFields;
};

// The encoding of a text file, read from f at its start, by the rule used
// for databases: UTF-8 when it begins with a byte-order mark; else CP932
// when more of its lines (the first few hundred beyond ASCII, each by its
// first bytes) are valid CP932 but not UTF-8 than are UTF-8, else UTF-8; a
// file of ASCII alone (or of neither) is read as dbEnc. Leaves f at its
// first byte after the mark.
TextEncoding DetectFileEncoding(std::FILE* f, TextEncoding dbEnc);

// The offset of the first byte in p (n bytes) that is no character of the
// encoding enc; n when every byte is.
size_t FirstStrayByte(const char* p, size_t n, TextEncoding enc);

enum class TextImportResult {
    Done,            // rows were written
    NothingImported, // no record could be stored; the table is as it was
    Unwritable,      // a character that the database's encoding cannot hold
                     // stopped the import; the table is as it was
    Unreadable,      // a byte that is no character of the file's encoding
                     // stopped the import; the table is as it was
    FileNotOpened,   // the file could not be opened; nothing changed
    Failed,          // the database refused the import; the old rows stay
    NotWritten,      // the database could not be written (a lock held past
                     // the wait, a read-only file or folder, a full disk, an
                     // I/O error); the old rows stay
};

// A record that an import passed over: the lines it spans and why.
struct SkippedRecord {
    int nFirstLine;
    int nLastLine;
    CString strReason; // SQLite's message when the table refused the row
};

// What an import did: the rows it wrote and the lines it passed over.
struct TextImportReport {
    // How many skipped records are listed.
    static constexpr size_t kListedSkips = 5;

    int nRowsWritten = 0;
    int nLinesSkipped = 0;
    // The first kListedSkips skipped records.
    std::vector<SkippedRecord> skipped;
    // On Unwritable: the line of the character and the character.
    int nUnwritableLine = 0;
    CString strUnwritable;
    // On Unreadable: the line of the byte, the byte and the file's encoding.
    int nUnreadableLine = 0;
    unsigned char unreadableByte = 0;
    TextEncoding fileEncoding = TextEncoding::kUtf8;
};

// Replaces every row of strTable in the database strDbPath with the rows of
// the text file strFilePath, in one transaction. The table has nCols
// columns; each row record becomes one row, its fields going to the
// columns in order, each field read as the value its form says
// (db/textvalue.h): an empty field not quoted is NULL, a quoted one a
// text, a number a number, X'…' a BLOB, anything else a text. Fields
// missing at the end of a record are NULL. In a file that is no export of
// this program, a column declared BLOB takes a text's bytes as a BLOB, as
// other tools write BLOBs.
// Every record is a row but these: empty lines (other than in an export
// file of a table of one column, where an empty line is its NULL); the
// first line of an
// export file ("Database Name=") and its line of column names; in any other
// file, a first record whose fields are the table's column names.
// A row is skipped, and counted and listed in the report with the reason,
// when it has more fields than the table has columns, a line of it holds a
// zero byte, a quoted field is still open at the end of the file, or the
// table refuses it (a constraint, a STRICT table's type: SQLite's message);
// the next record is read. When no row can be stored the table is left as
// it was (NothingImported).
// The file may be UTF-8 (with or without a byte-order mark) or CP932
// (DetectFileEncoding). A byte that is no character of the file's encoding
// stops the import (Unreadable); a character that the database's encoding
// cannot hold stops it too (Unwritable); the table is then left as it was.
// Time and memory grow with the file alone, whatever its lines hold.
// When the database fails otherwise (locked, full, I/O) or the file cannot
// be read to its end, everything is rolled back and the old rows stay.
// With no columns (no such table) nothing changes. On Failed and
// NotWritten, strError tells why.
TextImportResult ImportTextFile(const CString& strDbPath, const CString& strTable, int nCols,
                                const CString& strFilePath, TextImportReport& report,
                                CString& strError);
