// A small writer of Jet 4 (Access 2000) database files for the tests and
// the benchmarks: no package here writes .mdb files, so the tests make
// their own.
//
// What it writes, after the public descriptions of the format:
// - page 0, the header page: "Standard Jet DB", version 1, the 128 bytes
//   from 0x18 masked with the RC4 key stream of C7 DA 39 6B; inside them
//   the code page (0x3C), a zero database key (0x3E: pages not encrypted),
//   the password (0x42, 40 bytes of UCS-2LE further XORed with the integer
//   part of the creation date), the sort order (0x6E) and the creation date
//   (0x72);
// - page 1 (and more pages of the same kind when needed): data pages that
//   hold the usage maps, the global one first, then per table the map of
//   its pages (type 0 when the pages fit in 472 bits, else type 1 pointing
//   at usage map pages of type 0x05) and an empty free-space map;
// - page 2, the table definition of MSysObjects, the catalogue, with Id,
//   ParentId, Name, Type, DateCreate, DateUpdate, Owner, Flags, Database,
//   Connect, ForeignName, RmtInfoShort, RmtInfoLong, Lv, LvProp, LvModule
//   and LvExtra;
// - one table definition page per table, its data pages, and long value
//   (LVAL) pages for memo and OLE values that do not stay in the row;
// - per table, after the column names: its physical indexes (the 10
//   column slots of number and order, 0x01 ascending; the usage map; the
//   root page; the flags 0x01 unique, 0x80 as Access 2000 and later set),
//   its logical indexes (which physical index, the kind: 1 primary key,
//   2 foreign key) and their names, with the row counts of the physical
//   indexes before the columns. Each physical index gets a root page that
//   is an empty leaf (type 0x04): the writer does not write index entries,
//   which no reader here uses.
//
// The catalogue lists three containers (Type 3), MSysObjects, then the
// tables in the order given. Tables marked system get the flags 0x80000002
// and the table type 0x53.
//
// Values: a text is UTF-8 and stored as UCS-2LE, or in the compressed form
// (FF FE, one byte a character, 0x00 switching between the forms) when the
// column asks for it and the text allows; a memo or OLE value stays in the
// row when short, else goes to one LVAL row (a single page) or a chain of
// LVAL rows (longer than a page).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tfjet {

// Column type codes of the format (the DAO numbers up to 15).
enum ColType : std::uint8_t {
    kBool = 0x01,
    kByte = 0x02,
    kInt = 0x03,
    kLong = 0x04,
    kMoney = 0x05,
    kFloat = 0x06,
    kDouble = 0x07,
    kDate = 0x08,
    kBinary = 0x09,
    kText = 0x0A,
    kOle = 0x0B,
    kMemo = 0x0C,
    kGuid = 0x0F,
    kNumeric = 0x10,
    kComplex = 0x12, // a complex column: n, the key of its values (a Long)
    kBigInt = 0x13,  // Large Number (Access 2016): n
    kExtDate = 0x14, // Date/Time Extended (Access 2019): s, the 42 stored bytes
};

struct Column {
    std::string name; // UTF-8
    ColType type = kLong;
    int size = 0;            // Text: characters (default 50); Binary: bytes (default 255)
    int precision = 18;      // Numeric
    int scale = 0;           // Numeric
    bool compressed = false; // Text and Memo: store texts compressed where they allow
    // A Long that Jet numbers itself (AutoNumber): the column flag 0x04, as
    // mdbtools' HACKING and jackcess (ColumnImpl.AUTO_NUMBER_FLAG_MASK) read
    // it.
    bool autoNumber = false;
    // A calculated column (Access 2010): each row keeps the value last
    // computed, of the column's type (its result type), inside a wrapper of
    // 23 bytes: 16 bytes, the value's length, the value, 3 bytes; a Memo
    // result is a long value whose contents are so wrapped. As Access
    // writes them, the definition declares a numeric result (Byte to
    // Currency) as Double, every other as its own type; the column is of
    // variable length, declaring 39 bytes for a result of fixed length and
    // 23 more for a text; the result type and the expression are the
    // column's properties "ResultType" and "Expression" in the table's
    // LvProp. Boolean results are wrapped like the rest (not in the mask),
    // Decimal results as an OLE DECIMAL of 16 bytes.
    bool calculated = false;
    std::string expression = "[Value]"; // of a calculated column
    std::uint32_t complexId = 0;        // of a kComplex column
    // The column's properties in the table's LvProp, as jackcess's
    // PropertyMapImpl types them: "Required" a Boolean (one byte, 0xFF for
    // Yes), "DefaultValue" and "Description" Memos, "ValidationRule" and
    // "ValidationText" Texts; each written only when set.
    bool required = false;
    std::string defaultValue = std::string();
    std::string description = std::string();
    std::string validationRule = std::string();
    std::string validationText = std::string();
    // A column deleted after rows were written: the rows keep its slot (give
    // it a value, which no reader shows), the definition no longer lists it.
    bool deleted = false;
};

// One value. Which member counts depends on the column type:
// Bool, Byte, Int, Long: n; Money: n in ten-thousandths; Numeric: n unscaled
// (123.45 with scale 2 is 12345); Float, Double, Date: d; Text, Memo: s as
// UTF-8; Binary, Ole, Guid: s as raw bytes.
struct Value {
    bool null = true;
    long long n = 0;
    double d = 0;
    std::string s;

