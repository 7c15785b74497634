/*
 * Writes a Jet 3 or Jet 4/ACE database file in memory from a Database description. BuildJet4 and
 * BuildJet3 first add a MSysRelationships table when relationships exist, then Builder::Build lays
 * out the pages: page 0 for the header, page 1 for usage maps, page 2 for the MSysObjects
 * definition, one definition page per stored table, then each table's data and LVAL pages, the
 * index root pages and the catalogue's data. Usage-map rows and table definitions come next,
 * because they need page numbers that are only known once the data is placed. The header is
 * written last. When a page key is set, each page after the header is then RC4-masked with the key
 * XOR its page number.
 */
#include "JetWriter.h"

#include "platform/ole/COleVariant.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <stdexcept>

namespace tfjet {

// Each factory clears null and fills one field. The column type, not the factory that was used,
// decides which field the encoder reads.
Value Value::Int(long long nValue) {
    Value v;
    v.null = false;
    v.n = nValue;
    return v;
}

Value Value::Real(double dValue) {
    Value v;
    v.null = false;
    v.d = dValue;
    return v;
}

Value Value::Text(std::string strValue) {
    Value v;
    v.null = false;
    v.s = std::move(strValue);
    return v;
}

// Bytes shares the s field with Text. The column type decides whether s is written as raw bytes or
// converted as text.
Value Value::Bytes(std::string strBytes) {
    return Text(std::move(strBytes));
}

// The table name is resolved to that table's definition page only when EncodeRow writes the row.
// EncodeRow throws at that point if no table has the name.
Value Value::TableId(std::string strTable) {
    Value v;
    v.null = false;
    v.tableRef = std::move(strTable);
    return v;
}

// Declared here so that Build, inside the anonymous namespace, can call it before its definition
// further down.
void Rc4Xor(const unsigned char key[4], unsigned char* pData, std::size_t nLength);

namespace {

// Memo and OLE bodies up to 64 bytes follow their 12-byte header inside the row (see LongValue).
// Longer ones go to LVAL pages.
constexpr std::size_t kInlineLimit = 64; // memo/OLE values kept in the row

// The Put helpers write little-endian whatever the host order is. Put16 keeps only the low 16 bits
// of v.
void Put16(unsigned char* p, unsigned int v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void Put64(unsigned char* p, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Copies the double's bit pattern through memcpy and stores it as a little-endian 64-bit integer.
void PutDouble(unsigned char* p, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    Put64(p, v);
}

// Fixed columns sit at a set offset in the row's fixed area. Variable ones are found through the
// offset table at the row's end.
bool IsFixed(const Column& c) {
    if (c.calculated)
        return false; // the wrapper makes every calculated value variable
    switch (c.type) {
    case kBinary:
    case kText:
    case kOle:
    case kMemo:
        return false;
    default:
        return true;
    }
}

// The bytes each type takes in the fixed area. Bool takes 0 because its value is kept in the null
// mask, and so does any type not listed. Numeric takes 17: a sign byte and four 32-bit words.
int FixedSize(ColType t) {
    switch (t) {
    case kBool:
        return 0;
    case kByte:
        return 1;
    case kInt:
        return 2;
    case kLong:
    case kFloat:
        return 4;
    case kMoney:
    case kDouble:
    case kDate:
        return 8;
    case kGuid:
        return 16;
    case kNumeric:
        return 17;
    case kBigInt:
        return 8;
    case kExtDate:
        return 42;
    case kComplex:
        return 4;
    default:
        return 0;
    }
}

// The wrapper of a calculated value: 16 bytes, the length, the value, 3.
const std::size_t kCalcWrapper = 23;
// 23 bytes of wrapper plus 16, the largest value a calculated column wraps (a GUID or the 16-byte
// decimal).
const int kCalcFixedLength = 39;

// Calculated columns with these result types are declared as Double (see DeclaredType). Their true
// type is still stored in the ResultType property.
bool IsNumericResult(ColType t) {
    switch (t) {
    case kByte:
    case kInt:
    case kLong:
    case kFloat:
    case kDouble:
    case kMoney:
        return true;
    default:
        return false;
    }
}

// Whether a Null of the column is written as a wrapped value of length 0
// rather than left out: so Access 2019 writes the Null of a calculated
// Date/Time (jackcess's test file extDateTestV2019.accdb), and jackcess
// reads such a value of a fixed-length result type as null
// (CalculatedColumnUtil.CalcColImpl.read: "apparently "null" values can be
// written as actual data"). A text result keeps a Null out of the row.
bool WrapsNull(const Column& c) {
    return c.calculated && c.type != kText && c.type != kMemo;
}

// The type that the definition declares for a column.
ColType DeclaredType(const Column& c) {
    // For example, a calculated Long is declared Double, while PropertiesOf stores kLong as its
    // ResultType. Columns that are not calculated keep their own type.
    return c.calculated && IsNumericResult(c.type) ? kDouble : c.type;
}

// Text in the form that the column stores: UCS-2LE, or the compressed form
// when asked for, possible and shorter.
std::string EncodeText(const std::u16string& u, bool bCompress) {
    // The plain UCS-2LE form is always built first. It is returned when compression is off, the
    // text is empty, or packing fails or would not save space.
    std::string plain;
    plain.reserve(u.size() * 2);
    for (char16_t c : u) {
        plain += static_cast<char>(c & 0xFF);
        plain += static_cast<char>(c >> 8);
    }
    if (!bCompress || u.empty())
        return plain;
    // The packed form starts with the FF FE marker and begins in one-byte mode. A zero byte
    // switches between one-byte characters (low byte only) and two-byte characters.
    std::string packed("\xFF\xFE", 2);
    bool bOneByte = true;
    for (char16_t c : u) {
        // A NUL character would be taken for a mode switch, so such text is kept plain.
        if (c == 0)
            return plain;
        if (c < 0x100) {
            if (!bOneByte) {
                packed += '\0';
                bOneByte = true;
            }
            packed += static_cast<char>(c);
        } else {
            if ((c & 0xFF) == 0)
                return plain; // would read as a switch
            if (bOneByte) {
                packed += '\0';
                bOneByte = false;
            }
            packed += static_cast<char>(c & 0xFF);
            packed += static_cast<char>(c >> 8);
        }
    }
    // "AB" gives 4 plain bytes and 4 packed bytes (FF FE 41 42), so the plain form wins. "ABC"
    // gives 6 plain and 5 packed, so the packed form is returned.
    return packed.size() < plain.size() ? packed : plain;
}

// The bytes of a value of a fixed-length type, at p.
void EncodeFixed(const Column& c, const Value& v, unsigned char* p) {
    // Bool and unlisted types write nothing here. Integer values are cut to the field width, so an
    // Integer of 70000 is stored as 4464.
    switch (c.type) {
    case kByte:
        p[0] = static_cast<unsigned char>(v.n);
        break;
    case kBigInt:
        Put64(p, static_cast<std::uint64_t>(v.n));
        break;
    case kExtDate:
        // Date/Time Extended values arrive as their 42 raw bytes in s, and any other length
        // throws.
        if (v.s.size() != 42)
            throw std::runtime_error("jet writer: a Date/Time Extended value takes 42 bytes");
        std::memcpy(p, v.s.data(), 42);
        break;
    case kComplex:
        Put32(p, static_cast<std::uint32_t>(v.n));
        break;
    case kInt:
        Put16(p, static_cast<unsigned>(v.n));
        break;
    case kLong:
        Put32(p, static_cast<std::uint32_t>(v.n));
        break;
    case kMoney:
        Put64(p, static_cast<std::uint64_t>(v.n));
        break;
    case kFloat: {
        const float f = static_cast<float>(v.d);
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        Put32(p, u);
        break;
    }
    case kDouble:
    case kDate:
        PutDouble(p, v.d);
        break;
    case kGuid:
        if (v.s.size() != 16)
            throw std::runtime_error("jet writer: a GUID takes 16 bytes");
        std::memcpy(p, v.s.data(), 16);
        break;
    case kNumeric: {
        // Sign byte, then four 32-bit words, the most significant
        // first, each little-endian.
        const bool bNeg = v.n < 0;
        // Negates in unsigned arithmetic, so the smallest 64-bit value gets the magnitude 2^63
        // without signed overflow.
        const std::uint64_t mag =
            bNeg ? 0ULL - static_cast<std::uint64_t>(v.n) : static_cast<std::uint64_t>(v.n);
        p[0] = bNeg ? 0x80 : 0x00;
        // The top two words are always zero because the value has at most 64 bits. For example, -5
        // is written as 0x80, twelve zero bytes, then 05 00 00 00.
        Put32(p + 1, 0);
        Put32(p + 5, 0);
        Put32(p + 9, static_cast<std::uint32_t>(mag >> 32));
        Put32(p + 13, static_cast<std::uint32_t>(mag));
        break;
    }
    default:
        break;
    }
}

// A UTF-8 text in the bytes of a Windows code page.
std::string CodePageText(const std::string& strUtf8, int nCodePage) {
    // Converts with iconv to the charset named "CP" plus the number, e.g. "CP1252". It throws when
    // there is no such converter or when the text can't be converted.
    const std::string strCharset = "CP" + std::to_string(nCodePage);
    iconv_t cd = iconv_open(strCharset.c_str(), "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("jet writer: no converter for " + strCharset);
    std::string out(strUtf8.size() * 2 + 4, '\0');
    char* pIn = const_cast<char*>(strUtf8.data());
    std::size_t nIn = strUtf8.size();
    char* pOut = &out[0];
    std::size_t nOut = out.size();
    const std::size_t rc = iconv(cd, &pIn, &nIn, &pOut, &nOut);
    iconv_close(cd);
    if (rc == static_cast<std::size_t>(-1))
        throw std::runtime_error("jet writer: text not in " + strCharset + ": " + strUtf8);
    // nOut is the unused room left in out, so out.size() - nOut bytes were written.
    out.resize(out.size() - nOut);
    return out;
}

// Columns that the definition lists: all but the deleted ones, whose
// numbers and row slots stay taken.
std::size_t VisibleColumns(const Table& t) {
    // Deleted columns still count in the row's column count and in MakeLayout. Only this count of
    // the definition leaves them out.
    return static_cast<std::size_t>(std::count_if(t.columns.begin(), t.columns.end(),
                                                  [](const Column& c) { return !c.deleted; }));
}

// fixedOffset is counted from the start of the fixed area, just after the column count. varIndex
// numbers the variable columns in column order.
struct Layout {
    std::vector<int> fixedOffset; // per column
    std::vector<int> varIndex;    // per column, -1 for fixed ones
    int fixedBytes = 0;
    int varCount = 0;
};

// Deleted columns are laid out like any other column. For Long, Text, Int the result is
// fixedOffset 0, 0, 4, varIndex -1, 0, -1, fixedBytes 6 and varCount 1.
Layout MakeLayout(const std::vector<Column>& cols) {
    Layout l;
    for (const Column& c : cols) {
        if (IsFixed(c)) {
            l.fixedOffset.push_back(l.fixedBytes);
            l.varIndex.push_back(-1);
            l.fixedBytes += FixedSize(c.type);
        } else {
            l.fixedOffset.push_back(0);
            l.varIndex.push_back(l.varCount++);
        }
    }
    return l;
}

// The length the definition declares for a column. Text is given in bytes, two per character, with
// 50 characters when no size is set, so the default is 100. A calculated Text of 100 characters
// gets 200 + 23 = 223, and Memo and OLE get 0.
int DeclaredLength(const Column& c) {
    if (c.calculated && FixedSize(c.type) > 0)
        return kCalcFixedLength; // the wrapper and the largest fixed value
    if (c.calculated && c.type == kText)
        return 2 * (c.size > 0 ? c.size : 50) + static_cast<int>(kCalcWrapper);
    if (c.calculated && (c.type == kBool || c.type == kNumeric))
        return kCalcFixedLength;
    switch (c.type) {
    case kText:
        return 2 * (c.size > 0 ? c.size : 50);
    case kBinary:
        return c.size > 0 ? c.size : 255;
    case kOle:
    case kMemo:
        return 0;
    case kBool:
        return 1;
    default:
        return FixedSize(c.type);
    }
}

// Build appends pages to m_file and moves it out at the end, so each Builder builds once. It keeps
// a reference to the Database, which has to outlive it.
class Builder {
public:
    // Version 0 selects the Jet 3 layout. In Jet 4 this gives a type 0 map covering 59*8 = 472
    // pages, a map page covering 4092*8 = 32736 pages and chain pieces of 4096-12-8 = 4076 bytes;
    // in Jet 3 the figures are 984, 16352 and 2032.
    explicit Builder(const Database& db)
        : m_db(db), m_jet3(db.version == 0), m_page(m_jet3 ? 2048 : 4096), m_rco(m_jet3 ? 8 : 12),
          m_mapRow(m_jet3 ? 128 : 64), m_type0Bits((m_mapRow - 5) * 8),
          m_mapPageBits((m_page - 4) * 8), m_chainPiece(m_page - m_rco - 2 - 2 - 4) {}
    std::vector<unsigned char> Build();

private:
    // Resizing m_file can move its storage, so a pointer from Page() must not be kept across a
    // call to NewPage.
    std::size_t NewPage() {
        m_file.resize(m_file.size() + m_page, 0);
        return m_file.size() / m_page - 1;
    }
    unsigned char* Page(std::size_t n) { return &m_file[n * m_page]; }

    // Rows on data-like pages: returns (page << 8) | row.
    std::uint32_t AddRow(std::size_t pg, const unsigned char* pRow, std::size_t nSize);
    bool Fits(std::size_t pg, std::size_t nSize);
    void InitDataPage(std::size_t pg, std::uint32_t owner, bool bLval);

    std::uint32_t StoreLong(const std::string& data); // LVAL rows of one value
    // A memo or OLE value as the row holds it: the 12-byte header, then the
    // value itself or, for a longer one, a pointer to its LVAL rows.
    std::string LongValue(const std::string& body);
    std::string CalculatedValue(const Column& c, const Value& v) const;
    // Searches the names that Build recorded in table order. A linked table maps to page 0.
    std::size_t TablePage(const std::string& strName) const {
        for (const auto& entry : m_tablePages) {
            if (entry.first == strName)
                return entry.second;
        }
        throw std::runtime_error("jet writer: no table " + strName);
    }
    std::vector<unsigned char> PropertiesOf(const Table& t) const;
    void WriteTableData(const Table& t, std::size_t tdefPage, std::vector<std::size_t>& dataPages,
                        std::size_t& nRows);
    void EncodeRow(const Table& t, const Layout& l, const std::vector<Value>& vals,
                   std::vector<unsigned char>& row);
    void WriteTdef(const Table& t, std::size_t pg, std::size_t nRows, std::uint32_t usageMap,
                   std::uint32_t freeMap);
    std::vector<unsigned char> UsageMap(const std::vector<std::size_t>& pages);
    std::uint32_t AddMapRow(const std::vector<unsigned char>& row);
    void WriteHeader();
    void WriteHeaderResidue(unsigned char* p);

    // The texts of the file: UCS-2 (Jet 4), or the code page's bytes (Jet 3).
    // Memo and OLE values up to this length go to one LVAL row.
    std::size_t SinglePageLimit() const { return m_jet3 ? 1000 : 2000; }
    std::string FileText(const std::string& strUtf8, bool bCompress) const {
        return m_jet3 ? CodePageText(strUtf8, m_db.codePage)
                      : EncodeText(Utf8ToUtf16(strUtf8), bCompress);
    }
    void EncodeRow3(const Layout& l, std::vector<unsigned char>& row,
                    const std::vector<unsigned char>& nullMask,
                    const std::vector<std::size_t>& varOffsets);
    void PlaceTdef(std::size_t pg, std::vector<unsigned char>& d);
    void WriteTdef3(const Table& t, std::size_t pg, std::size_t nRows, std::uint32_t usageMap,
                    std::uint32_t freeMap);
    void WriteHeader3();

    // The indexes of a table as its definition lists them.
    struct RealIndex {
        std::vector<std::pair<unsigned, bool>> columns; // column number, ascending
        unsigned char flags = 0x80;
        std::size_t rootPage = 0;
        std::uint32_t usageMap = 0;
    };
    struct LogicalIndex {
        std::string name;
        unsigned real = 0;
        unsigned char type = 0; // 1 primary key, 2 foreign key
        std::uint32_t relPage = 0;
        int relIndex = -1;
        unsigned char relType = 0, cascadeUps = 0, cascadeDels = 0;
    };
    struct TableIndexes {
        std::vector<RealIndex> reals;
        std::vector<LogicalIndex> logicals;
    };
    void PlanIndexes(const std::vector<std::size_t>& tdefPages);
    unsigned AddLogical(std::size_t nTable, const std::vector<std::pair<unsigned, bool>>& columns,
                        LogicalIndex index, unsigned char flags, bool bShare);
    void WriteIndexDefs(const TableIndexes& ix, std::vector<unsigned char>& d);
    std::size_t IndexRootPage(std::size_t tdefPage);
    // Matches by address, so t has to be an element of m_db.tables. Any other table, such as the
    // catalogue built in Build, gets m_noIndexes.
    const TableIndexes& IndexesOf(const Table& t) const {
        for (std::size_t i = 0; i < m_db.tables.size() && i < m_indexes.size(); ++i) {
            if (&m_db.tables[i] == &t)
                return m_indexes[i];
        }
        return m_noIndexes;
    }

    const Database& m_db;
    const bool m_jet3;
    // The layout of the format: page size, where a data page counts its
    // rows, the size of a usage map row, the pages of a type 0 map row and
    // of a usage map page, the part of a long value that a page takes.
    const std::size_t m_page, m_rco, m_mapRow, m_type0Bits, m_mapPageBits, m_chainPiece;
    std::vector<unsigned char> m_file;
    std::size_t m_lvalPage = 0; // current LVAL page of the table in hand, 0 for none
    // Page 1 is the first map page. More map pages are added when the current one fills.
    std::vector<std::size_t> m_mapPages;
    std::vector<std::pair<std::string, std::size_t>> m_tablePages; // definition pages
    // Kept in step with m_db.tables by PlanIndexes.
    std::vector<TableIndexes> m_indexes;                           // by table
    TableIndexes m_noIndexes;
};

// Free space starts at the page minus its header and row count (4082 in Jet 4). The owner is the
// table's definition page, or the "LVAL" tag on long-value pages.
void Builder::InitDataPage(std::size_t pg, std::uint32_t owner, bool bLval) {
    unsigned char* p = Page(pg);
    p[0] = 0x01;
    p[1] = 0x01;
    Put16(p + 2, m_page - m_rco - 2);
    if (bLval)
        std::memcpy(p + 4, "LVAL", 4);
    else
        Put32(p + 4, owner);
    Put16(p + m_rco, 0);
}

// A row needs its own size plus a 2-byte offset entry. A page holds at most 255 rows because the
// row number takes one byte of a (page << 8) | row pointer.
bool Builder::Fits(std::size_t pg, std::size_t nSize) {
    const unsigned char* p = Page(pg);
    const unsigned nFree = p[2] | (p[3] << 8);
    const unsigned nRows = p[m_rco] | (p[m_rco + 1] << 8);
    return nSize + 2 <= nFree && nRows < 255;
}

std::uint32_t Builder::AddRow(std::size_t pg, const unsigned char* pRow, std::size_t nSize) {
    unsigned char* p = Page(pg);
    const unsigned nRows = p[m_rco] | (p[m_rco + 1] << 8);
    // Rows are packed down from the page end, and each new row ends where the last one begins. The
    // mask drops the flag bits of the offset. On a 4096-byte page a first row of 100 bytes starts
    // at 3996 and a next row of 50 at 3946.
    const unsigned nEnd =
        nRows == 0 ? m_page : ((p[m_rco + 2 * nRows] | (p[m_rco + 1 + 2 * nRows] << 8)) & 0x1FFF);
    const unsigned nStart = nEnd - static_cast<unsigned>(nSize);
    std::memcpy(p + nStart, pRow, nSize);
    Put16(p + m_rco + 2 + 2 * nRows, nStart);
    Put16(p + m_rco, nRows + 1);
    const unsigned nFree = p[2] | (p[3] << 8);
    Put16(p + 2, nFree - static_cast<unsigned>(nSize) - 2);
    // Row 2 on page 5, for example, returns 0x502.
    return static_cast<std::uint32_t>(pg << 8 | nRows);
}

// The first 4 bytes hold the body length, with 0x80000000 added when the body is inline,
// 0x40000000 when it is in one LVAL row, and nothing added for a chain. For a 300-byte body the
// field is 0x4000012C, followed by the row pointer at offset 4.
std::string Builder::LongValue(const std::string& body) {
    std::string data(12, '\0');
    unsigned char* h = reinterpret_cast<unsigned char*>(&data[0]);
    if (body.size() <= kInlineLimit) {
        Put32(h, static_cast<std::uint32_t>(body.size()) | 0x80000000u);
        data += body;
    } else if (body.size() <= SinglePageLimit()) {
        Put32(h, static_cast<std::uint32_t>(body.size()) | 0x40000000u);
        Put32(h + 4, StoreLong(body));
    } else {
        Put32(h, static_cast<std::uint32_t>(body.size()));
        Put32(h + 4, StoreLong(body));
    }
    return data;
}

// The wrapper is 16 zero bytes, the 4-byte value length at offset 16, the value, then 3 zero
// bytes. A Null gives a length of 0 and 23 bytes in all, and a Bool gives one byte, FF or 00.
std::string Builder::CalculatedValue(const Column& c, const Value& v) const {
    std::string value;
    if (v.null) {
        // Nothing inside the wrapper (see WrapsNull).
    } else if (c.type == kBool) {
        value.assign(1, v.n != 0 ? '\xFF' : '\0');
    } else if (c.type == kNumeric) {
        // An OLE DECIMAL: 2 bytes, scale, sign, high 32 and low 64 bits.
        const bool bNeg = v.n < 0;
        const std::uint64_t mag =
            bNeg ? 0ULL - static_cast<std::uint64_t>(v.n) : static_cast<std::uint64_t>(v.n);
        value.assign(16, '\0');
        unsigned char* p = reinterpret_cast<unsigned char*>(&value[0]);
        Put16(p, 14);
        p[2] = static_cast<unsigned char>(c.scale);
        p[3] = bNeg ? 0x80 : 0x00;
        // The magnitude goes in bytes 8 to 15. Bytes 4 to 7, the high 32 bits, stay zero because
        // v.n has only 64 bits.
        Put64(p + 8, mag);
    } else if (FixedSize(c.type) > 0) {
        value.assign(static_cast<std::size_t>(FixedSize(c.type)), '\0');
        EncodeFixed(c, v, reinterpret_cast<unsigned char*>(&value[0]));
    } else {
        // A text result is never compressed. In Jet 3 it is written as code-page bytes.
        value = FileText(v.s, false);
    }
    std::string data(20, '\0');
    Put32(reinterpret_cast<unsigned char*>(&data[16]), static_cast<std::uint32_t>(value.size()));
    data += value;
    data.append(kCalcWrapper - 20, '\0');
    return data;
}

// m_lvalPage carries over between values of the table in hand and is reset in WriteTableData. Long
// values of one table therefore share LVAL pages until a piece no longer fits.
std::uint32_t Builder::StoreLong(const std::string& data) {
    auto addLval = [this](const std::string& piece) {
        if (m_lvalPage == 0 || !Fits(m_lvalPage, piece.size())) {
            m_lvalPage = NewPage();
            InitDataPage(m_lvalPage, 0, true);
        }
        return AddRow(m_lvalPage, reinterpret_cast<const unsigned char*>(piece.data()),
                      piece.size());
    };
    // Up to the single-page limit the value is one LVAL row with no link.
    if (data.size() <= SinglePageLimit())
        return addLval(data);
    // A chain: the last piece first, so that each piece knows the next.
    std::vector<std::string> pieces;
    // Each piece is stored after a 4-byte pointer to the next piece, and the last piece has 0. In
    // Jet 4 a 5000-byte value splits into 4076 and 924 bytes: the 924 piece is stored first, then
    // the 4076 piece pointing to it, and the pointer to that first piece is returned.
    for (std::size_t i = 0; i < data.size(); i += m_chainPiece)
        pieces.push_back(data.substr(i, m_chainPiece));
    std::uint32_t next = 0;
    for (std::size_t k = pieces.size(); k-- > 0;) {
        std::string row(4, '\0');
        Put32(reinterpret_cast<unsigned char*>(&row[0]), next);
        row += pieces[k];
        next = addLval(row);
    }
    return next;
}

// Jet 4 row: 2-byte column count, fixed area, variable data, then eod, the offsets from last to
// first, the variable count and the null mask. Throws on a wrong value count, on text or binary
// longer than the column, and on a row too long for a page.
void Builder::EncodeRow(const Table& t, const Layout& l, const std::vector<Value>& vals,
                        std::vector<unsigned char>& row) {
    const std::size_t nCols = t.columns.size();
    if (vals.size() != nCols)
        throw std::runtime_error("jet writer: row of table " + t.name + " has " +
                                 std::to_string(vals.size()) + " values for " +
                                 std::to_string(nCols) + " columns");
    // The column count: one byte in Jet 3, two in Jet 4.
    const std::size_t nHead = m_jet3 ? 1 : 2;
    row.assign(nHead + l.fixedBytes, 0);
    row[0] = static_cast<unsigned char>(nCols);
    if (!m_jet3)
        row[1] = static_cast<unsigned char>(nCols >> 8);
    std::vector<unsigned char> nullMask((nCols + 7) / 8, 0);
    std::vector<std::size_t> varOffsets(l.varCount, 0);

    for (std::size_t i = 0; i < nCols; ++i) {
        const Column& c = t.columns[i];
        const Value& v = vals[i];
        // A set bit in the mask means the value is present. For a plain Bool the bit is the value
        // itself, so both false and NULL clear it.
        bool bPresent = !v.null || WrapsNull(c);
        if (c.type == kBool && !c.calculated)
            bPresent = !v.null && v.n != 0; // the value lives in the mask
        if (bPresent)
            nullMask[i / 8] |= static_cast<unsigned char>(1 << (i % 8));
        // Variable columns are written in the second pass. A NULL fixed value leaves zeros in its
        // slot.
        if (!IsFixed(c) || v.null)
            continue;
        // A table reference takes precedence over n and is written as the referenced table's
        // definition page number.
        if (!v.tableRef.empty()) {
            Value id = Value::Int(TablePage(v.tableRef));
            EncodeFixed(c, id, row.data() + nHead + l.fixedOffset[i]);
            continue;
        }
        EncodeFixed(c, v, row.data() + nHead + l.fixedOffset[i]);
    }

    for (std::size_t i = 0; i < nCols; ++i) {
        const Column& c = t.columns[i];
        if (IsFixed(c))
            continue;
        // The offset is recorded even for a NULL, so a missing value has length zero: its offset
        // equals the next column's offset or eod.
        varOffsets[l.varIndex[i]] = row.size();
        const Value& v = vals[i];
        if (v.null && !WrapsNull(c))
            continue;
        std::string data;
        if (c.calculated) {
            data = CalculatedValue(c, v);
            // A calculated memo is wrapped first and then stored like any memo through LongValue,
            // so it can land on LVAL pages.
            if (c.type == kMemo)
                data = LongValue(data);
            row.insert(row.end(), data.begin(), data.end());
            continue;
        }
        switch (c.type) {
        case kText:
            data = FileText(v.s, c.compressed);
            // In Jet 4 the check is against the declared byte length plus 2. Jet 3 code-page text
            // is not checked here.
            if (!m_jet3 && data.size() > static_cast<std::size_t>(DeclaredLength(c)) + 2)
                throw std::runtime_error("jet writer: text longer than its column " + c.name);
            break;
        case kBinary:
            data = v.s;
            if (data.size() > static_cast<std::size_t>(DeclaredLength(c)))
                throw std::runtime_error("jet writer: binary longer than its column " + c.name);
            break;
        case kMemo:
        case kOle:
            data = LongValue(c.type == kMemo ? FileText(v.s, c.compressed) : v.s);
            break;
        default:
            break;
        }
        row.insert(row.end(), data.begin(), data.end());
    }

    if (m_jet3) {
        EncodeRow3(l, row, nullMask, varOffsets);
    } else if (l.varCount > 0) {
        // eod is the row offset where the variable data ends.
        const std::size_t eod = row.size();
        row.push_back(static_cast<unsigned char>(eod));
        row.push_back(static_cast<unsigned char>(eod >> 8));
        for (int k = l.varCount; k-- > 0;) {
            row.push_back(static_cast<unsigned char>(varOffsets[k]));
            row.push_back(static_cast<unsigned char>(varOffsets[k] >> 8));
        }
        row.push_back(static_cast<unsigned char>(l.varCount));
        row.push_back(static_cast<unsigned char>(l.varCount >> 8));
    }
    if (!m_jet3)
        row.insert(row.end(), nullMask.begin(), nullMask.end());
    // In Jet 4 this caps a row at 4096 - 12 - 4 = 4080 bytes.
    if (row.size() > m_page - m_rco - 4)
        throw std::runtime_error("jet writer: a row of table " + t.name + " is longer than a page");
}

// The end of a Jet 3 row: offsets of one byte each, so that a jump table
// gives, for each 256 bytes, the first variable column at or past them.
// In memory: eod, the offsets from the last column to the first, the jump
// table from its last entry to its first, the count, the null mask.
void Builder::EncodeRow3(const Layout& l, std::vector<unsigned char>& row,
                         const std::vector<unsigned char>& nullMask,
                         const std::vector<std::size_t>& varOffsets) {
    // Offsets are stored modulo 256, and the jump table gives the high part. With offsets 10 and
    // 280 and the data ending at 300, the single jump entry is 1, the index of the first offset at
    // or past 256.
    if (l.varCount > 0) {
        std::vector<std::size_t> offsets(varOffsets);
        offsets.push_back(row.size()); // eod, read as one more offset
        const std::size_t nDataEnd = row.size();
        std::vector<unsigned char> jumps;
        for (std::size_t k = 1; k <= nDataEnd / 256; ++k) {
            std::size_t i = 0;
            // The loop always stops by eod at the latest, since eod equals nDataEnd, which is at
            // least k*256.
            while (offsets[i] < k * 256)
                ++i;
            jumps.push_back(static_cast<unsigned char>(i));
        }
        // The reader counts jump entries from the row's whole length; when
        // that gives one more than the offsets need, a dummy entry fills it.
        const std::size_t nFixedTail = 1 + offsets.size() - 1 + 1 + nullMask.size();
        // Adds 0xFF entries while the row's full length implies more jump entries than were
        // computed, but never more than nDataEnd/256 + 1 entries.
        while ((nDataEnd + nFixedTail + jumps.size() - 1) / 256 > jumps.size() &&
               jumps.size() < nDataEnd / 256 + 1)
            jumps.push_back(0xFF);
        // Only the low byte of each offset is kept. The jump table gives the rest.
        for (std::size_t k = offsets.size(); k-- > 0;)
            row.push_back(static_cast<unsigned char>(offsets[k]));
        for (std::size_t k = jumps.size(); k-- > 0;)
            row.push_back(jumps[k]);
        row.push_back(static_cast<unsigned char>(l.varCount));
    }
    row.insert(row.end(), nullMask.begin(), nullMask.end());
}

// Writes the listed rows, then the generated ones. The index i counts across both, and
// overflowRows and deletedRows refer to that count. nRows counts only the rows that are not
// deleted, and m_lvalPage is reset so tables never share LVAL pages.
void Builder::WriteTableData(const Table& t, std::size_t tdefPage,
                             std::vector<std::size_t>& dataPages, std::size_t& nRows) {
    const Layout l = MakeLayout(t.columns);
    std::vector<unsigned char> row;
    std::size_t cur = 0;
    m_lvalPage = 0;
    nRows = 0;
    std::size_t overflow = 0; // the page that takes moved rows
    std::size_t nIndex = 0;
    auto has = [](const std::vector<std::size_t>& v, std::size_t i) {
        return std::find(v.begin(), v.end(), i) != v.end();
    };
    auto newDataPage = [&]() {
        const std::size_t pg = NewPage();
        InitDataPage(pg, static_cast<std::uint32_t>(tdefPage), false);
        dataPages.push_back(pg);
        return pg;
    };
    auto put = [&](const std::vector<Value>& vals) {
        const std::size_t i = nIndex++;
        EncodeRow(t, l, vals, row);
        unsigned nFlags = 0;
        if (has(t.overflowRows, i)) {
            // The row lies on a page of its own kind, hidden from a scan
            // of that page; its place holds a pointer to it.
            if (overflow == 0 || !Fits(overflow, row.size()))
                overflow = newDataPage();
            const std::uint32_t moved = AddRow(overflow, row.data(), row.size());
            // Sets 0x80 in the high byte of the moved row's offset entry. The 4-byte pointer left
            // in its place is flagged 0x40 in the same way.
            Page(overflow)[m_rco + 3 + 2 * (moved & 0xFF)] |= 0x80;
            row.assign(4, 0);
            Put32(row.data(), moved);
            nFlags = 0x40;
        }
        if (has(t.deletedRows, i))
            nFlags |= 0x80;
        else
            ++nRows;
        // A row that doesn't fit opens a new data page. Overflow pages also come from newDataPage,
        // so they are listed in dataPages and owned by the table.
        if (cur == 0 || !Fits(cur, row.size()))
            cur = newDataPage();
        const std::uint32_t at = AddRow(cur, row.data(), row.size());
        Page(cur)[m_rco + 3 + 2 * (at & 0xFF)] |= static_cast<unsigned char>(nFlags);
    };
    for (const auto& vals : t.rows)
        put(vals);
    std::vector<Value> generated;
    for (std::size_t i = 0; i < t.generatedRows; ++i) {
        generated.assign(t.columns.size(), Value());
        t.generate(i, generated);
        put(generated);
    }
}

// Jet 4 definition: a 63-byte header, 12 bytes per physical index starting with its row count,
// 25-byte column entries for visible columns, their names, the index definitions and an FF FF end.
// Each index row count is set to nRows even though the index roots hold no entries.
void Builder::WriteTdef(const Table& t, std::size_t pg, std::size_t nRows, std::uint32_t usageMap,
                        std::uint32_t freeMap) {
    if (m_jet3) {
        WriteTdef3(t, pg, nRows, usageMap, freeMap);
        return;
    }
    const Layout l = MakeLayout(t.columns);
    const TableIndexes& ix = IndexesOf(t);
    std::vector<unsigned char> d(63, 0);
    d[0] = 0x02;
    d[1] = 0x01;
    Put32(&d[16], static_cast<std::uint32_t>(nRows));
    d[40] = t.system ? 0x53 : 0x4E;
    Put16(&d[41], static_cast<unsigned>(t.columns.size()));
    Put16(&d[43], static_cast<unsigned>(l.varCount));
    Put16(&d[45], static_cast<unsigned>(VisibleColumns(t)));
    Put32(&d[47], static_cast<std::uint32_t>(ix.logicals.size()));
    Put32(&d[51], static_cast<std::uint32_t>(ix.reals.size()));
    Put32(&d[55], usageMap);
    Put32(&d[59], freeMap);
    // The row counts of the physical indexes.
    for (std::size_t i = 0; i < ix.reals.size(); ++i) {
        unsigned char counts[12] = {};
        Put32(counts, static_cast<std::uint32_t>(nRows));
        d.insert(d.end(), counts, counts + 12);
    }
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns[i];
        if (c.deleted)
            continue;
        unsigned char e[25] = {};
        e[0] = DeclaredType(c);
        // The column number is written at offsets 5 and 9. Offset 7 holds the variable index, or 0
        // for a fixed column.
        Put16(e + 5, static_cast<unsigned>(i));
        Put16(e + 7, l.varIndex[i] < 0 ? 0 : static_cast<unsigned>(l.varIndex[i]));
        Put16(e + 9, static_cast<unsigned>(i));
        if (c.type == kNumeric) {
            e[11] = static_cast<unsigned char>(c.precision);
            e[12] = static_cast<unsigned char>(c.scale);
        } else if (c.type == kText || c.type == kMemo) {
            Put16(e + 11, static_cast<unsigned>(m_db.sortOrder));
        } else if (c.type == kComplex) {
            Put32(e + 11, c.complexId);
        }
        // 0x01 marks a fixed column and 0x04 an AutoNumber. 0x02 is set on every column.
        e[15] = static_cast<unsigned char>((IsFixed(c) ? 0x01 : 0x00) | 0x02 |
                                           (c.autoNumber ? 0x04 : 0x00));
        e[16] = (c.compressed && (c.type == kText || c.type == kMemo)) ? 0x01 : 0x00;
        // Calculated columns get 0xC0 here, along with the declared type and the wrapper-sized
        // length set elsewhere.
        if (c.calculated)
            e[16] |= 0xC0;
        Put16(e + 21, static_cast<unsigned>(l.fixedOffset[i]));
        Put16(e + 23, static_cast<unsigned>(DeclaredLength(c)));
        d.insert(d.end(), e, e + 25);
    }
    for (const Column& c : t.columns) {
        if (c.deleted)
            continue;
        const std::string name = EncodeText(Utf8ToUtf16(c.name), false);
        // Names are written as uncompressed UCS-2, so 128 bytes allows 64 characters.
        if (name.size() > 128)
            throw std::runtime_error("jet writer: column name too long: " + c.name);
        d.push_back(static_cast<unsigned char>(name.size()));
        d.push_back(static_cast<unsigned char>(name.size() >> 8));
        d.insert(d.end(), name.begin(), name.end());
    }
    WriteIndexDefs(ix, d);
    d.push_back(0xFF);
    d.push_back(0xFF);
    PlaceTdef(pg, d);
}

// Each physical block has ten 3-byte column slots (number, then 1 for ascending), with unused
// slots set to FFFF, followed by the usage map row, the root page and the flags. Then come the
// logical blocks and the logical index names.
void Builder::WriteIndexDefs(const TableIndexes& ix, std::vector<unsigned char>& d) {
    // Jet 4 and later: a 4-byte lead before each block and padding after
    // the flags (physical: 52 bytes, logical: 28); Jet 3: 39 and 20.
    const std::size_t nLead = m_jet3 ? 0 : 4;
    for (const RealIndex& r : ix.reals) {
        std::vector<unsigned char> e(m_jet3 ? 39 : 52, 0);
        for (std::size_t k = 0; k < 10; ++k) {
            unsigned char* c = &e[nLead + 3 * k];
            if (k < r.columns.size()) {
                Put16(c, r.columns[k].first);
                c[2] = r.columns[k].second ? 0x01 : 0x00;
            } else {
                Put16(c, 0xFFFF);
            }
        }
        Put32(&e[nLead + 30], r.usageMap);
        Put32(&e[nLead + 34], static_cast<std::uint32_t>(r.rootPage));
        // The flags sit at offset 46 of the block in Jet 4 and at offset 38 in Jet 3.
        e[nLead + 38 + (m_jet3 ? 0 : 4)] = r.flags;
        d.insert(d.end(), e.begin(), e.end());
    }
    for (std::size_t i = 0; i < ix.logicals.size(); ++i) {
        const LogicalIndex& li = ix.logicals[i];
        std::vector<unsigned char> e(m_jet3 ? 20 : 28, 0);
        // A logical index's number is its position. relIndex -1, meaning no relationship, is
        // written as FFFFFFFF.
        Put32(&e[nLead], static_cast<std::uint32_t>(i));
        Put32(&e[nLead + 4], li.real);
        e[nLead + 8] = li.relType;
        Put32(&e[nLead + 9], static_cast<std::uint32_t>(li.relIndex));
        Put32(&e[nLead + 13], li.relPage);
        e[nLead + 17] = li.cascadeUps;
        e[nLead + 18] = li.cascadeDels;
        e[nLead + 19] = li.type;
        d.insert(d.end(), e.begin(), e.end());
    }
    for (const LogicalIndex& li : ix.logicals) {
        const std::string name = FileText(li.name, false);
        if (m_jet3) {
            d.push_back(static_cast<unsigned char>(name.size()));
        } else {
            d.push_back(static_cast<unsigned char>(name.size()));
            d.push_back(static_cast<unsigned char>(name.size() >> 8));
        }
        d.insert(d.end(), name.begin(), name.end());
    }
}

// Jet 4 free space is 4096 - 0x1E0 = 3616. The owner field points at the table's definition page.
std::size_t Builder::IndexRootPage(std::size_t tdefPage) {
    // An empty leaf: its entry mask from 0x1B (Jet 3: 0x16), entries from
    // 0x1E0 (0xF8), none written.
    const std::size_t pg = NewPage();
    unsigned char* p = Page(pg);
    p[0] = 0x04;
    p[1] = 0x01;
    Put16(p + 2, static_cast<unsigned>(m_page - (m_jet3 ? 0xF8 : 0x1E0)));
    Put32(p + 4, static_cast<std::uint32_t>(tdefPage));
    return pg;
}

// With bShare, the logical index reuses the last physical index that has the same columns and
// directions, and that index keeps its original flags. Declared indexes pass false, so two
// declared indexes on the same columns get two physical indexes. Returns the new logical index's
// number.
unsigned Builder::AddLogical(std::size_t nTable,
                             const std::vector<std::pair<unsigned, bool>>& columns,
                             LogicalIndex index, unsigned char flags, bool bShare) {
    TableIndexes& ix = m_indexes[nTable];
    unsigned nReal = static_cast<unsigned>(ix.reals.size());
    for (unsigned i = 0; bShare && i < ix.reals.size(); ++i) {
        if (ix.reals[i].columns == columns)
            nReal = i;
    }
    if (nReal == ix.reals.size()) {
        RealIndex r;
        r.columns = columns;
        r.flags = flags;
        ix.reals.push_back(r);
    }
    index.real = nReal;
    ix.logicals.push_back(index);
    return static_cast<unsigned>(ix.logicals.size() - 1);
}

// Needs the definition pages, since relationships store them. It runs after the table data, so
// root pages are allocated after every data page. Declared indexes come first, then each
// relationship adds one logical index to each side.
void Builder::PlanIndexes(const std::vector<std::size_t>& tdefPages) {
    const std::size_t nTables = m_db.tables.size();
    m_indexes.assign(nTables, TableIndexes());
    auto columnNumber = [](const Table& t, const std::string& strName) {
        for (std::size_t i = 0; i < t.columns.size(); ++i) {
            if (t.columns[i].name == strName && !t.columns[i].deleted)
                return static_cast<unsigned>(i);
        }
        throw std::runtime_error("jet writer: table " + t.name + " has no column " + strName);
    };
    auto tableNumber = [&](const std::string& strName) {
        for (std::size_t i = 0; i < nTables; ++i) {
            if (m_db.tables[i].name == strName)
                return i;
        }
        throw std::runtime_error("jet writer: no table " + strName);
    };
    for (std::size_t i = 0; i < nTables; ++i) {
        const Table& t = m_db.tables[i];
        for (const Index& index : t.indexes) {
            if (index.columns.empty() || index.columns.size() > 10)
                throw std::runtime_error("jet writer: index " + index.name +
                                         " needs 1 to 10 columns");
            std::vector<std::pair<unsigned, bool>> columns;
            for (const std::string& strColumn : index.columns) {
                // A leading '-' makes the column descending. The bool in each pair is true for
                // ascending.
                const bool bDescending = !strColumn.empty() && strColumn[0] == '-';
                columns.emplace_back(columnNumber(t, bDescending ? strColumn.substr(1) : strColumn),
                                     !bDescending);
            }
            LogicalIndex li;
            li.name = index.name;
            li.type = index.primary ? 1 : 0;
            AddLogical(i, columns, li, (index.primary || index.unique) ? 0x81 : 0x80, false);
        }
    }
    for (const Relationship& r : m_db.relationships) {
        // Relationships with flag 0x2 get no indexes; they still appear as MSysRelationships rows
        // and catalogue entries.
        if ((r.flags & 0x2) != 0)
            continue;
        const std::size_t nPrimary = tableNumber(r.table);
        const std::size_t nForeign = tableNumber(r.foreignTable);
        std::vector<std::pair<unsigned, bool>> primaryColumns, foreignColumns;
        for (const auto& pair : r.columns) {
            primaryColumns.emplace_back(columnNumber(m_db.tables[nPrimary], pair.first), true);
            foreignColumns.emplace_back(columnNumber(m_db.tables[nForeign], pair.second), true);
        }
        LogicalIndex li;
        li.name = r.name;
        li.type = 2;
        li.cascadeUps = (r.flags & 0x100) != 0 ? 1 : 0;
        // cascadeDels is 1 when 0x1000 is set, otherwise 2 when 0x2000 is set.
        li.cascadeDels = (r.flags & 0x1000) != 0 ? 1 : ((r.flags & 0x2000) != 0 ? 2 : 0);
        li.relType = 1;
        // The foreign side points at the primary table with relType 1, and the primary side at the
        // foreign table with relType 2. The foreign index learns the primary index's number only
        // after the primary index has been added.
        li.relPage = static_cast<std::uint32_t>(tdefPages[nPrimary]);
        const unsigned nForeignIndex = AddLogical(nForeign, foreignColumns, li, 0x80, true);
        li.relType = 2;
        li.relPage = static_cast<std::uint32_t>(tdefPages[nForeign]);
        li.relIndex = static_cast<int>(nForeignIndex);
        const unsigned nPrimaryIndex = AddLogical(nPrimary, primaryColumns, li, 0x80, true);
        m_indexes[nForeign].logicals[nForeignIndex].relIndex = static_cast<int>(nPrimaryIndex);
    }
    for (std::size_t i = 0; i < nTables; ++i) {
        for (RealIndex& r : m_indexes[i].reals)
            r.rootPage = IndexRootPage(tdefPages[i]);
    }
}

// A type 0 row is a start page and a bitmap of m_type0Bits pages. For pages 20, 21 and 25 the
// start is 20 and byte 5 is 0x23. An empty list gives type 0 from page 0 with no bits set.
std::vector<unsigned char> Builder::UsageMap(const std::vector<std::size_t>& pages) {
    std::vector<unsigned char> row(m_mapRow, 0);
    if (pages.empty())
        return row; // type 0 from page 0, nothing set
    const std::size_t first = pages.front();
    const std::size_t last = pages.back();
    if (last - first < m_type0Bits) {
        row[0] = 0x00;
        Put32(&row[1], static_cast<std::uint32_t>(first));
        for (std::size_t pg : pages)
            row[5 + (pg - first) / 8] |= static_cast<unsigned char>(1 << ((pg - first) % 8));
        return row;
    }
    // Type 1: pointers to usage map pages, each covering m_mapPageBits pages.
    row[0] = 0x01;
    // Type 1 stores one map page pointer for each block of m_mapPageBits pages counted from page
    // 0. Blocks with no pages keep a 0 pointer, and Jet 4 rows hold 15 pointers.
    const std::size_t nMaps = last / m_mapPageBits + 1;
    if (nMaps > (m_mapRow - 1) / 4)
        throw std::runtime_error("jet writer: file too large for its usage maps");
    std::vector<std::size_t> mapPages(nMaps, 0);
    for (std::size_t pg : pages) {
        const std::size_t k = pg / m_mapPageBits;
        if (mapPages[k] == 0) {
            mapPages[k] = NewPage();
            unsigned char* p = Page(mapPages[k]);
            p[0] = 0x05;
            p[1] = 0x01;
        }
        const std::size_t bit = pg % m_mapPageBits;
        Page(mapPages[k])[4 + bit / 8] |= static_cast<unsigned char>(1 << (bit % 8));
    }
    for (std::size_t k = 0; k < nMaps; ++k)
        Put32(&row[1 + 4 * k], static_cast<std::uint32_t>(mapPages[k]));
    return row;
}

// The first map row claims page 1, which Build reserved. Returns the row pointer that definitions
// refer to.
std::uint32_t Builder::AddMapRow(const std::vector<unsigned char>& row) {
    if (m_mapPages.empty() || !Fits(m_mapPages.back(), row.size())) {
        const std::size_t pg = m_mapPages.empty() ? 1 : NewPage();
        InitDataPage(pg, 0, false);
        m_mapPages.push_back(pg);
    }
    return AddRow(m_mapPages.back(), row.data(), row.size());
}

// A definition longer than a page goes on over more pages, each after a
// header of 8 bytes that points at the next.
void Builder::PlaceTdef(std::size_t pg, std::vector<unsigned char>& d) {
    // The total length minus 8 goes at offset 8. A 5000-byte Jet 4 definition puts 4096 bytes on
    // the first page and 904 on a second page, whose free space is 4096 - 8 - 904 = 3184.
    Put32(&d[8], static_cast<std::uint32_t>(d.size() - 8));
    const std::size_t nFirst = std::min(d.size(), m_page);
    if (!m_jet3)
        Put16(&d[2], static_cast<unsigned>(m_page - nFirst));
    std::memcpy(Page(pg), d.data(), nFirst);
    std::size_t nDone = nFirst;
    std::size_t prev = pg;
    while (nDone < d.size()) {
        const std::size_t next = NewPage();
        Put32(Page(prev) + 4, static_cast<std::uint32_t>(next));
        unsigned char* p = Page(next);
        const std::size_t n = std::min(d.size() - nDone, m_page - 8);
        p[0] = 0x02;
        p[1] = 0x01;
        if (m_jet3) {
            p[2] = 'V';
            p[3] = 'C';
        } else {
            Put16(p + 2, static_cast<unsigned>(m_page - 8 - n));
        }
        std::memcpy(p + 8, d.data() + nDone, n);
        nDone += n;
        prev = next;
    }
}

// Jet 3 definition: a 43-byte header, 8 bytes per physical index for its row count, 18-byte column
// entries with the code page for texts, and a text length in characters rather than bytes. Names
// have a one-byte length and may be at most 64 bytes.
void Builder::WriteTdef3(const Table& t, std::size_t pg, std::size_t nRows, std::uint32_t usageMap,
                         std::uint32_t freeMap) {
    const Layout l = MakeLayout(t.columns);
    const TableIndexes& ix = IndexesOf(t);
    std::vector<unsigned char> d(43, 0);
    d[0] = 0x02;
    d[1] = 0x01;
    d[2] = 'V';
    d[3] = 'C';
    Put32(&d[12], static_cast<std::uint32_t>(nRows));
    d[20] = t.system ? 0x53 : 0x4E;
    Put16(&d[21], static_cast<unsigned>(t.columns.size()));
    Put16(&d[23], static_cast<unsigned>(l.varCount));
    Put16(&d[25], static_cast<unsigned>(VisibleColumns(t)));
    Put32(&d[27], static_cast<std::uint32_t>(ix.logicals.size()));
    Put32(&d[31], static_cast<std::uint32_t>(ix.reals.size()));
    Put32(&d[35], usageMap);
    Put32(&d[39], freeMap);
    for (std::size_t i = 0; i < ix.reals.size(); ++i) {
        unsigned char counts[8] = {};
        Put32(counts, static_cast<std::uint32_t>(nRows));
        d.insert(d.end(), counts, counts + 8);
    }
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns[i];
        if (c.deleted)
            continue;
        unsigned char e[18] = {};
        e[0] = c.type;
        Put16(e + 1, static_cast<unsigned>(i));
        Put16(e + 3, l.varIndex[i] < 0 ? 0 : static_cast<unsigned>(l.varIndex[i]));
        Put16(e + 5, static_cast<unsigned>(i));
        if (c.type == kNumeric) {
            e[11] = static_cast<unsigned char>(c.precision);
            e[12] = static_cast<unsigned char>(c.scale);
        } else if (c.type == kText || c.type == kMemo) {
            Put16(e + 9, static_cast<unsigned>(m_db.sortOrder));
            Put16(e + 11, static_cast<unsigned>(m_db.codePage));
        }
        e[13] = static_cast<unsigned char>((IsFixed(c) ? 0x01 : 0x00) | 0x02 |
                                           (c.autoNumber ? 0x04 : 0x00));
        Put16(e + 14, static_cast<unsigned>(l.fixedOffset[i]));
        Put16(e + 16, static_cast<unsigned>(c.type == kText ? (c.size > 0 ? c.size : 50)
                                                            : DeclaredLength(c)));
        d.insert(d.end(), e, e + 18);
    }
    for (const Column& c : t.columns) {
        if (c.deleted)
            continue;
        const std::string name = FileText(c.name, false);
        if (name.size() > 64)
            throw std::runtime_error("jet writer: column name too long: " + c.name);
        d.push_back(static_cast<unsigned char>(name.size()));
        d.insert(d.end(), name.begin(), name.end());
    }
    WriteIndexDefs(ix, d);
    d.push_back(0xFF);
    d.push_back(0xFF);
    PlaceTdef(pg, d);
}

// The Jet 3 header: version 0; in the 126 masked bytes the sort order
// (0x3A), the code page (0x3C), a zero database key and the password as
// code-page bytes (0x42, 20 bytes, without the date mask of Jet 4).
void Builder::WriteHeader3() {
    unsigned char* p = Page(0);
    p[0] = 0x00;
    p[1] = 0x01;
    std::memcpy(p + 4, "Standard Jet DB", 15);
    Put32(p + 0x14, 0);
    unsigned char region[126] = {};
    auto at = [&region](std::size_t nOffset) { return region + (nOffset - 0x18); };
    Put16(at(0x3A), static_cast<unsigned>(m_db.sortOrder));
    Put16(at(0x3C),
          static_cast<unsigned>(m_db.headerCodePage >= 0 ? m_db.headerCodePage : m_db.codePage));
    Put32(at(0x3E), m_db.pageKey);
    const std::string pwd = CodePageText(m_db.password, m_db.codePage);
    if (pwd.size() > 20)
        throw std::runtime_error("jet writer: password longer than 20 bytes");
    std::memcpy(at(0x42), pwd.data(), pwd.size());
    // XORs the whole region with the mask stream, so the sort order, code page, key and password
    // are all stored masked.
    const std::vector<unsigned char> stream = HeaderMaskStream(126);
    for (int i = 0; i < 126; ++i)
        p[0x18 + i] = region[i] ^ stream[i];
}

// Copied unmasked at 0x299, the offset EncryptAccdb uses for its EncryptionInfo. Throws if it
// would run past the page.
void Builder::WriteHeaderResidue(unsigned char* p) {
    const std::string& residue = m_db.headerResidue;
    if (0x299 + residue.size() > m_page)
        throw std::runtime_error("jet writer: header residue too long");
    std::memcpy(p + 0x299, residue.data(), residue.size());
}

void Builder::WriteHeader() {
    if (m_jet3) {
        WriteHeader3();
        return;
    }
    unsigned char* p = Page(0);
    p[0] = 0x00;
    p[1] = 0x01;
    std::memcpy(p + 4, m_db.version >= 2 ? "Standard ACE DB" : "Standard Jet DB", 15);
    p[0x14] = static_cast<unsigned char>(m_db.version);
    // When no subversion is given, version 3 gets 1 and every other version 0.
    p[0x15] = static_cast<unsigned char>(m_db.subVersion >= 0 ? m_db.subVersion
                                                              : (m_db.version == 3 ? 1 : 0));
    // The masked region from 0x18, addressed by header offsets.
    unsigned char region[128] = {};
    auto at = [&region](std::size_t nOffset) { return region + (nOffset - 0x18); };
    Put16(at(0x3C), static_cast<unsigned>(m_db.codePage));
    Put32(at(0x3E), m_db.pageKey);
    // Written before the masking, which touches only 0x18 to 0x97, so the residue at 0x299 stays
    // as given.
    WriteHeaderResidue(p);
    const std::u16string pwd = Utf8ToUtf16(m_db.password);
    if (pwd.size() > 20)
        throw std::runtime_error("jet writer: password longer than 20 characters");
    unsigned char pwdBytes[40] = {};
    for (std::size_t i = 0; i < pwd.size(); ++i)
        Put16(pwdBytes + 2 * i, pwd[i]);
    // The password's UCS-2 bytes are XORed with the creation date cut to an integer, repeated
    // every 4 bytes. For 38791.5 the mask is 87 97 00 00, so unused password bytes hold the mask
    // itself.
    unsigned char dateMask[4];
    Put32(dateMask, static_cast<std::uint32_t>(static_cast<std::int32_t>(m_db.creationDate)));
    for (int i = 0; i < 40; ++i)
        at(0x42)[i] = pwdBytes[i] ^ dateMask[i % 4];
    Put32(at(0x6E), static_cast<std::uint32_t>(m_db.sortOrder));
    PutDouble(at(0x72), m_db.creationDate);
    const std::vector<unsigned char> stream = HeaderMaskStream(128);
    for (int i = 0; i < 128; ++i)
        p[0x18 + i] = region[i] ^ stream[i];
}

// The LvProp value of a table (jackcess's PropertyMaps): "MR2\0", the chunk
// of property names (type 0x80), then a chunk of type 0x00 for the table's
// own properties and one of type 0x01 for each column that has any: a
// calculated column's "Expression" (a memo) and "ResultType" (a byte), and
// the properties a column is given. Each chunk: 4-byte length, 2-byte
// type; a value block names its object, then each value: its length, a
// flag byte, its type, the index of its name, the length of its data.
std::vector<unsigned char> Builder::PropertiesOf(const Table& t) const {
    std::vector<unsigned char> blob;
    auto put16 = [](std::string& out, unsigned v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::string& out, std::uint32_t v) {
        put16(out, v & 0xFFFF);
        put16(out, v >> 16);
    };
    auto chunk = [&](unsigned nType, const std::string& body) {
        std::string c;
        put32(c, static_cast<std::uint32_t>(body.size() + 6));
        put16(c, nType);
        c += body;
        blob.insert(blob.end(), c.begin(), c.end());
    };
    auto wide = [&](const std::string& strUtf8) { return FileText(strUtf8, false); };
    struct Prop {
        const char* pszName;
        unsigned nType;
        std::string value;
    };
    // The properties of each object, the table's first.
    std::vector<std::pair<std::string, std::vector<Prop>>> objects;
    std::vector<Prop> tableProps;
    // The table is always objects[0]. If it has no properties, its chunk is skipped below.
    if (!t.description.empty())
        tableProps.push_back({"Description", kMemo, wide(t.description)});
    objects.emplace_back(t.name, tableProps);
    for (const Column& c : t.columns) {
        if (c.deleted)
            continue;
        std::vector<Prop> props;
        if (c.calculated) {
            props.push_back({"Expression", kMemo, wide(c.expression)});
            props.push_back({"ResultType", kByte, std::string(1, static_cast<char>(c.type))});
        }
        if (c.required)
            props.push_back({"Required", kBool, std::string(1, '\xFF')});
        if (!c.defaultValue.empty())
            props.push_back({"DefaultValue", kMemo, wide(c.defaultValue)});
        if (!c.description.empty())
            props.push_back({"Description", kMemo, wide(c.description)});
        if (!c.validationRule.empty())
            props.push_back({"ValidationRule", kText, wide(c.validationRule)});
        if (!c.validationText.empty())
            props.push_back({"ValidationText", kText, wide(c.validationText)});
        if (!props.empty())
            objects.emplace_back(c.name, props);
    }
    std::vector<std::string> names;
    for (const auto& object : objects) {
        for (const Prop& prop : object.second) {
            if (std::find(names.begin(), names.end(), prop.pszName) == names.end())
                names.push_back(prop.pszName);
        }
    }
    // With no properties at all, or in Jet 3, the blob stays empty and the catalogue leaves LvProp
    // NULL.
    if (names.empty() || m_jet3)
        return blob;
    blob = {'M', 'R', '2', 0};
    std::string strNames;
    for (const std::string& strName : names) {
        const std::string w = wide(strName);
        put16(strNames, static_cast<unsigned>(w.size()));
        strNames += w;
    }
    chunk(0x80, strNames);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i].second.empty())
            continue;
        const std::string strName = wide(objects[i].first);
        std::string body;
        for (const Prop& prop : objects[i].second) {
            // The name index is the name's position in the names chunk, where names appear in
            // order of first use.
            const auto nName = static_cast<unsigned>(
                std::find(names.begin(), names.end(), prop.pszName) - names.begin());
            put16(body, static_cast<unsigned>(8 + prop.value.size()));
            body += '\0'; // flags
            body += static_cast<char>(prop.nType);
            put16(body, nName);
            put16(body, static_cast<unsigned>(prop.value.size()));
            body += prop.value;
        }
        std::string head;
        // The block head gives its own 6 bytes plus the name's length, then the name's 2-byte
        // length.
        put32(head, static_cast<std::uint32_t>(6 + strName.size()));
        put16(head, static_cast<unsigned>(strName.size()));
        chunk(i == 0 ? 0x00 : 0x01, head + strName + body);
    }
    return blob;
}

