/*
 * Turns the property blob of a table's catalogue row into a flat list with one record per property
 * value, then picks out the result types of calculated columns from that list.
 * ReadColumnProperties walks the chunks in order and keeps the latest names chunk, so each later
 * value entry can look up its property name by index. CalculatedResultTypes works only on the
 * finished list. Every length read from the blob is checked against the bytes that remain before
 * it is used, so a damaged blob ends the walk early and does not read past its end.
 */
#include "platform/dao/JetProperties.h"

#include <cstdint>
#include <cstring>

namespace {

const unsigned kNamesChunk = 0x80;
const unsigned kTableChunk = 0x00;
const unsigned kColumnChunk = 0x01;

// Little-endian: the bytes 0x34 0x12 give 0x1234.
unsigned Get16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A name of the blob: UCS-2 in Jet 4 and later, single bytes in Jet 3.
std::u16string Name(const unsigned char* p, std::size_t n, bool bWide) {
    std::u16string s;
    if (bWide) {
        // An odd trailing byte of a wide name is dropped, so n = 5 gives two characters.
        for (std::size_t i = 0; i + 1 < n; i += 2)
            s += static_cast<char16_t>(Get16(p + i));
    } else {
        s.assign(p, p + n);
    }
    return s;
}

} // namespace

std::vector<JetColumnProperty> ReadColumnProperties(const unsigned char* p, std::size_t n) {
    std::vector<JetColumnProperty> result;
    if (n < 4)
        return result;
    bool bWide;
    // The 4-byte signature sets the width of every name in the blob. Any other signature, or fewer
    // than 4 bytes, gives an empty result.
    if (std::memcmp(p, "MR2\0", 4) == 0)
        bWide = true;
    else if (std::memcmp(p, "KKD\0", 4) == 0)
        bWide = false;
    else
        return result;
    std::vector<std::u16string> names;
    std::size_t nPos = 4;
    while (nPos + 6 <= n) {
        const std::uint32_t nChunk = Get32(p + nPos);
        const unsigned nType = Get16(p + nPos + 4);
        // A chunk's length counts its own 6-byte head, so it must be at least 6 and fit in what
        // remains. With n = 20 and nPos = 4, a length of 16 is the largest that fits. A bad length
        // ends the walk and keeps what was already read.
        if (nChunk < 6 || nChunk > n - nPos)
            break;
        const unsigned char* c = p + nPos + 6;
        const std::size_t nBody = nChunk - 6;
        nPos += nChunk;
        if (nType == kNamesChunk) {
            // A new names chunk replaces the earlier names, so value entries always index the
            // names chunk read before them.
            names.clear();
            for (std::size_t i = 0; i + 2 <= nBody;) {
                const unsigned nName = Get16(c + i);
                if (nName > nBody - i - 2)
                    break;
                names.push_back(Name(c + i + 2, nName, bWide));
                i += 2 + nName;
            }
            continue;
        }
        // Blocks of other types, such as index blocks (0x02), are skipped, and so are bodies too
        // short for the 6-byte block head.
        if ((nType != kColumnChunk && nType != kTableChunk) || nBody < 6)
            continue;
        // The block: its length, the length of the name it is about, the
        // name, then one entry per property.
        const unsigned nBlockName = Get16(c + 4);
        if (nBlockName > nBody - 6)
            continue;
        const std::u16string strColumn = Name(c + 6, nBlockName, bWide);
        for (std::size_t i = 6 + nBlockName; i + 8 <= nBody;) {
            const unsigned nEntry = Get16(c + i);
            const unsigned nName = Get16(c + i + 4);
            const unsigned nValue = Get16(c + i + 6);
            // An entry is its length, a type byte at offset 3, the name index, the value length,
            // and then the value after an 8-byte head. An entry shorter than its head, running
            // past the body, or holding a value longer than its room ends this block only.
            if (nEntry < 8 || nEntry > nBody - i || nValue > nEntry - 8)
                break;
            // An entry whose name index lies beyond the names read is skipped, but the walk still
            // steps past it.
            if (nName < names.size()) {
                JetColumnProperty prop;
                prop.bTable = nType == kTableChunk;
                prop.strColumn = strColumn;
                prop.strProperty = names[nName];
                prop.nType = c[i + 3];
                prop.value.assign(c + i + 8, c + i + 8 + nValue);
                result.push_back(std::move(prop));
            }
            i += nEntry;
        }
    }
    return result;
}

std::vector<std::pair<std::u16string, int>>
CalculatedResultTypes(const std::vector<JetColumnProperty>& properties) {
    std::vector<std::pair<std::u16string, int>> result;
    for (const JetColumnProperty& prop : properties) {
        if (prop.bTable || prop.strProperty != u"ResultType" || prop.value.empty())
            continue;
        bool bExpression = false;
        // A ResultType counts only when some column entry with the same column name has an
        // Expression property. Each qualifying ResultType entry adds a pair, and the first byte of
        // its value is the type code.
        for (const JetColumnProperty& other : properties)
            bExpression = bExpression || (!other.bTable && other.strColumn == prop.strColumn &&
                                          other.strProperty == u"Expression");
        if (bExpression)
            result.emplace_back(prop.strColumn, prop.value[0]);
    }
    return result;
}