    static Value Null() { return Value(); }
    static Value Int(long long nValue);
    static Value Real(double dValue);
    static Value Text(std::string strValue);
    static Value Bytes(std::string strBytes);
    // The catalogue id (the definition page) of the named table, which the
    // writer only knows once it has placed the tables: for the ids that
    // MSysComplexColumns keeps.
    static Value TableId(std::string strTable);
    std::string tableRef; // set by TableId
};

// An index of a table: its columns by name, each with a leading '-' when
// descending, in key order (at most 10).
struct Index {
    std::string name;
    std::vector<std::string> columns;
    bool primary = false; // the primary key (unique too)
    bool unique = false;
};

struct Table {
    std::string name; // UTF-8
    // The table's own "Description" property (a Memo), in the LvProp block
    // of type 0x00 that names the table; empty for none.
    std::string description;
    bool system = false;
    // The catalogue flags, when not those that `system` gives (0x80000002
    // for a system table, 0 for others): 0x000A0000 for the table of a
    // complex column's values, 0x00040000 for a table declaring a complex
    // column, 0x00000008 for a table hidden from Access's list.
    std::uint32_t flags = 0;
    // A linked table: its catalogue entry only, of type 6 (a table of
    // another Access file) or 4 (an ODBC source), with the connect text and
    // the source table's name; no columns, no rows. 0 for a local table.
    // Any other type writes the catalogue entry of another kind of object
    // the same way: a form (-32768), a report (-32764), a macro (-32766).
    int linkedType = 0;
    std::string connect;
    std::string foreignName;
    std::vector<Column> columns;
    std::vector<Index> indexes;
    std::vector<std::vector<Value>> rows;
    // Rows made on the fly, after those of `rows`: `generate(i, out)` fills
    // `out` (one value per column) for i from 0 to generatedRows - 1.
    std::size_t generatedRows = 0;
    // Rows, by number among `rows` and then the generated ones, that are
    // stored deleted (flagged, not counted), or moved to an overflow page
    // with a pointer in their place, as an update that outgrew its page
    // leaves them.
    std::vector<std::size_t> deletedRows;
    std::vector<std::size_t> overflowRows;
    std::function<void(std::size_t, std::vector<Value>&)> generate;
};

// A relationship: the columns of the foreign table refer to those of the
// primary table, pair by pair. Written as rows of the system table
// MSysRelationships (one per pair: ccolumn, grbit, icolumn, szColumn,
// szObject, szReferencedColumn, szReferencedObject, szRelationship) and a
// catalogue entry of type 8; when integrity is enforced (no flag 0x2), as
// Access does it, each of the two tables also gets a logical index of type
// 2 (foreign key) on its columns, sharing the physical index of an index
// on the same columns where there is one, naming the other table's page
// and index and the cascades.
struct Relationship {
    std::string name;
    std::string table;                                        // the primary table
    std::string foreignTable;                                 // the table whose rows refer to it
    std::vector<std::pair<std::string, std::string>> columns; // primary, foreign
    // grbit: 0x2 integrity not enforced, 0x100 cascade updates, 0x1000
    // cascade deletes, 0x2000 on delete set NULL.
    std::uint32_t flags = 0;
};

struct Database {
    std::vector<Table> tables; // in catalogue order, MSysObjects not included
    // Relationships between the tables above; MSysRelationships is added
    // after them when there are any.
    std::vector<Relationship> relationships;
    std::string password; // UTF-8, up to 20 characters; empty for none
    int codePage = 1252;
    // The code page that a Jet 3 header names, when it is not codePage (the
    // one the texts are written in): 0 for a header that names none.
    int headerCodePage = -1;
    // The format version at 0x14: 0 Jet 3 (Access 97), 1 Jet 4 (Access
    // 2000), 2 to 6 the formats of Access 2007 to 2019, which name
    // "Standard ACE DB". The byte after it is the sub-version: Access 2010
    // raises it to 1 with a feature Access 2007 must refuse (one of its
    // sort orders, its encryption), as its files commonly carry (03 01 00
    // 00); -1 takes 1 for the Access 2010 format, 0 for the others.
    int version = 1;
    int subVersion = -1;
    // Bytes at 0x299, where an encrypted file of Access 2007 and later
    // keeps its encryption information (JetEncrypt.h), in a file without
    // encryption: what another writer may have left there; empty for none.
    std::string headerResidue;
    // Jet's own page encryption: the database key at 0x3E, and every page
    // but the header RC4-encrypted with the key XOR the page number. 0 for
    // none.
    std::uint32_t pageKey = 0;
    int sortOrder = 0x409;
    double creationDate = 38792.5; // 15 March 2006, noon
};

// The file's bytes; throws std::runtime_error when the description cannot
// be written (a row longer than a page, a name too long, ...).
std::vector<unsigned char> BuildJet4(const Database& db);
// Builds and writes the file; throws std::runtime_error on failure.
void WriteJet4(const Database& db, const std::string& path);

// The same as a Jet 3 (Access 97) file, whatever db.version says: pages of
// 2 KB, rows and table definitions of Jet 3, names, texts and the password
// in the bytes of db.codePage (932 for Japanese), the sort order at 0x3A.
std::vector<unsigned char> BuildJet3(const Database& db);
void WriteJet3(const Database& db, const std::string& path);

// Writes the bytes as the whole file; throws std::runtime_error on failure.
void WriteBytes(const std::vector<unsigned char>& bytes, const std::string& path);

// The RC4 key stream of the header mask (for tests of the mask itself).
std::vector<unsigned char> HeaderMaskStream(std::size_t nLength);

} // namespace tfjet
