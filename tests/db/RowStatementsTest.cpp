// The statements of the row commands and the columns that a change writes.
#include "db/rowstatements.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Each case pairs a built statement with its exact text: names go in double quotes with inner
// quotes doubled, so a table name carrying a statement stays one name, and every value is a ?
// mark. By the cases, the last two arguments of BuildRowInsert are the values given and the
// table's columns; with 2 of 5, only the first two names are listed. An update with no columns
// gives the empty text.
TEST(RowStatements, NamesAreQuotedAndValuesAreParameters) {
    const CString names[] = {"No", "a\"b", "c d"};
    struct Case {
        CString sql;
        const char* expected;
    };
    const Case cases[] = {
        {BuildRowInsert("t", names, 3, 3), "INSERT INTO \"t\" VALUES (?, ?, ?)"},
        // Columns beyond the values take their default.
        {BuildRowInsert("t", names, 2, 5), "INSERT INTO \"t\" (\"No\", \"a\"\"b\") VALUES (?, ?)"},
        {BuildRowInsert("x\"); DROP TABLE t; --", names, 1, 1),
         "INSERT INTO \"x\"\"); DROP TABLE t; --\" VALUES (?)"},
        {BuildRowUpdate("t", {"a\"b", "c d"}, "No"),
         "UPDATE \"t\" SET \"a\"\"b\" = ?, \"c d\" = ? WHERE \"No\" = ?"},
        {BuildRowUpdate("t", {}, "No"), ""},
        {BuildRowDelete("my t", "N\"o"), "DELETE FROM \"my t\" WHERE \"N\"\"o\" = ?"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(c.sql.GetString()), c.expected);
}

// A null pszRead stands for a column whose shown text is unknown, and a null pszNew for one
// without an edit box; each flag follows its pointer, and the text is then empty.
RowColumnText Column(const char* pszRead, const char* pszNew) {
    RowColumnText col;
    col.bRead = pszRead != nullptr;
    col.strRead = pszRead ? pszRead : "";
    col.bEdited = pszNew != nullptr;
    col.strNew = pszNew ? pszNew : "";
    return col;
}

// ColumnsToWrite gives the indexes to write in order, never 0, comparing texts byte for byte; with
// no read text, every edited column counts.
TEST(RowStatements, OnlyColumnsWhoseTextChangedAreWritten) {
    struct Case {
        const char* what;
        std::vector<RowColumnText> row;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"nothing changed", {Column("1", "1"), Column("a", "a"), Column("", "")}, {}},
        {"one changed", {Column("1", "1"), Column("a", "a"), Column("0.3", "0.4")}, {2}},
        // Column 0 holds the No that finds the row.
        {"No never set", {Column("1", "2"), Column("a", "b")}, {1}},
        {"without an edit box", {Column("1", "1"), Column("a", nullptr), Column("x", "y")}, {2}},
        {"read text unknown",
         {Column(nullptr, "1"), Column(nullptr, "a"), Column(nullptr, "")},
         {1, 2}},
        {"a trailing blank counts", {Column("1", "1"), Column("ab", "ab ")}, {1}},
        {"letter case counts", {Column("1", "1"), Column("abc", "ABC")}, {1}},
        {"empty row", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnsToWrite(c.row), c.expected) << c.what;
}

} // namespace