// MSysObjects always uses definition page 2, and its ids stand in for table page numbers.
Table CatalogueTable() {
    Table t;
    t.name = "MSysObjects";
    t.system = true;
    t.columns = {
        {"Id", kLong},
        {"ParentId", kLong},
        {"Name", kText, 255},
        {"Type", kInt},
        {"DateCreate", kDate},
        {"DateUpdate", kDate},
        {"Owner", kBinary, 255},
        {"Flags", kLong},
        {"Database", kMemo},
        {"Connect", kMemo},
        {"ForeignName", kText, 255},
        {"RmtInfoShort", kBinary, 255},
        {"RmtInfoLong", kOle},
        {"Lv", kOle},
        {"LvProp", kOle},
        {"LvModule", kOle},
        {"LvExtra", kOle},
    };
    return t;
}

// Sets Id, ParentId, Name, Type, both dates and Flags; the other columns stay NULL.
std::vector<Value> CatalogueRow(long long nId, long long nParent, const std::string& name,
                                int nType, long long nFlags, double dDate) {
    std::vector<Value> v(17);
    v[0] = Value::Int(nId);
    v[1] = Value::Int(nParent);
    v[2] = Value::Text(name);
    v[3] = Value::Int(nType);
    v[4] = Value::Real(dDate);
    v[5] = Value::Real(dDate);
    v[7] = Value::Int(nFlags);
    return v;
}

