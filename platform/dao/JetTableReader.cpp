/*
 * Reads the rows of one Access table through libmdb, and checks every offset and length before
 * using it. Open has CJetFile check the table definition and collect its data pages, then lets
 * libmdb read the definition and columns, and builds the column and index lists. Next walks the
 * collected data pages slot by slot, follows moved rows, has libmdb split the row into fields, and
 * copies the row. GetValue decodes one field of that copy: it follows long values into LVAL rows
 * and unwraps calculated columns. Any inconsistency sets a damaged flag that stops Next and
 * GetValue until Close or a new Open.
 */
#include "platform/dao/JetTableReader.h"

#include "platform/dao/DaoTypes.h"

// glib first: mdbtools.h includes it inside its C linkage block.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <string>

namespace {

// Size of the field array that TakeRow hands to mdb_crack_row, one slot per column.
const int kMaxFields = 256;

// Where a calculated column's value and its length lie in its wrapper.
const unsigned kCalcLengthOffset = 16;
// The wrapper's own bytes are 16 before the length, 4 of length and 3 after the value, which makes
// kCalcWrapperLength 23. A wrapper of 28 bytes with 8 at offset 16 therefore holds an 8-byte value
// at bytes 20 to 27.
const unsigned kCalcValueOffset = 20;
const int kCalcWrapperLength = 23;

unsigned Get16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t Get64(const unsigned char* p) {
    // Low word first, so the 8 bytes are read as one little-endian value.
    return static_cast<std::uint64_t>(Get32(p)) | (static_cast<std::uint64_t>(Get32(p + 4)) << 32);
}

// Column types of Access 2007 to 2019 that libmdb does not name: Large
// Number (a 64-bit integer) and Date/Time Extended (42 bytes of digits).
// Complex columns (attachments, multivalued fields) are MDB_COMPLEX.
const int kJetBigInt = 0x13;
const int kJetExtDateTime = 0x14;
// Days from 1 January of the year 1 to 30 December 1899, day 0 of a DATE.
const long long kDaysToDateZero = 693593;
// The unit of the extended value's last 7 digits, 100 nanoseconds.
const long long kTicksPerSecond = 10000000;

// A Date/Time Extended value: 19 digits of days since 1 January of the
// year 1, a colon, 12 digits of seconds and 7 of 100 nanoseconds (then
// ":7" and a zero byte). False when the bytes are not of that form.
bool ReadExtendedDate(const unsigned char* p, unsigned n, COleVariant& var) {
    // The loop reads 39 bytes: bytes 0 to 18 are days, byte 19 is the separator, bytes 20 to 31
    // are seconds and bytes 32 to 38 are ticks. Any non-digit outside byte 19 rejects the value.
    if (n < 39 || p[19] != ':')
        return false;
    long long nDays = 0, nSeconds = 0, nTicks = 0;
    for (int i = 0; i < 39; ++i) {
        if (i == 19)
            continue;
        if (p[i] < '0' || p[i] > '9')
            return false;
        const int nDigit = p[i] - '0';
        if (i < 19)
            nDays = nDays * 10 + nDigit;
        else if (i < 32)
            nSeconds = nSeconds * 10 + nDigit;
        else
            nTicks = nTicks * 10 + nDigit;
    }
    // Seconds must fall within one day, and the day count is bounded before it is turned into a
    // double.
    if (nDays > 4000000 || nSeconds >= 86400)
        return false;
    // A DATE counts days from 30 December 1899; before it the time of day
    // still counts forwards from the day's start.
    const long long nDay = nDays - kDaysToDateZero;
    // For example, nDays 693594 with 43200 seconds gives nDay 1 and dTime 0.5, so the date is 1.5.
    // nDays 693592 with 21600 seconds gives nDay -1 and dTime 0.25, so the date is -1.25: the
    // fraction is subtracted, because a negative DATE's fraction is still the time after midnight.
    const double dTime =
        (static_cast<double>(nSeconds) + static_cast<double>(nTicks) / 1e7) / 86400.0;
    const DATE date =
        nDay >= 0 ? static_cast<double>(nDay) + dTime : static_cast<double>(nDay) - dTime;
    // The exact day count and tick count are passed along with the DATE.
    var = COleVariant::FromExtendedDate(date, nDays, nSeconds * kTicksPerSecond + nTicks);
    return true;
}

// A calculated Decimal keeps an OLE DECIMAL: 2 bytes, the scale, the sign
// (not 0 for negative), the high 32 bits and the low 64 bits of the value.
bool ReadCalculatedDecimal(const unsigned char* p, unsigned n, COleVariant& var) {
    if (n < 16)
        return false;
    DECIMAL dec{};
    // The scale is clamped to 28, the largest a DECIMAL takes. Bytes 0 and 1 are not read.
    dec.scale = static_cast<unsigned char>(p[2] > 28 ? 28 : p[2]);
    dec.sign = p[3] != 0 ? DECIMAL_NEG : 0;
    dec.Hi32 = Get32(p + 4);
    dec.Lo64 = Get64(p + 8);
    var = COleVariant::FromDecimal(dec);
    return true;
}

// The length of a value of a fixed-length type; 0 for the others.
unsigned FixedLength(int nJetType) {
    // Used both for DAO sizes and, in GetValue, to spot a calculated value whose length does not
    // match its declared fixed type.
    switch (nJetType) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_FLOAT:
        return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case kJetBigInt:
        return 8;
    case MDB_REPID:
        return 16;
    case kJetExtDateTime:
        return 42;
    default:
        return 0;
    }
}

