// Reading the statements that SQLite keeps in its schema: the tokens of an
// SQL text as SQLite's own tokenizer splits it (quoted names, strings and
// comments taken whole, so that a comma or a parenthesis inside them counts
// for nothing), the parts of a CREATE TABLE statement (each column's
// definition, the table constraints and the table options), and edits of
// such a statement that change one part and leave every other byte as it
// was. Names compare as SQLite compares them (sqlite3_stricmp). No window
// code here.
#pragma once

#include "platform/text/CString.h"

#include <vector>

enum class SqlTokenKind {
    kSpace,      // blanks, tabs and line ends
    kComment,    // "--" to the end of the line, or "/*" to "*/"
    kWord,       // a bare name or a keyword
    kQuotedName, // "name", [name] or `name`
    kString,     // 'text'
    kBlob,       // X'hex'
    kNumber,
    kPunct, // any other character, one at a time
};

// One token: its kind and its bytes [nBegin, nEnd) in the text.
struct SqlToken {
    SqlTokenKind kind;
    int nBegin;
    int nEnd;
};

// Splits a text into tokens that together cover every byte of it. A
// quotation, bracket or comment that is not closed runs to the end of the
// text; *pbUnclosed (when given) then says so.
std::vector<SqlToken> TokenizeSql(const CString& strSql, bool* pbUnclosed = nullptr);

// The name that a token stands for, as SQLite reads it: a bare word as it
// is, a quoted name or string without its quotation marks and with doubled
// ones made single, a bracketed name without its brackets.
CString TokenName(const CString& strSql, const SqlToken& token);

// A byte range [nBegin, nEnd) of a statement.
struct TextSpan {
    int nBegin = 0;
    int nEnd = 0;
};

struct ColumnDefinition {
    CString strName; // as SQLite reads it
    TextSpan whole;  // from the name to the last token of the definition
    TextSpan name;   // the name token
    // The declared type, from its first to its last token; without a type,
    // the empty span at the end of the name.
    TextSpan type;
    bool bGenerated = false; // GENERATED ALWAYS AS (...) or AS (...)
};

struct TableConstraint {
    TextSpan whole;  // from CONSTRAINT or the constraint's keyword to its last token
    CString strName; // the name given with CONSTRAINT; empty without one
    // The columns of the table that the constraint names, each once, in
    // the table's order.
    std::vector<CString> columns;
};

struct CreateTableStatement {
    CString strSql;
    std::vector<SqlToken> tokens;
    TextSpan name;       // the table name token (without a schema name before it)
    int nOpenParen = 0;  // token index of the parenthesis that opens the definitions
    int nCloseParen = 0; // token index of the one that closes them
    std::vector<ColumnDefinition> columns;
    std::vector<TableConstraint> constraints;
    bool bWithoutRowid = false;
    bool bStrict = false;
};

// Parses "CREATE [TEMP] TABLE [IF NOT EXISTS] [schema.]name (column
// definitions [, table constraints]) [options]". False for any other
// statement (CREATE TABLE ... AS SELECT, CREATE VIRTUAL TABLE) and for one
// whose quotation marks, brackets, comments or parentheses are not closed.
bool ParseCreateTable(const CString& strSql, CreateTableStatement& out);

// The kind of statement that fires a trigger.
enum class TriggerEvent { kUnknown, kInsert, kUpdate, kDelete };

// The event of a CREATE TRIGGER statement: the first of DELETE, INSERT and
// UPDATE after the trigger's name.
TriggerEvent ParseTriggerEvent(const CString& strSql);

// A replacement of the bytes [nBegin, nEnd) of a text (an insertion when
// the range is empty).
struct TextEdit {
    int nBegin;
    int nEnd;
    CString strText;
};

// The text with the edits made; the edits must not overlap.
CString ApplyEdits(const CString& strText, std::vector<TextEdit> edits);

// The edit that gives the table another name token.
TextEdit RenameTableEdit(const CreateTableStatement& stmt, const CString& strQuotedName);

// The edit that gives column nColumn the declared type strType in place of
// its own (after its name, when it has none); its constraints stay.
TextEdit RetypeColumnEdit(const CreateTableStatement& stmt, size_t nColumn, const CString& strType);

// The edit that adds a column definition after the last column, before the
// table constraints, as ALTER TABLE ADD COLUMN places it.
TextEdit AddColumnEdit(const CreateTableStatement& stmt, const CString& strDefinition);

// The edits that rename column nColumn to strQuotedName: its name token and
// every token that refers to it in the statement (the column lists and
// CHECK expressions of the constraints, generated columns' expressions,
// and foreign keys that refer to the table itself).
std::vector<TextEdit> RenameColumnEdits(const CreateTableStatement& stmt, size_t nColumn,
                                        const CString& strQuotedName);

// The edits that take out column nColumn and the table constraints that
// name it, each with its separating comma; the texts of the constraints
// taken out (their name when they have one) are added to pRemoved.
std::vector<TextEdit> RemoveColumnEdits(const CreateTableStatement& stmt, size_t nColumn,
                                        std::vector<CString>* pRemoved);

// A CREATE INDEX statement with every reference to column strOld of its
// table (in the indexed columns and the WHERE clause) renamed to
// strQuotedNew; the statement as it was when it is no CREATE INDEX.
CString RenameIndexColumn(const CString& strSql, const CString& strOld,
                          const CString& strQuotedNew);