std::vector<unsigned char> Builder::Build() {
    const std::size_t nTables = m_db.tables.size();
    for (const Table& t : m_db.tables) {
        if (t.linkedType != 0)
            continue;
        // Linked tables are not checked because they get no pages or rows.
        if (t.columns.empty() || t.columns.size() > 255)
            throw std::runtime_error("jet writer: table " + t.name + " needs 1 to 255 columns");
        if (t.generatedRows > 0 && !t.generate)
            throw std::runtime_error("jet writer: table " + t.name + " has no row generator");
    }
    // 0: header, 1: usage maps, 2: MSysObjects.
    m_file.assign(3 * m_page, 0);
    std::vector<std::size_t> tdefPages(nTables);
    for (std::size_t i = 0; i < nTables; ++i) {
        // Definition pages are allocated before any data, so TableId values and relationships can
        // use the page numbers.
        tdefPages[i] = m_db.tables[i].linkedType ? 0 : NewPage();
        m_tablePages.emplace_back(m_db.tables[i].name, tdefPages[i]);
    }

    std::vector<std::vector<std::size_t>> dataPages(nTables);
    std::vector<std::size_t> rowCounts(nTables);
    for (std::size_t i = 0; i < nTables; ++i) {
        if (!m_db.tables[i].linkedType)
            WriteTableData(m_db.tables[i], tdefPages[i], dataPages[i], rowCounts[i]);
    }
    PlanIndexes(tdefPages);

    Table cat = CatalogueTable();
    // The 32-bit pattern is sign-extended, so the Long column stores the same bits.
    const long long kSystemFlags = static_cast<std::int32_t>(0x80000002u);
    const double dDate = m_db.creationDate;
    // Three container rows are the parent of every table. A stored table's id is its definition
    // page, such as 2 for MSysObjects.
    cat.rows.push_back(CatalogueRow(0x0F000000, 0x0F000000, "Tables", 3, 0, dDate));
    cat.rows.push_back(CatalogueRow(0x0F000001, 0x0F000000, "Databases", 3, 0, dDate));
    cat.rows.push_back(CatalogueRow(0x0F000002, 0x0F000000, "Relationships", 3, 0, dDate));
    cat.rows.push_back(CatalogueRow(2, 0x0F000000, "MSysObjects", 1, kSystemFlags, dDate));
    for (std::size_t i = 0; i < nTables; ++i) {
        const Table& t = m_db.tables[i];
        if (t.linkedType) {
            // Linked tables have object ids of their own, not pages.
            std::vector<Value> row = CatalogueRow(0x0F001000 + static_cast<long long>(i),
                                                  0x0F000000, t.name, t.linkedType, 0, dDate);
            row[9] = Value::Text(t.connect);
            row[10] = Value::Text(t.foreignName);
            cat.rows.push_back(row);
            continue;
        }
        const long long nFlags =
            t.flags != 0 ? static_cast<std::int32_t>(t.flags) : (t.system ? kSystemFlags : 0);
        cat.rows.push_back(CatalogueRow(static_cast<long long>(tdefPages[i]), 0x0F000000, t.name, 1,
                                        nFlags, dDate));
        const std::vector<unsigned char> props = PropertiesOf(t);
        if (!props.empty())
            cat.rows.back()[14] = Value::Bytes(std::string(props.begin(), props.end()));
    }
    for (std::size_t i = 0; i < m_db.relationships.size(); ++i)
        cat.rows.push_back(CatalogueRow(0x0F002000 + static_cast<long long>(i), 0x0F000002,
                                        m_db.relationships[i].name, 8, 0, dDate));
    std::vector<std::size_t> catPages;
    std::size_t nCatRows = 0;
    // The catalogue is written last, so its data pages follow those of every user table.
    WriteTableData(cat, 2, catPages, nCatRows);

    // Usage maps: the global one, then two rows per table.
    std::vector<std::size_t> all;
    // Lists every page created so far, capped at m_type0Bits, so the row is type 0 from page 0.
    // Map and definition pages created after this point are not in it.
    for (std::size_t pg = 0; pg < m_file.size() / m_page && pg < m_type0Bits; ++pg)
        all.push_back(pg);
    AddMapRow(UsageMap(all));
    const std::vector<unsigned char> emptyMap(m_mapRow, 0);
    {
        // The order of these calls sets the map row numbers: catalogue used and free maps, then
        // for each table its index maps, data map and free map.
        const std::uint32_t used = AddMapRow(UsageMap(catPages));
        const std::uint32_t freeMap = AddMapRow(emptyMap);
        WriteTdef(cat, 2, nCatRows, used, freeMap);
    }
    for (std::size_t i = 0; i < nTables; ++i) {
        if (m_db.tables[i].linkedType)
            continue;
        for (RealIndex& r : m_indexes[i].reals)
            r.usageMap = AddMapRow(UsageMap({r.rootPage}));
        const std::uint32_t used = AddMapRow(UsageMap(dataPages[i]));
        const std::uint32_t freeMap = AddMapRow(emptyMap);
        WriteTdef(m_db.tables[i], tdefPages[i], rowCounts[i], used, freeMap);
    }
    WriteHeader();
    // A page key of 0 leaves every page plain. Otherwise page 5, for instance, is masked with
    // pageKey ^ 5.
    if (m_db.pageKey != 0) {
        for (std::size_t pg = 1; pg < m_file.size() / m_page; ++pg) {
            const std::uint32_t nKey = m_db.pageKey ^ static_cast<std::uint32_t>(pg);
            unsigned char key[4];
            Put32(key, nKey);
            Rc4Xor(key, Page(pg), m_page);
        }
    }
    // Moving m_file out leaves the Builder with nothing further to build.
    return std::move(m_file);
}

} // namespace

