// Replacing the rows of a table with the rows of a text file: which lines
// count, how a line is split into one value per column, and the import as
// a whole. No window code here.
#pragma once

#include "platform/text/CString.h"

#include <vector>

// A part of a line: its first byte and its length.
struct TextSpan {
    int nStart;
    int nLength;
};

// True when a line holds a row: its first ',' is not its first character
// and the text before it has an integer value (IntValueOfText) above 0.
bool IsImportLine(const char* pszLine, int nLength);

// Splits an accepted line into one value per column, keeping S, the part
// not yet split (first the whole line), and R, the last remainder (first
// the text after the line's first ','). For each column in order: when the
// first ',' of S is not S's first character, the field F before it is the
// value and R and S become the text after that comma, but a field whose
// integer value is below 0 drops the line; otherwise the value is R and S
// and R stay. The last column always takes R. Returns false when the line
// is dropped; otherwise `values` holds nCols parts of the line.
bool SplitImportLine(const char* pszLine, int nLength, int nCols, std::vector<TextSpan>& values);

enum class TextImportResult {
    Done,          // the import ran through
    FileNotOpened, // the file could not be opened; nothing changed
    Failed,        // the database refused the import; the old rows stay
    NotWritten,    // the database could not be written (a lock held past
                   // the wait, a read-only file or folder, a full disk, an
                   // I/O error); the old rows stay
};

// Replaces every row of strTable in the database strDbPath with the rows of
// the text file strFilePath (paths in CP932), in one transaction: the old
// rows are deleted and every accepted line that splits into nCols values
// becomes one row, each value in the value form of its column's storage
// class (pnColType, nCols entries). A line whose insert fails (no number
// where one is needed, a constraint) adds nothing and the next line is
// read. An empty line or the end of the file ends the import. When the
// database fails otherwise (locked, full, I/O) or the file cannot be read
// to its end, everything is rolled back and the old rows stay. With no
// columns (no such table) nothing changes. On Failed and NotWritten,
// strError tells why.
TextImportResult ImportTextFile(const CString& strDbPath, const CString& strTable, int nCols,
                                const int* pnColType, const CString& strFilePath,
                                CString& strError);
