// The properties of a table as Access keeps them in the LvProp value of its
// catalogue row: a "MR2\0" (Jet 4 and later) or "KKD\0" (Jet 3) header,
// then chunks of a 4-byte length and a 2-byte type. Chunk 0x80 holds the
// property names; chunks 0x00 (the table), 0x01 (a named column) and 0x02
// (a named index) hold values, each naming its property by its index among
// the names. Internal to the DAO classes; no wx here.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct JetColumnProperty {
    bool bTable = false;        // of the table itself (block type 0x00)
    std::u16string strColumn;   // the column the block names; the table's name
    std::u16string strProperty; // the property's name
    int nType = 0;              // the value's column type code
    std::vector<unsigned char> value;
};

// The table and column properties of a blob (block types 0x00 and 0x01);
// names of a Jet 3 blob are widened byte by byte. A blob that is cut short or not of the form
// gives what was read before the damage.
std::vector<JetColumnProperty> ReadColumnProperties(const unsigned char* p, std::size_t n);

// The result type of each calculated column: the "ResultType" property of
// a column that also has an "Expression". Pairs of column name and type.
std::vector<std::pair<std::u16string, int>>
CalculatedResultTypes(const std::vector<JetColumnProperty>& properties);