// The DAO size of a column. Jet 4 texts are UCS-2, so a declared 100 bytes is 50 characters, while
// Jet 3 texts use one byte per character. Long values report 0, Decimal 16, Boolean 1, fixed types
// their byte length, and any other type its declared size.
long DaoSize(int nJetType, int nColSize, bool bJet3) {
    switch (nJetType) {
    case MDB_BOOL:
        return 1;
    case MDB_TEXT:
        return bJet3 ? nColSize : nColSize / 2;
    case MDB_OLE:
    case MDB_MEMO:
        return 0;
    case MDB_NUMERIC:
        return 16;
    default:
        if (const unsigned nFixed = FixedLength(nJetType))
            return static_cast<long>(nFixed);
        return nColSize;
    }
}

} // namespace

// Only these four Jet codes are remapped; any other Jet type code is returned unchanged as the DAO
// code.
short DaoTypeOfJetType(int nJetType) {
    switch (nJetType) {
    case MDB_NUMERIC:
        return dbDecimal;
    case kJetBigInt:
        return dbBigInt;
    case kJetExtDateTime:
        return dbDate;
    case MDB_COMPLEX:
        return dbComplexLong;
    default:
        return static_cast<short>(nJetType);
    }
}

// -1 cast to a pointer is the value iconv_open returns on failure, and it marks "no converter"
// here. The converter is opened at the first Decode, not here.
CCodePageDecoder::CCodePageDecoder(int nCodePage)
    : m_nCodePage(nCodePage), m_cd(reinterpret_cast<void*>(-1)), m_bOpenTried(false) {}

CCodePageDecoder::~CCodePageDecoder() {
    if (m_cd != reinterpret_cast<void*>(-1))
        iconv_close(static_cast<iconv_t>(m_cd));
}

