#include "JetWriter.h"

#include "platform/ole/COleVariant.h"

#include <algorithm>
#include <cstring>
#include <fstream>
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

constexpr std::size_t kPage = 4096;
constexpr std::size_t kRowCountOffset = 12; // data pages: number of rows
constexpr std::size_t kMapRowSize = 64;     // usage map rows
constexpr std::size_t kType0Bits = (kMapRowSize - 5) * 8;
constexpr std::size_t kMapPageBits = (kPage - 4) * 8;
constexpr std::size_t kInlineLimit = 64;       // memo/OLE values kept in the row
constexpr std::size_t kSinglePageLimit = 2000; // ... in one LVAL row
constexpr std::size_t kChainPiece = kPage - 14 - 2 - 4;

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

bool IsFixed(ColType t) {
    switch (t) {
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

struct Layout {
    std::vector<int> fixedOffset; // per column
    std::vector<int> varIndex;    // per column, -1 for fixed ones
    int fixedBytes = 0;
    int varCount = 0;
};

Layout MakeLayout(const std::vector<Column>& cols) {
    Layout l;
    for (const Column& c : cols) {
        if (IsFixed(c.type)) {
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
    explicit Builder(const Database& db) : m_db(db) {}
    std::vector<unsigned char> Build();

private:
    std::size_t NewPage() {
        m_file.resize(m_file.size() + kPage, 0);
        return m_file.size() / kPage - 1;
    }
    unsigned char* Page(std::size_t n) { return &m_file[n * kPage]; }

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

    const Database& m_db;
    std::vector<unsigned char> m_file;
    std::size_t m_lvalPage = 0; // current LVAL page of the table in hand, 0 for none
    std::vector<std::size_t> m_mapPages;
};

void Builder::InitDataPage(std::size_t pg, std::uint32_t owner, bool bLval) {
    unsigned char* p = Page(pg);
    p[0] = 0x01;
    p[1] = 0x01;
    Put16(p + 2, kPage - 14);
    if (bLval)
        std::memcpy(p + 4, "LVAL", 4);
    else
        Put32(p + 4, owner);
    Put16(p + kRowCountOffset, 0);
}

bool Builder::Fits(std::size_t pg, std::size_t nSize) {
    const unsigned char* p = Page(pg);
    const unsigned nFree = p[2] | (p[3] << 8);
    const unsigned nRows = p[kRowCountOffset] | (p[kRowCountOffset + 1] << 8);
    return nSize + 2 <= nFree && nRows < 255;
}

std::uint32_t Builder::AddRow(std::size_t pg, const unsigned char* pRow, std::size_t nSize) {
    unsigned char* p = Page(pg);
    const unsigned nRows = p[kRowCountOffset] | (p[kRowCountOffset + 1] << 8);
    const unsigned nEnd =
        nRows == 0 ? kPage : ((p[14 + 2 * (nRows - 1)] | (p[15 + 2 * (nRows - 1)] << 8)) & 0x1FFF);
    const unsigned nStart = nEnd - static_cast<unsigned>(nSize);
    std::memcpy(p + nStart, pRow, nSize);
    Put16(p + 14 + 2 * nRows, nStart);
    Put16(p + kRowCountOffset, nRows + 1);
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
    if (data.size() <= kSinglePageLimit)
        return addLval(data);
    // A chain: the last piece first, so that each piece knows the next.
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < data.size(); i += kChainPiece)
        pieces.push_back(data.substr(i, kChainPiece));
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
    row.assign(2 + l.fixedBytes, 0);
    Put16(row.data(), static_cast<unsigned>(nCols));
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
        if (!IsFixed(c.type) || v.null)
            continue;
        unsigned char* p = row.data() + 2 + l.fixedOffset[i];
        switch (c.type) {
        case kByte:
            p[0] = static_cast<unsigned char>(v.n);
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

    for (std::size_t i = 0; i < nCols; ++i) {
        const Column& c = t.columns[i];
        if (IsFixed(c.type))
            continue;
        varOffsets[l.varIndex[i]] = row.size();
        const Value& v = vals[i];
        if (v.null)
            continue;
        std::string data;
        switch (c.type) {
        case kText:
            data = EncodeText(Utf8ToUtf16(v.s), c.compressed);
            if (data.size() > static_cast<std::size_t>(DeclaredLength(c)) + 2)
                throw std::runtime_error("jet writer: text longer than its column " + c.name);
            break;
        case kBinary:
            data = v.s;
            if (data.size() > static_cast<std::size_t>(DeclaredLength(c)))
                throw std::runtime_error("jet writer: binary longer than its column " + c.name);
            break;
        case kMemo:
        case kOle: {
            const std::string body =
                c.type == kMemo ? EncodeText(Utf8ToUtf16(v.s), c.compressed) : v.s;
            data.assign(12, '\0');
            unsigned char* h = reinterpret_cast<unsigned char*>(&data[0]);
            if (body.size() <= kInlineLimit) {
                Put32(h, static_cast<std::uint32_t>(body.size()) | 0x80000000u);
                data += body;
            } else if (body.size() <= kSinglePageLimit) {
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

    if (l.varCount > 0) {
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
    row.insert(row.end(), nullMask.begin(), nullMask.end());
    if (row.size() > kPage - 16)
        throw std::runtime_error("jet writer: a row of table " + t.name + " is longer than a page");
}

void Builder::WriteTableData(const Table& t, std::size_t tdefPage,
                             std::vector<std::size_t>& dataPages, std::size_t& nRows) {
    const Layout l = MakeLayout(t.columns);
    std::vector<unsigned char> row;
    std::size_t cur = 0;
    m_lvalPage = 0;
    nRows = 0;
    auto put = [&](const std::vector<Value>& vals) {
        EncodeRow(t, l, vals, row);
        if (cur == 0 || !Fits(cur, row.size())) {
            cur = NewPage();
            InitDataPage(cur, static_cast<std::uint32_t>(tdefPage), false);
            dataPages.push_back(cur);
        }
        AddRow(cur, row.data(), row.size());
        ++nRows;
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
    const Layout l = MakeLayout(t.columns);
    std::vector<unsigned char> d(63, 0);
    d[0] = 0x02;
    d[1] = 0x01;
    Put32(&d[16], static_cast<std::uint32_t>(nRows));
    d[40] = t.system ? 0x53 : 0x4E;
    Put16(&d[41], static_cast<unsigned>(t.columns.size()));
    Put16(&d[43], static_cast<unsigned>(l.varCount));
    Put16(&d[45], static_cast<unsigned>(t.columns.size()));
    Put32(&d[47], 0);
    Put32(&d[51], 0);
    Put32(&d[55], usageMap);
    Put32(&d[59], freeMap);
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
        const Column& c = t.columns[i];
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
        e[15] = static_cast<unsigned char>((IsFixed(c.type) ? 0x01 : 0x00) | 0x02);
        e[16] = (c.compressed && (c.type == kText || c.type == kMemo)) ? 0x01 : 0x00;
        Put16(e + 21, static_cast<unsigned>(l.fixedOffset[i]));
        Put16(e + 23, static_cast<unsigned>(DeclaredLength(c)));
        d.insert(d.end(), e, e + 25);
    }
    for (const Column& c : t.columns) {
        const std::string name = EncodeText(Utf8ToUtf16(c.name), false);
        if (name.size() > 128)
            throw std::runtime_error("jet writer: column name too long: " + c.name);
        d.push_back(static_cast<unsigned char>(name.size()));
        d.push_back(static_cast<unsigned char>(name.size() >> 8));
        d.insert(d.end(), name.begin(), name.end());
    }
    d.push_back(0xFF);
    d.push_back(0xFF);
    if (d.size() > kPage)
        throw std::runtime_error("jet writer: definition of table " + t.name +
                                 " is longer than a page");
    Put32(&d[8], static_cast<std::uint32_t>(d.size() - 8));
    Put16(&d[2], static_cast<unsigned>(kPage - d.size()));
    std::memcpy(Page(pg), d.data(), d.size());
}

std::vector<unsigned char> Builder::UsageMap(const std::vector<std::size_t>& pages) {
    std::vector<unsigned char> row(kMapRowSize, 0);
    if (pages.empty())
        return row; // type 0 from page 0, nothing set
    const std::size_t first = pages.front();
    const std::size_t last = pages.back();
    if (last - first < kType0Bits) {
        row[0] = 0x00;
        Put32(&row[1], static_cast<std::uint32_t>(first));
        for (std::size_t pg : pages)
            row[5 + (pg - first) / 8] |= static_cast<unsigned char>(1 << ((pg - first) % 8));
        return row;
    }
    // Type 1: pointers to usage map pages, each covering kMapPageBits pages.
    row[0] = 0x01;
    const std::size_t nMaps = last / kMapPageBits + 1;
    if (nMaps > (kMapRowSize - 1) / 4)
        throw std::runtime_error("jet writer: file too large for its usage maps");
    std::vector<std::size_t> mapPages(nMaps, 0);
    for (std::size_t pg : pages) {
        const std::size_t k = pg / kMapPageBits;
        if (mapPages[k] == 0) {
            mapPages[k] = NewPage();
            unsigned char* p = Page(mapPages[k]);
            p[0] = 0x05;
            p[1] = 0x01;
        }
        const std::size_t bit = pg % kMapPageBits;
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

void Builder::WriteHeader() {
    unsigned char* p = Page(0);
    p[0] = 0x00;
    p[1] = 0x01;
    std::memcpy(p + 4, "Standard Jet DB", 15);
    Put32(p + 0x14, 1);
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
        if (t.columns.empty() || t.columns.size() > 255)
            throw std::runtime_error("jet writer: table " + t.name + " needs 1 to 255 columns");
        if (t.generatedRows > 0 && !t.generate)
            throw std::runtime_error("jet writer: table " + t.name + " has no row generator");
    }
    // 0: header, 1: usage maps, 2: MSysObjects.
    m_file.assign(3 * kPage, 0);
    std::vector<std::size_t> tdefPages(nTables);
    for (std::size_t i = 0; i < nTables; ++i)
        tdefPages[i] = NewPage();

    std::vector<std::vector<std::size_t>> dataPages(nTables);
    std::vector<std::size_t> rowCounts(nTables);
    for (std::size_t i = 0; i < nTables; ++i)
        WriteTableData(m_db.tables[i], tdefPages[i], dataPages[i], rowCounts[i]);

    Table cat = CatalogueTable();
    const long long kSystemFlags = static_cast<std::int32_t>(0x80000002u);
    const double dDate = m_db.creationDate;
    cat.rows.push_back(CatalogueRow(0x0F000000, 0x0F000000, "Tables", 3, 0, dDate));
    cat.rows.push_back(CatalogueRow(0x0F000001, 0x0F000000, "Databases", 3, 0, dDate));
    cat.rows.push_back(CatalogueRow(0x0F000002, 0x0F000000, "Relationships", 3, 0, dDate));
    cat.rows.push_back(CatalogueRow(2, 0x0F000000, "MSysObjects", 1, kSystemFlags, dDate));
    for (std::size_t i = 0; i < nTables; ++i) {
        const Table& t = m_db.tables[i];
        cat.rows.push_back(CatalogueRow(static_cast<long long>(tdefPages[i]), 0x0F000000, t.name, 1,
                                        t.system ? kSystemFlags : 0, dDate));
    }
    std::vector<std::size_t> catPages;
    std::size_t nCatRows = 0;
    WriteTableData(cat, 2, catPages, nCatRows);

    // Usage maps: the global one, then two rows per table.
    std::vector<std::size_t> all;
    for (std::size_t pg = 0; pg < m_file.size() / kPage && pg < kType0Bits; ++pg)
        all.push_back(pg);
    AddMapRow(UsageMap(all));
    const std::vector<unsigned char> emptyMap(kMapRowSize, 0);
    {
        const std::uint32_t used = AddMapRow(UsageMap(catPages));
        const std::uint32_t freeMap = AddMapRow(emptyMap);
        WriteTdef(cat, 2, nCatRows, used, freeMap);
    }
    for (std::size_t i = 0; i < nTables; ++i) {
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

void WriteJet4(const Database& db, const std::string& path) {
    const std::vector<unsigned char> bytes = BuildJet4(db);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("jet writer: cannot create " + path);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("jet writer: cannot write " + path);
}

} // namespace tfjet