// Plain RC4 with a 4-byte key, whose bytes repeat through the key schedule. The keystream is XORed
// into the data in place, so a second call with the same key restores it.
void Rc4Xor(const unsigned char key[4], unsigned char* pData, std::size_t nLength) {
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (std::size_t k = 0, i = 0, j = 0; k < nLength; ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        pData[k] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

// XORing into zeros returns the raw keystream of the fixed header key.
std::vector<unsigned char> HeaderMaskStream(std::size_t nLength) {
    const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    std::vector<unsigned char> out(nLength, 0);
    Rc4Xor(key, out.data(), nLength);
    return out;
}

namespace {

// The database with its relationships as the rows of MSysRelationships,
// one per pair of columns.
Database WithRelationshipTable(const Database& db) {
    // Without relationships the copy is returned unchanged. Otherwise each column pair becomes one
    // row, with ccolumn the number of pairs and icolumn the pair's position. szColumn and szObject
    // name the foreign side, and the Referenced fields name the primary side.
    if (db.relationships.empty())
        return db;
    Database full = db;
    Table t;
    t.name = "MSysRelationships";
    t.system = true;
    t.columns = {{"ccolumn", kLong},
                 {"grbit", kLong},
                 {"icolumn", kLong},
                 {"szColumn", kText, 64},
                 {"szObject", kText, 64},
                 {"szReferencedColumn", kText, 64},
                 {"szReferencedObject", kText, 64},
                 {"szRelationship", kText, 64}};
    for (const Relationship& r : db.relationships) {
        for (std::size_t k = 0; k < r.columns.size(); ++k)
            t.rows.push_back({Value::Int(static_cast<long long>(r.columns.size())),
                              Value::Int(static_cast<std::int32_t>(r.flags)),
                              Value::Int(static_cast<long long>(k)),
                              Value::Text(r.columns[k].second), Value::Text(r.foreignTable),
                              Value::Text(r.columns[k].first), Value::Text(r.table),
                              Value::Text(r.name)});
    }
    // Added after the caller's tables, so it gets the last definition page.
    full.tables.push_back(t);
    return full;
}

} // namespace

std::vector<unsigned char> BuildJet4(const Database& db) {
    const Database full = WithRelationshipTable(db);
    // The Builder holds a reference to full, which lives until Build has returned.
    return Builder(full).Build();
}

std::vector<unsigned char> BuildJet3(const Database& db) {
    Database jet3 = WithRelationshipTable(db);
    // Version 0 forces the Jet 3 layout whatever version the caller set.
    jet3.version = 0;
    return Builder(jet3).Build();
}

void WriteJet3(const Database& db, const std::string& path) {
    WriteBytes(BuildJet3(db), path);
}

void WriteJet4(const Database& db, const std::string& path) {
    WriteBytes(BuildJet4(db), path);
}

// Truncates any existing file. Throws when the file can't be opened or the write fails.
void WriteBytes(const std::vector<unsigned char>& bytes, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("jet writer: cannot create " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("jet writer: cannot write " + path);
}

} // namespace tfjet