std::u16string CCodePageDecoder::Decode(const unsigned char* p, size_t nLength) {
    // The converter is opened at most once, so an unknown code page costs one attempt. Code page
    // 1252 is asked for as "CP1252".
    if (!m_bOpenTried) {
        m_bOpenTried = true;
        const std::string strCharset = "CP" + std::to_string(m_nCodePage);
        m_cd = iconv_open("UTF-16LE", strCharset.c_str());
    }
    if (m_cd == reinterpret_cast<void*>(-1)) {
        // A code page without a converter: each byte its own character.
        return std::u16string(p, p + nLength);
    }
    const iconv_t cd = static_cast<iconv_t>(m_cd);
    // Each call starts from the initial shift state, so a stateful code page left in the middle of
    // a sequence by an earlier text cannot change this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // the initial shift state
    // 4 output bytes per input byte, plus 4, is room for UTF-16 in every case.
    std::string out(4 * nLength + 4, '\0');
    char* pIn = const_cast<char*>(reinterpret_cast<const char*>(p));
    size_t nIn = nLength;
    char* pOut = &out[0];
    size_t nOut = out.size();
    // When iconv stops at a byte it cannot convert, that byte is written as the UTF-16LE character
    // of the same value and conversion resumes after it. Any other error, such as a full output
    // buffer, ends the text with what was converted so far.
    while (nIn > 0) {
        if (iconv(cd, &pIn, &nIn, &pOut, &nOut) != static_cast<size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A byte that the code page leaves undefined stands for itself.
        if (nOut < 2)
            break;
        *pOut++ = *pIn;
        *pOut++ = 0;
        nOut -= 2;
        ++pIn;
        --nIn;
    }
    // Only the bytes actually written are joined, little-endian, into characters.
    const size_t nBytes = out.size() - nOut;
    std::u16string s(nBytes / 2, u'\0');
    for (size_t i = 0; i + 1 < nBytes; i += 2)
        s[i / 2] = static_cast<char16_t>(static_cast<unsigned char>(out[i]) |
                                         (static_cast<unsigned char>(out[i + 1]) << 8));
    return s;
}

// Case-insensitive for the ASCII letters A to Z only: "Name" equals "NAME", but accented letters
// must match byte for byte.
bool DaoNamesEqual(const char* pszA, const char* pszB) {
    const unsigned char* a = reinterpret_cast<const unsigned char*>(pszA);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(pszB);
    // In UTF-8 no byte of another character is an ASCII letter.
    while (*a != 0 && *b != 0) {
        const unsigned char ca =
            (*a >= 'A' && *a <= 'Z') ? static_cast<unsigned char>(*a + 32) : *a;
        const unsigned char cb =
            (*b >= 'A' && *b <= 'Z') ? static_cast<unsigned char>(*b + 32) : *b;
        if (ca != cb)
            return false;
        ++a;
        ++b;
    }
    // Equal only when both strings end at the same position, so "Name" does not equal "Names".
    return *a == *b;
}

std::u16string DecodeJet4Text(const unsigned char* p, size_t nLength) {
    std::u16string s;
    // Compressed text begins with FF FE. A zero byte toggles between one-byte and two-byte
    // characters, starting in one-byte mode. FF FE 41 00 3A 04 gives 'A', then a toggle, then
    // U+043A. A lone last byte in two-byte mode ends the text.
    if (nLength >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
        s.reserve(nLength);
        bool bOneByte = true;
        size_t i = 2;
        while (i < nLength) {
            if (p[i] == 0) {
                bOneByte = !bOneByte;
                ++i;
            } else if (bOneByte) {
                s += static_cast<char16_t>(p[i]);
                ++i;
            } else if (i + 1 < nLength) {
                s += static_cast<char16_t>(p[i] | (p[i + 1] << 8));
                i += 2;
            } else {
                break;
            }
        }
        return s;
    }
    // Plain UCS-2LE text; an odd last byte is dropped.
    s.resize(nLength / 2);
    for (size_t i = 0; i + 1 < nLength; i += 2)
        s[i / 2] = static_cast<char16_t>(p[i] | (p[i + 1] << 8));
    return s;
}

// All state of one open table. Close replaces the whole object, so no rows, decoder or damage flag
// carry over to the next table.
struct CJetTableReader::Impl {
    MdbHandle* pMdb = nullptr;
    const CJetFile* pFile = nullptr;
    MdbCatalogEntry entry{};
    MdbTableDef* pTable = nullptr;
    // Filled by CJetFile::CheckTable: the data pages, the row count, the numeric scales and
    // precisions, the calculated and complex flags, and the indexes.
    CJetFile::TableShape shape;
    std::vector<Column> columns;
    // colNums also keys the per-number arrays of shape and maps index columns to positions in
    // columns.
    std::vector<int> colNums; // null-mask bit of each column
    std::vector<Index> indexes;

    // The walk's position: an index into shape.dataPages and the next row slot on that page.
    size_t nPageIndex = 0;
    unsigned nRow = 0;
    bool bStarted = false;
    // Once set, this stays set, so Next and GetValue fail until Close or Open.
    bool bDamaged = false;

    // The current row: its bytes and, per column, where its value lies.
    std::vector<unsigned char> row;
    unsigned nRowCols = 0;
    struct Field {
        unsigned nStart;
        unsigned nSize;
        bool bNull;
    };
    std::vector<Field> fields;

    bool LoadPage(std::uint32_t nPage) {
        // libmdb keeps one page in pg_buf. A page already there is not read again, except page 0,
        // which is always read, so a cur_pg of 0 is never taken as already loaded.
        if (pMdb->cur_pg == nPage && nPage != 0)
            return true;
        return mdb_read_pg(pMdb, nPage) == static_cast<ssize_t>(pFile->Fmt().pageSize);
    }
    bool TakeRow(unsigned nStart, unsigned nEnd);
    bool ReadLong(const unsigned char* pHeader, unsigned nInline, std::string& data);
    // A value of a column type from its n bytes at p; false when damaged.
    bool Decode(int nJetType, int nScale, const unsigned char* p, unsigned n, COleVariant& var);
    COleVariant Text(const unsigned char* p, size_t n);
    // The decoder of a Jet 3 file's texts, made at the first text.
    std::unique_ptr<CCodePageDecoder> pJet3Decoder;
    // Sets the flag and returns false, so a failing check can end with return Damaged() or be
    // chained after ||.
    bool Damaged() {
        bDamaged = true;
        return false;
    }
};

CJetTableReader::CJetTableReader() : m_p(new Impl) {}

CJetTableReader::~CJetTableReader() {
    Close();
}

bool CJetTableReader::IsOpen() const {
    return m_p->pTable != nullptr;
}

void CJetTableReader::Close() {
    if (m_p->pTable != nullptr)
        mdb_free_tabledef(m_p->pTable);
    // The table definition that libmdb allocated is freed before the state is replaced.
    m_p.reset(new Impl);
}

bool CJetTableReader::Open(void* pMdb, const CJetFile& file, std::uint32_t nTdefPage,
                           const char* pszName) {
    Close();
    Impl& d = *m_p;
    d.pMdb = static_cast<MdbHandle*>(pMdb);
    d.pFile = &file;
    // CJetFile checks the definition before libmdb parses it. On failure nothing has been
    // allocated, and the reader stays closed.
    if (!file.CheckTable(nTdefPage, d.shape))
        return false;
    d.entry.mdb = d.pMdb;
    d.entry.object_type = MDB_TABLE;
    d.entry.table_pg = nTdefPage;
    // snprintf cuts a long name to the entry's buffer and keeps it terminated.
    std::snprintf(d.entry.object_name, sizeof(d.entry.object_name), "%s", pszName);
    d.pTable = mdb_read_table(&d.entry);
    if (d.pTable == nullptr)
        return false;
    // libmdb's column count must equal the checked definition's, so the columns, colNums and
    // fields lists all cover the same columns.
    if (mdb_read_columns(d.pTable) == nullptr || d.pTable->num_cols != d.shape.numCols ||
        d.pTable->columns == nullptr || d.pTable->columns->len != d.shape.numCols) {
        Close();
        return false;
    }
    for (unsigned i = 0; i < d.pTable->num_cols; ++i) {
        const MdbColumn* pCol = static_cast<MdbColumn*>(g_ptr_array_index(d.pTable->columns, i));
        Column c;
        const char* pszColName = pCol->name;
        // The name is read to at most MDB_MAX_OBJ_NAME bytes, even if no terminator falls within
        // that range.
        c.strName = CString(pszColName, static_cast<int>(strnlen(pszColName, MDB_MAX_OBJ_NAME)));
        c.nJetType = pCol->col_type;
        c.nDaoType = DaoTypeOfJetType(pCol->col_type);
        c.lSize = DaoSize(pCol->col_type, pCol->col_size, file.IsJet3());
        c.nDeclaredLength = pCol->col_size;
        // col_num & 0xFF keeps every lookup inside the 256-entry arrays of shape.
        c.bCalculated = d.shape.calculatedByColNum[pCol->col_num & 0xFF];
        c.bAutoNumber = pCol->col_type == MDB_LONGINT && pCol->is_long_auto != 0;
        if (pCol->col_type == MDB_NUMERIC) {
            c.nPrecision = d.shape.precisionByColNum[pCol->col_num & 0xFF];
            c.nScale = d.shape.scaleByColNum[pCol->col_num & 0xFF];
        }
        if (pCol->col_type == MDB_COMPLEX)
            c.nComplexId = d.shape.complexIdByColNum[pCol->col_num & 0xFF];
        d.columns.push_back(c);
        d.colNums.push_back(pCol->col_num);
    }
    // Each index's columns are mapped from column numbers to positions in columns. An index naming
    // a number that no column has is dropped entirely, as is an index with no columns.
    for (const CJetFile::IndexShape& shape : d.shape.indexes) {
        Index index;
        const unsigned char* pName = reinterpret_cast<const unsigned char*>(shape.rawName.data());
        // Index names are stored in the file's text encoding, so they go through the same decoding
        // as text values.
        index.strName = d.Text(pName, shape.rawName.size()).GetBstrText();
        index.nType = shape.nType;
        index.flags = shape.flags;
        for (const auto& col : shape.columns) {
            const auto it =
                std::find(d.colNums.begin(), d.colNums.end(), static_cast<int>(col.first));
            if (it == d.colNums.end())
                break;
            index.columns.emplace_back(static_cast<int>(it - d.colNums.begin()), col.second);
        }
        if (!index.columns.empty() && index.columns.size() == shape.columns.size())
            d.indexes.push_back(index);
    }
    return true;
}

const std::vector<CJetTableReader::Index>& CJetTableReader::GetIndexes() const {
    return m_p->indexes;
}

const std::vector<CJetTableReader::Column>& CJetTableReader::GetColumns() const {
    return m_p->columns;
}

void CJetTableReader::SetResultType(int nIndex, int nJetType) {
    Column& c = m_p->columns.at(static_cast<size_t>(nIndex));
    c.nJetType = nJetType;
    c.bResultTyped = true;
    c.nDaoType = DaoTypeOfJetType(nJetType);
    // The declared length of a calculated text counts the wrapper too.
    const int nLength = nJetType == MDB_TEXT && c.nDeclaredLength > kCalcWrapperLength
                            ? c.nDeclaredLength - kCalcWrapperLength
                            : 0;
    c.lSize = DaoSize(nJetType, nLength, m_p->pFile->IsJet3());
}

void CJetTableReader::SetComplexType(int nIndex, short nDaoType) {
    m_p->columns.at(static_cast<size_t>(nIndex)).nDaoType = nDaoType;
}

// Taken from the table definition, not from counting the rows that Next returns.
long CJetTableReader::GetRowCount() const {
    return static_cast<long>(m_p->shape.numRows);
}

int CJetTableReader::FindColumn(const char* pszName) const {
    for (size_t i = 0; i < m_p->columns.size(); ++i) {
        // Returns the first match, so with duplicate names the earlier column wins.
        if (DaoNamesEqual(m_p->columns[i].strName, pszName))
            return static_cast<int>(i);
    }
    return -1;
}

// Leaves bDamaged as it is; only Close or Open clears it.
void CJetTableReader::Rewind() {
    m_p->nPageIndex = 0;
    m_p->nRow = 0;
    m_p->bStarted = false;
    m_p->row.clear();
    m_p->fields.clear();
}

bool CJetTableReader::IsDamaged() const {
    return m_p->bDamaged;
}

bool CJetTableReader::Impl::TakeRow(unsigned nStart, unsigned nEnd) {
    MdbField raw[kMaxFields];
    const unsigned nSize = nEnd - nStart;
    // libmdb splits the row held in pg_buf into raw, one entry per column in definition order. A
    // negative result means the row could not be split.
    const int nCracked = mdb_crack_row(pTable, static_cast<int>(nStart), nSize, raw);
    if (nCracked < 0)
        return Damaged();
    const unsigned char* pPage = pMdb->pg_buf;
    // The row's first byte (Jet 3) or first two bytes give the number of columns the row was
    // written with. A column whose number is at or beyond that count reads as null.
    nRowCols = pFile->IsJet3() ? pPage[nStart] : Get16(pPage + nStart);
    // The row is copied, so later page loads into pg_buf leave the current values intact.
    row.assign(pPage + nStart, pPage + nEnd);
    fields.resize(pTable->num_cols);
    for (unsigned i = 0; i < pTable->num_cols; ++i) {
        Field& f = fields[i];
        f.bNull = raw[i].is_null != 0 || static_cast<unsigned>(colNums[i]) >= nRowCols;
        // Every field with bytes must lie wholly within the row. Its start is then kept relative
        // to the copy, and an empty field gets start 0.
        if (raw[i].siz < 0 ||
            (raw[i].siz > 0 &&
             (raw[i].start < static_cast<int>(nStart) ||
              static_cast<unsigned>(raw[i].start) + static_cast<unsigned>(raw[i].siz) > nEnd)))
            return Damaged();
        f.nStart = raw[i].siz > 0 ? static_cast<unsigned>(raw[i].start) - nStart : 0;
        f.nSize = static_cast<unsigned>(raw[i].siz);
    }
    return true;
}

bool CJetTableReader::Next() {
    Impl& d = *m_p;
    if (d.pTable == nullptr || d.bDamaged)
        return false;
    const CJetFile::Format& fmt = d.pFile->Fmt();
    if (!d.bStarted) {
        d.bStarted = true;
        d.nPageIndex = 0;
        d.nRow = 0;
    }
    while (d.nPageIndex < d.shape.dataPages.size()) {
        const std::uint32_t nPage = d.shape.dataPages[d.nPageIndex];
        if (!d.LoadPage(nPage))
            return d.Damaged();
        const unsigned char* pPage = d.pMdb->pg_buf;
        // Pages of other owners are passed over, as libmdb does.
        if (pPage[0] != 0x01 || Get32(pPage + 4) != d.entry.table_pg) {
            ++d.nPageIndex;
            d.nRow = 0;
            continue;
        }
        const unsigned nRows = Get16(pPage + fmt.rowCountOffset);
        // The slot table follows the count at rowCountOffset, 2 bytes per row, and must fit in the
        // page.
        if (fmt.rowCountOffset + 2 + 2 * nRows > fmt.pageSize)
            return d.Damaged();
        if (d.nRow >= nRows) {
            ++d.nPageIndex;
            d.nRow = 0;
            continue;
        }
        const unsigned nRow = d.nRow++;
        // Rows fill the page from its end backwards. Each slot holds a start offset in its low 13
        // bits, and a row ends where the previous slot's row begins, with row 0 ending at the
        // page's end. With a 4096-byte page and slots 4000 and 3900, row 0 is 4000 to 4096 and row
        // 1 is 3900 to 4000.
        const unsigned nRaw = Get16(pPage + fmt.rowCountOffset + 2 + 2 * nRow);
        const unsigned nStart = nRaw & 0x1FFF;
        const unsigned nEnd =
            nRow == 0 ? fmt.pageSize : (Get16(pPage + fmt.rowCountOffset + 2 * nRow) & 0x1FFF);
        // The slot was already counted, so a deleted row is simply passed over.
        if ((nRaw & 0x8000) != 0)
            continue; // deleted
        // A row must start after the slot table and before its own end.
        if (nStart < fmt.rowCountOffset + 2 + 2 * nRows || nStart >= nEnd || nEnd > fmt.pageSize)
            return d.Damaged();
        if ((nRaw & 0x4000) != 0) {
            // The row moved to another page: follow the pointer.
            if (nEnd - nStart < 4)
                return d.Damaged();
            // The pointer holds the page in its upper 24 bits and the row in its low 8, so
            // 0x00001203 is page 18, row 3.
            const std::uint32_t nPgRow = Get32(pPage + nStart);
            const std::uint32_t nOtherPage = nPgRow >> 8;
            const unsigned nOtherRow = nPgRow & 0xFF;
            // Page 0 and pages past the end are refused. The target row then passes the same
            // checks as a row on its own page.
            if (nOtherPage >= d.pFile->PageCount() || nOtherPage == 0 || !d.LoadPage(nOtherPage))
                return d.Damaged();
            const unsigned char* pOther = d.pMdb->pg_buf;
            const unsigned nOtherRows = Get16(pOther + fmt.rowCountOffset);
            if (pOther[0] != 0x01 || nOtherRow >= nOtherRows ||
                fmt.rowCountOffset + 2 + 2 * nOtherRows > fmt.pageSize)
                return d.Damaged();
            const unsigned nOStart =
                Get16(pOther + fmt.rowCountOffset + 2 + 2 * nOtherRow) & 0x1FFF;
            const unsigned nOEnd =
                nOtherRow == 0 ? fmt.pageSize
                               : (Get16(pOther + fmt.rowCountOffset + 2 * nOtherRow) & 0x1FFF);
            if (nOStart < fmt.rowCountOffset + 2 + 2 * nOtherRows || nOStart >= nOEnd ||
                nOEnd > fmt.pageSize)
                return d.Damaged();
            // The forwarding slot is already counted, so the next call resumes with the next slot
            // of the original page. pg_buf now holds the other page, so LoadPage reads the
            // original page again.
            return d.TakeRow(nOStart, nOEnd);
        }
        return d.TakeRow(nStart, nEnd);
    }
    // At the end of the pages the current row is cleared, so GetValue fails until a new row is
    // read.
    d.row.clear();
    d.fields.clear();
    return false;
}

bool CJetTableReader::Impl::ReadLong(const unsigned char* pHeader, unsigned nInline,
                                     std::string& data) {
    const std::uint32_t nLenFlags = Get32(pHeader);
    // The top two bits are flags, and the low 30 bits are the value's length.
    const std::uint32_t nLength = nLenFlags & 0x3FFFFFFF;
    data.clear();
    if ((nLenFlags & 0x80000000u) != 0) {
        // In the row, after the 12-byte header.
        data.assign(reinterpret_cast<const char*>(pHeader + 12), nInline);
        return true;
    }
    const unsigned nPageSize = pFile->Fmt().pageSize;
    const unsigned nRco = pFile->Fmt().rowCountOffset;
    // A value cannot be longer than the file that holds it.
    if (static_cast<unsigned long long>(nLength) >
        static_cast<unsigned long long>(pFile->PageCount()) * nPageSize)
        return Damaged();
    std::vector<unsigned char> page(nPageSize);
    // Reads pages through CJetFile into its own buffer, so pg_buf and the current row are
    // untouched. It finds a row's bounds the same way Next does.
    auto readRow = [&](std::uint32_t nPgRow, unsigned& nStart, unsigned& nEnd) {
        const std::uint32_t nPage = nPgRow >> 8;
        const unsigned nLvalRow = nPgRow & 0xFF;
        if (nPage == 0 || !pFile->ReadPage(nPage, page.data()))
            return false;
        const unsigned nRows = Get16(page.data() + nRco);
        if (nLvalRow >= nRows || nRco + 2 + 2 * nRows > nPageSize)
            return false;
        nStart = Get16(page.data() + nRco + 2 + 2 * nLvalRow) & 0x1FFF;
        nEnd = nLvalRow == 0 ? nPageSize : (Get16(page.data() + nRco + 2 * nLvalRow) & 0x1FFF);
        return nStart >= nRco + 2 + 2 * nRows && nStart < nEnd && nEnd <= nPageSize;
    };
    unsigned nStart = 0, nEnd = 0;
    std::uint32_t nPgRow = Get32(pHeader + 4);
    if ((nLenFlags & 0x40000000u) != 0) {
        // One LVAL row holds the whole value.
        if (!readRow(nPgRow, nStart, nEnd))
            return Damaged();
        // The whole LVAL row is taken; its size is not compared with the header's length.
        data.assign(reinterpret_cast<const char*>(page.data() + nStart), nEnd - nStart);
        return true;
    }
    if ((nLenFlags & 0xC0000000u) != 0)
        return Damaged();
    // A chain of LVAL rows, each beginning with the pointer to the next.
    data.reserve(nLength);
    for (std::uint32_t nSteps = 0; nPgRow != 0; ++nSteps) {
        // A page pointer can address only 256 rows, so more steps than PageCount × 256 mean the
        // chain loops.
        if (nSteps > pFile->PageCount() * 256ULL || !readRow(nPgRow, nStart, nEnd) ||
            nEnd - nStart < 4)
            return Damaged();
        data.append(reinterpret_cast<const char*>(page.data() + nStart + 4), nEnd - nStart - 4);
        // A chain may overshoot the length by up to one page before it counts as damaged; the
        // surplus is cut off below. With a length of 5000 and 4096-byte pages, more than 9096
        // bytes is damage.
        if (data.size() > static_cast<size_t>(nLength) + nPageSize)
            return Damaged();
        nPgRow = Get32(page.data() + nStart);
    }
    if (data.size() > nLength)
        data.resize(nLength);
    return true;
}

bool CJetTableReader::GetValue(int nIndex, COleVariant& var) {
    Impl& d = *m_p;
    var.Clear();
    if (d.pTable == nullptr || d.bDamaged || nIndex < 0 ||
        static_cast<size_t>(nIndex) >= d.fields.size())
        return false;
    const Column& col = d.columns[static_cast<size_t>(nIndex)];
    const Impl::Field& f = d.fields[static_cast<size_t>(nIndex)];
    // A plain Yes/No column keeps its value in the null mask alone: a set bit reads as true, a
    // clear bit as false, and the column never gives Null.
    if (col.nJetType == MDB_BOOL && !col.bCalculated) {
        var = COleVariant::FromBool(!f.bNull);
        return true;
    }
    if (f.bNull) {
        var = COleVariant::Null();
        return true;
    }
    const unsigned char* p = d.row.data() + f.nStart;
    unsigned n = f.nSize;
    // The scale comes from the definition by column number; only Decimal decoding uses it.
    const int nScale = d.shape.scaleByColNum[d.colNums[static_cast<size_t>(nIndex)] & 0xFF];
    if (!col.bCalculated)
        return d.Decode(col.nJetType, nScale, p, n, var);

    // A calculated column keeps the value last computed, of its result
    // type, in a wrapper: 16 bytes, the value's length, the value, 3 bytes.
    // A memo result is a long value whose contents are so wrapped.
    std::string data;
    if (col.nJetType == MDB_MEMO) {
        if (n < 12)
            return d.Damaged();
        // For a calculated memo, the wrapper sits inside the long value, so it is unwrapped from
        // the bytes that ReadLong returns.
        if (!d.ReadLong(p, n - 12, data))
            return false;
        p = reinterpret_cast<const unsigned char*>(data.data());
        n = static_cast<unsigned>(data.size());
    }
    // The length at offset 16 must fit in the bytes after the offset-20 start. With n = 28 a
    // length of up to 8 passes.
    if (n < kCalcValueOffset || Get32(p + kCalcLengthOffset) > n - kCalcValueOffset)
        return d.Damaged();
    n = Get32(p + kCalcLengthOffset);
    p += kCalcValueOffset;
    // An empty text or memo result gives an empty string, not Null.
    if (n == 0 && col.nJetType != MDB_TEXT && col.nJetType != MDB_MEMO) {
        // Access writes the Null of a result of fixed length so: a wrapped
        // value of length 0 (as jackcess reads it).
        var = COleVariant::Null();
        return true;
    }
    switch (col.nJetType) {
    case MDB_BOOL:
        if (n < 1)
            return d.Damaged();
        var = COleVariant::FromBool(p[0] != 0);
        return true;
    case MDB_NUMERIC:
        // ReadCalculatedDecimal fails only on fewer than 16 bytes; Damaged() then sets the flag
        // and the expression gives false.
        return ReadCalculatedDecimal(p, n, var) || d.Damaged();
    case MDB_MEMO:
        var = d.Text(p, n);
        return true;
    default:
        // Without its result type (no properties name it), a value that is
        // not of the declared type is handed over as its bytes.
        if (!col.bResultTyped && FixedLength(col.nJetType) != 0 && FixedLength(col.nJetType) != n) {
            var = COleVariant::FromBytes(std::vector<unsigned char>(p, p + n));
            return true;
        }
        return d.Decode(col.nJetType, nScale, p, n, var);
    }
}

COleVariant CJetTableReader::Impl::Text(const unsigned char* p, size_t n) {
    if (!pFile->IsJet3())
        return COleVariant::FromBstr(DecodeJet4Text(p, n));
    // The Jet 3 decoder is made at the first text and made again if the file's text code page no
    // longer matches it.
    if (!pJet3Decoder || pJet3Decoder->CodePage() != pFile->TextCodePage())
        pJet3Decoder.reset(new CCodePageDecoder(pFile->TextCodePage()));
    return COleVariant::FromBstr(pJet3Decoder->Decode(p, n));
}

bool CJetTableReader::Impl::Decode(int nJetType, int nScale, const unsigned char* p, unsigned n,
                                   COleVariant& var) {
    // true when the field holds nBytes; otherwise it marks the reader damaged and gives false, so
    // a short field is never read past its end.
    auto need = [&](unsigned nBytes) { return n >= nBytes || Damaged(); };
    switch (nJetType) {
    case MDB_BOOL:
        if (!need(1))
            return false;
        var = COleVariant::FromBool(p[0] != 0);
        return true;
    case MDB_BYTE:
        if (!need(1))
            return false;
        var = COleVariant::FromUI1(p[0]);
        return true;
    case MDB_INT:
        if (!need(2))
            return false;
        var = COleVariant::FromI2(static_cast<short>(Get16(p)));
        return true;
    case MDB_LONGINT:
    // A complex column's field is the 4-byte key of its values.
    case MDB_COMPLEX:
        if (!need(4))
            return false;
        var = COleVariant::FromI4(static_cast<std::int32_t>(Get32(p)));
        return true;
    case MDB_MONEY:
        if (!need(8))
            return false;
        // The 8 bytes are passed unchanged as the currency's 64-bit integer.
        var = COleVariant::FromCurrency(static_cast<long long>(Get64(p)));
        return true;
    case MDB_FLOAT: {
        if (!need(4))
            return false;
        const std::uint32_t u = Get32(p);
        float fValue;
        // The bytes are copied into the float, so its bit pattern is kept exactly.
        std::memcpy(&fValue, &u, 4);
        var = COleVariant::FromR4(fValue);
        return true;
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        if (!need(8))
            return false;
        const std::uint64_t u = Get64(p);
        double dValue;
        std::memcpy(&dValue, &u, 8);
        var = nJetType == MDB_DOUBLE ? COleVariant::FromR8(dValue) : COleVariant::FromDate(dValue);
        return true;
    }
    case MDB_TEXT:
        var = Text(p, n);
        return true;
    case MDB_MEMO:
    case MDB_OLE: {
        if (!need(12))
            return false;
        std::string data;
        // The 12-byte header of a long value is in the row, and any inline bytes follow it.
        if (!ReadLong(p, n - 12, data))
            return false;
        const unsigned char* q = reinterpret_cast<const unsigned char*>(data.data());
        if (nJetType == MDB_OLE)
            var = COleVariant::FromBytes(std::vector<unsigned char>(q, q + data.size()));
        else
            var = Text(q, data.size());
        return true;
    }
    case MDB_NUMERIC: {
        if (!need(17))
            return false;
        DECIMAL dec{};
        dec.scale = static_cast<unsigned char>(nScale > 28 ? 28 : nScale);
        // Byte 0's top bit is the sign, and four little-endian words follow at bytes 1, 5, 9 and
        // 13. The word at byte 1 is not read, because a DECIMAL holds 96 bits.
        dec.sign = (p[0] & 0x80) != 0 ? DECIMAL_NEG : 0;
        // Four 32-bit words, the most significant first, each little-endian.
        dec.Hi32 = Get32(p + 5);
        dec.Lo64 = (static_cast<std::uint64_t>(Get32(p + 9)) << 32) | Get32(p + 13);
        var = COleVariant::FromDecimal(dec);
        return true;
    }
    case kJetBigInt: {
        // Its decimal digits: a DAO text, as no older VARIANT number holds it.
        if (!need(8))
            return false;
        // Read as a signed 64-bit value, so eight FF bytes give "-1".
        const std::string strDigits = std::to_string(static_cast<long long>(Get64(p)));
        var = COleVariant::FromBstr(std::u16string(strDigits.begin(), strDigits.end()));
        return true;
    }
    case kJetExtDateTime:
        return ReadExtendedDate(p, n, var) || Damaged();
    default:
        // Binary, GUID and every other type: the bytes.
        var = COleVariant::FromBytes(std::vector<unsigned char>(p, p + n));
        return true;
    }
}
