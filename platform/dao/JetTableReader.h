// Reads the rows of one table through libmdb: the table definition and
// its columns from mdb_read_table / mdb_read_columns, each row split by
// mdb_crack_row, and the values decoded here from the raw row (NULL kept
// apart from the empty text, Boolean from the null mask, whole memos, full
// precision). Internal to the DAO classes; no wx here.
#pragma once

#include "platform/dao/JetFile.h"
#include "platform/ole/COleVariant.h"
#include "platform/text/CString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CJetTableReader {
public:
    struct Column {
        CString strName;
        int nJetType = 0; // of the values: a calculated column's result type
        short nDaoType = 0;
        long lSize = 0;
        int nDeclaredLength = 0;      // the definition's column length
        bool bCalculated = false;     // the row keeps the value last computed
        bool bResultTyped = false;    // its result type is known
        std::uint32_t nComplexId = 0; // of a complex column, 0 for others
        bool bAutoNumber = false;     // a Long that Jet numbers itself
        int nPrecision = 0;           // Decimal: digits in all
        int nScale = 0;               // Decimal: digits after the point
    };

    CJetTableReader();
    ~CJetTableReader();
    CJetTableReader(const CJetTableReader&) = delete;
    CJetTableReader& operator=(const CJetTableReader&) = delete;

    // pMdb is the libmdb handle (MdbHandle*) of the same file as `file`.
    // False when the table cannot be read (its structure is damaged).
    bool Open(void* pMdb, const CJetFile& file, std::uint32_t nTdefPage, const char* pszName);
    void Close();
    bool IsOpen() const;

    const std::vector<Column>& GetColumns() const;

    struct Index {
        CString strName;
        int nType = 0;                             // 1 the primary key, 2 a foreign key's
        unsigned char flags = 0;                   // 0x01 unique, 0x02 ignore nulls, 0x08 required
        std::vector<std::pair<int, bool>> columns; // column (of GetColumns), ascending
    };
    // The table's indexes; one over a column the table no longer has is
    // left out.
    const std::vector<Index>& GetIndexes() const;
    // A calculated column's values are of its result type, which the
    // table's properties name; until it is set, that of its definition.
    void SetResultType(int nIndex, int nJetType);
    // The DAO type code of a complex column, found from the tables behind it.
    void SetComplexType(int nIndex, short nDaoType);
    // The number of rows the table's definition gives.
    long GetRowCount() const;
    int FindColumn(const char* pszName) const; // case-insensitive, -1 when absent

    // Back to the start; then Next() positions on the first row.
    void Rewind();
    // Positions on the next row; false at the end or when damaged (see
    // IsDamaged).
    bool Next();
    bool IsDamaged() const;

    // The value of column nIndex of the current row; false when damaged.
    bool GetValue(int nIndex, COleVariant& var);

private:
    struct Impl;
    std::unique_ptr<Impl> m_p;
};

// Whether two names are the same for Jet: letter case of ASCII letters does
// not count, every other character must match exactly.
bool DaoNamesEqual(const char* pszA, const char* pszB);

// Decodes texts of a single- or double-byte Windows code page. Its iconv
// converter is opened at the first text and kept: opening one costs more
// than decoding a short text.
class CCodePageDecoder {
public:
    explicit CCodePageDecoder(int nCodePage);
    ~CCodePageDecoder();
    CCodePageDecoder(const CCodePageDecoder&) = delete;
    CCodePageDecoder& operator=(const CCodePageDecoder&) = delete;

    int CodePage() const { return m_nCodePage; }
    std::u16string Decode(const unsigned char* p, size_t nLength);

private:
    int m_nCodePage;
    void* m_cd;        // the iconv converter once opened
    bool m_bOpenTried; // an open that failed is not tried again
};

// The DAO type code and size of a column of a Jet type.
short DaoTypeOfJetType(int nJetType);

// Decodes a Jet 4 text (UCS-2LE, or compressed when it begins FF FE).
std::u16string DecodeJet4Text(const unsigned char* p, size_t nLength);
