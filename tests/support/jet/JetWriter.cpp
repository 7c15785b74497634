#include "JetWriter.h"

#include "platform/ole/COleVariant.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <stdexcept>

namespace tfjet {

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

Value Value::Bytes(std::string strBytes) {
    return Text(std::move(strBytes));
}

namespace {

constexpr std::size_t kInlineLimit = 64; // memo/OLE values kept in the row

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

void PutDouble(unsigned char* p, double d) {
    std::uint64_t v;
    std::memcpy(&v, &d, 8);
    Put64(p, v);
}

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
    default:
        return 0;
    }
}

// Text in the form that the column stores: UCS-2LE, or the compressed form
// when asked for, possible and shorter.
std::string EncodeText(const std::u16string& u, bool bCompress) {
    std::string plain;
    plain.reserve(u.size() * 2);
    for (char16_t c : u) {
        plain += static_cast<char>(c & 0xFF);
        plain += static_cast<char>(c >> 8);
    }
    if (!bCompress || u.empty())
        return plain;
    std::string packed("\xFF\xFE", 2);
    bool bOneByte = true;
    for (char16_t c : u) {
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
    return packed.size() < plain.size() ? packed : plain;
}

// The bytes of a value of a fixed-length type, at p.
void EncodeFixed(const Column& c, const Value& v, unsigned char* p) {
    switch (c.type) {
    case kByte:
        p[0] = static_cast<unsigned char>(v.n);
        break;
    case kBigInt:
        Put64(p, static_cast<std::uint64_t>(v.n));
        break;
    case kExtDate:
        if (v.s.size() != 42)
            throw std::runtime_error("jet writer: a Date/Time Extended value takes 42 bytes");
        std::memcpy(p, v.s.data(), 42);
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
        const std::uint64_t mag =
            bNeg ? 0ULL - static_cast<std::uint64_t>(v.n) : static_cast<std::uint64_t>(v.n);
        p[0] = bNeg ? 0x80 : 0x00;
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
    if (nCodePage == 932) {
        const CString s = Utf8ToCp932(strUtf8);
        return std::string(s.GetString(), static_cast<std::size_t>(s.GetLength()));
    }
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
    out.resize(out.size() - nOut);
    return out;
}

// Columns that the definition lists: all but the deleted ones, whose
// numbers and row slots stay taken.
std::size_t VisibleColumns(const Table& t) {
    return static_cast<std::size_t>(std::count_if(t.columns.begin(), t.columns.end(),
                                                  [](const Column& c) { return !c.deleted; }));
}

struct Layout {
    std::vector<int> fixedOffset; // per column
    std::vector<int> varIndex;    // per column, -1 for fixed ones
    int fixedBytes = 0;
    int varCount = 0;
};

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

int DeclaredLength(const Column& c) {
    if (c.calculated && FixedSize(c.type) > 0)
        return 39; // the wrapper and the largest fixed value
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

class Builder {
public:
    explicit Builder(const Database& db)
        : m_db(db), m_jet3(db.version == 0), m_page(m_jet3 ? 2048 : 4096), m_rco(m_jet3 ? 8 : 12),
          m_mapRow(m_jet3 ? 128 : 64), m_type0Bits((m_mapRow - 5) * 8),
          m_mapPageBits((m_page - 4) * 8), m_chainPiece(m_page - m_rco - 2 - 2 - 4) {}
    std::vector<unsigned char> Build();

private:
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
    void WriteTableData(const Table& t, std::size_t tdefPage, std::vector<std::size_t>& dataPages,
                        std::size_t& nRows);
    void EncodeRow(const Table& t, const Layout& l, const std::vector<Value>& vals,
                   std::vector<unsigned char>& row);
    void WriteTdef(const Table& t, std::size_t pg, std::size_t nRows, std::uint32_t usageMap,
                   std::uint32_t freeMap);
    std::vector<unsigned char> UsageMap(const std::vector<std::size_t>& pages);
    std::uint32_t AddMapRow(const std::vector<unsigned char>& row);
    void WriteHeader();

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

    const Database& m_db;
    const bool m_jet3;
    // The layout of the format: page size, where a data page counts its
    // rows, the size of a usage map row, the pages of a type 0 map row and
    // of a usage map page, the part of a long value that a page takes.
    const std::size_t m_page, m_rco, m_mapRow, m_type0Bits, m_mapPageBits, m_chainPiece;
    std::vector<unsigned char> m_file;
    std::size_t m_lvalPage = 0; // current LVAL page of the table in hand, 0 for none
    std::vector<std::size_t> m_mapPages;
};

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

bool Builder::Fits(std::size_t pg, std::size_t nSize) {
    const unsigned char* p = Page(pg);
    const unsigned nFree = p[2] | (p[3] << 8);
    const unsigned nRows = p[m_rco] | (p[m_rco + 1] << 8);
    return nSize + 2 <= nFree && nRows < 255;
}

std::uint32_t Builder::AddRow(std::size_t pg, const unsigned char* pRow, std::size_t nSize) {
    unsigned char* p = Page(pg);
    const unsigned nRows = p[m_rco] | (p[m_rco + 1] << 8);
    const unsigned nEnd =
        nRows == 0 ? m_page : ((p[m_rco + 2 * nRows] | (p[m_rco + 1 + 2 * nRows] << 8)) & 0x1FFF);
    const unsigned nStart = nEnd - static_cast<unsigned>(nSize);
    std::memcpy(p + nStart, pRow, nSize);
    Put16(p + m_rco + 2 + 2 * nRows, nStart);
    Put16(p + m_rco, nRows + 1);
    const unsigned nFree = p[2] | (p[3] << 8);
    Put16(p + 2, nFree - static_cast<unsigned>(nSize) - 2);
    return static_cast<std::uint32_t>(pg << 8 | nRows);
}

std::uint32_t Builder::StoreLong(const std::string& data) {
    auto addLval = [this](const std::string& piece) {
        if (m_lvalPage == 0 || !Fits(m_lvalPage, piece.size())) {
            m_lvalPage = NewPage();
            InitDataPage(m_lvalPage, 0, true);
        }
        return AddRow(m_lvalPage, reinterpret_cast<const unsigned char*>(piece.data()),
                      piece.size());
    };
    if (data.size() <= SinglePageLimit())
        return addLval(data);
    // A chain: the last piece first, so that each piece knows the next.
    std::vector<std::string> pieces;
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
        bool bPresent = !v.null;
        if (c.type == kBool)
            bPresent = !v.null && v.n != 0; // the value lives in the mask
        if (bPresent)
            nullMask[i / 8] |= static_cast<unsigned char>(1 << (i % 8));
        if (!IsFixed(c) || v.null)
            continue;
        EncodeFixed(c, v, row.data() + nHead + l.fixedOffset[i]);
    }

    for (std::size_t i = 0; i < nCols; ++i) {
        const Column& c = t.columns[i];
        if (IsFixed(c))
            continue;
        varOffsets[l.varIndex[i]] = row.size();
        const Value& v = vals[i];
        if (v.null)
            continue;
        std::string data;
        if (c.calculated) {
            // The value as its type stores it, inside the wrapper: 16
            // bytes, its length, the value, 3 bytes.
            std::string value;
            if (FixedSize(c.type) > 0) {
                value.assign(static_cast<std::size_t>(FixedSize(c.type)), '\0');
                EncodeFixed(c, v, reinterpret_cast<unsigned char*>(&value[0]));
            } else {
                value = FileText(v.s, false);
            }
            data.assign(20, '\0');
            Put32(reinterpret_cast<unsigned char*>(&data[16]),
                  static_cast<std::uint32_t>(value.size()));
            data += value;
            data.append(3, '\0');
            row.insert(row.end(), data.begin(), data.end());
            continue;
        }
        switch (c.type) {
        case kText:
            data = FileText(v.s, c.compressed);
            if (!m_jet3 && data.size() > static_cast<std::size_t>(DeclaredLength(c)) + 2)
                throw std::runtime_error("jet writer: text longer than its column " + c.name);
            break;
        case kBinary:
            data = v.s;
            if (data.size() > static_cast<std::size_t>(DeclaredLength(c)))
                throw std::runtime_error("jet writer: binary longer than its column " + c.name);
            break;
        case kMemo:
        case kOle: {
            const std::string body = c.type == kMemo ? FileText(v.s, c.compressed) : v.s;
            data.assign(12, '\0');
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
            break;
        }
        default:
            break;
        }
        row.insert(row.end(), data.begin(), data.end());
    }

    if (m_jet3) {
        EncodeRow3(l, row, nullMask, varOffsets);
    } else if (l.varCount > 0) {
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
    if (l.varCount > 0) {
        std::vector<std::size_t> offsets(varOffsets);
        offsets.push_back(row.size()); // eod, read as one more offset
        const std::size_t nDataEnd = row.size();
        std::vector<unsigned char> jumps;
        for (std::size_t k = 1; k <= nDataEnd / 256; ++k) {
            std::size_t i = 0;
            while (offsets[i] < k * 256)
                ++i;
            jumps.push_back(static_cast<unsigned char>(i));
        }
        // The reader counts jump entries from the row's whole length; when
        // that gives one more than the offsets need, a dummy entry fills it.
        const std::size_t nFixedTail = 1 + offsets.size() - 1 + 1 + nullMask.size();
        while ((nDataEnd + nFixedTail + jumps.size() - 1) / 256 > jumps.size() &&
               jumps.size() < nDataEnd / 256 + 1)
            jumps.push_back(0xFF);
        for (std::size_t k = offsets.size(); k-- > 0;)
            row.push_back(static_cast<unsigned char>(offsets[k]));
        for (std::size_t k = jumps.size(); k-- > 0;)
            row.push_back(jumps[k]);
        row.push_back(static_cast<unsigned char>(l.varCount));
    }
    row.insert(row.end(), nullMask.begin(), nullMask.end());
}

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
            Page(overflow)[m_rco + 3 + 2 * (moved & 0xFF)] |= 0x80;
            row.assign(4, 0);
            Put32(row.data(), moved);
            nFlags = 0x40;
        }
        if (has(t.deletedRows, i))
            nFlags |= 0x80;
        else
            ++nRows;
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

void Builder::WriteTdef(const Table& t, std::size_t pg, std::size_t nRows, std::uint32_t usageMap,
                        std::uint32_t freeMap) {
    if (m_jet3) {
        WriteTdef3(t, pg, nRows, usageMap, freeMap);
        return;
    }
    const Layout l = MakeLayout(t.columns);
    std::vector<unsigned char> d(63, 0);
    d[0] = 0x02;
    d[1] = 0x01;
    Put32(&d[16], static_cast<std::uint32_t>(nRows));
    d[40] = t.system ? 0x53 : 0x4E;
    Put16(&d[41], static_cast<unsigned>(t.columns.size()));
    Put16(&d[43], static_cast<unsigned>(l.varCount));
    Put16(&d[45], static_cast<unsigned>(VisibleColumns(t)));
    Put32(&d[47], 0);
    Put32(&d[51], 0);
    Put32(&d[55], usageMap);
    Put32(&d[59], freeMap);
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns[i];
        if (c.deleted)
            continue;
        unsigned char e[25] = {};
        e[0] = c.type;
        Put16(e + 5, static_cast<unsigned>(i));
        Put16(e + 7, l.varIndex[i] < 0 ? 0 : static_cast<unsigned>(l.varIndex[i]));
        Put16(e + 9, static_cast<unsigned>(i));
        if (c.type == kNumeric) {
            e[11] = static_cast<unsigned char>(c.precision);
            e[12] = static_cast<unsigned char>(c.scale);
        } else if (c.type == kText || c.type == kMemo) {
            Put16(e + 11, static_cast<unsigned>(m_db.sortOrder));
        }
        e[15] = static_cast<unsigned char>((IsFixed(c) ? 0x01 : 0x00) | 0x02);
        e[16] = (c.compressed && (c.type == kText || c.type == kMemo)) ? 0x01 : 0x00;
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
        if (name.size() > 128)
            throw std::runtime_error("jet writer: column name too long: " + c.name);
        d.push_back(static_cast<unsigned char>(name.size()));
        d.push_back(static_cast<unsigned char>(name.size() >> 8));
        d.insert(d.end(), name.begin(), name.end());
    }
    d.push_back(0xFF);
    d.push_back(0xFF);
    PlaceTdef(pg, d);
}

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

void Builder::WriteTdef3(const Table& t, std::size_t pg, std::size_t nRows, std::uint32_t usageMap,
                         std::uint32_t freeMap) {
    const Layout l = MakeLayout(t.columns);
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
    Put32(&d[35], usageMap);
    Put32(&d[39], freeMap);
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
        e[13] = static_cast<unsigned char>((IsFixed(c) ? 0x01 : 0x00) | 0x02);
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
    const std::string pwd = CodePageText(m_db.password, m_db.codePage);
    if (pwd.size() > 20)
        throw std::runtime_error("jet writer: password longer than 20 bytes");
    std::memcpy(at(0x42), pwd.data(), pwd.size());
    const std::vector<unsigned char> stream = HeaderMaskStream(126);
    for (int i = 0; i < 126; ++i)
        p[0x18 + i] = region[i] ^ stream[i];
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
    Put32(p + 0x14, static_cast<std::uint32_t>(m_db.version));
    // The masked region from 0x18, addressed by header offsets.
    unsigned char region[128] = {};
    auto at = [&region](std::size_t nOffset) { return region + (nOffset - 0x18); };
    Put16(at(0x3C), static_cast<unsigned>(m_db.codePage));
    Put32(at(0x3E), 0);
    const std::u16string pwd = Utf8ToUtf16(m_db.password);
    if (pwd.size() > 20)
        throw std::runtime_error("jet writer: password longer than 20 characters");
    unsigned char pwdBytes[40] = {};
    for (std::size_t i = 0; i < pwd.size(); ++i)
        Put16(pwdBytes + 2 * i, pwd[i]);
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
        if (t.columns.empty() || t.columns.size() > 255)
            throw std::runtime_error("jet writer: table " + t.name + " needs 1 to 255 columns");
        if (t.generatedRows > 0 && !t.generate)
            throw std::runtime_error("jet writer: table " + t.name + " has no row generator");
    }
    // 0: header, 1: usage maps, 2: MSysObjects.
    m_file.assign(3 * m_page, 0);
    std::vector<std::size_t> tdefPages(nTables);
    for (std::size_t i = 0; i < nTables; ++i)
        tdefPages[i] = m_db.tables[i].linkedType ? 0 : NewPage();

    std::vector<std::vector<std::size_t>> dataPages(nTables);
    std::vector<std::size_t> rowCounts(nTables);
    for (std::size_t i = 0; i < nTables; ++i) {
        if (!m_db.tables[i].linkedType)
            WriteTableData(m_db.tables[i], tdefPages[i], dataPages[i], rowCounts[i]);
    }

    Table cat = CatalogueTable();
    const long long kSystemFlags = static_cast<std::int32_t>(0x80000002u);
    const double dDate = m_db.creationDate;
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
        cat.rows.push_back(CatalogueRow(static_cast<long long>(tdefPages[i]), 0x0F000000, t.name, 1,
                                        t.system ? kSystemFlags : 0, dDate));
    }
    std::vector<std::size_t> catPages;
    std::size_t nCatRows = 0;
    WriteTableData(cat, 2, catPages, nCatRows);

    // Usage maps: the global one, then two rows per table.
    std::vector<std::size_t> all;
    for (std::size_t pg = 0; pg < m_file.size() / m_page && pg < m_type0Bits; ++pg)
        all.push_back(pg);
    AddMapRow(UsageMap(all));
    const std::vector<unsigned char> emptyMap(m_mapRow, 0);
    {
        const std::uint32_t used = AddMapRow(UsageMap(catPages));
        const std::uint32_t freeMap = AddMapRow(emptyMap);
        WriteTdef(cat, 2, nCatRows, used, freeMap);
    }
    for (std::size_t i = 0; i < nTables; ++i) {
        if (m_db.tables[i].linkedType)
            continue;
        const std::uint32_t used = AddMapRow(UsageMap(dataPages[i]));
        const std::uint32_t freeMap = AddMapRow(emptyMap);
        WriteTdef(m_db.tables[i], tdefPages[i], rowCounts[i], used, freeMap);
    }
    WriteHeader();
    return std::move(m_file);
}

} // namespace

std::vector<unsigned char> HeaderMaskStream(std::size_t nLength) {
    const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    std::vector<unsigned char> out(nLength);
    for (std::size_t k = 0, i = 0, j = 0; k < nLength; ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[k] = s[(s[i] + s[j]) & 0xFF];
    }
    return out;
}

std::vector<unsigned char> BuildJet4(const Database& db) {
    return Builder(db).Build();
}

std::vector<unsigned char> BuildJet3(const Database& db) {
    Database jet3 = db;
    jet3.version = 0;
    return Builder(jet3).Build();
}

void WriteJet3(const Database& db, const std::string& path) {
    WriteBytes(BuildJet3(db), path);
}

void WriteJet4(const Database& db, const std::string& path) {
    WriteBytes(BuildJet4(db), path);
}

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
