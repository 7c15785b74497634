#include "db/createstatement.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace {

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsAlpha(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Characters of a bare name, as SQLite's tokenizer takes them: ASCII
// letters, digits, '_', '$' and every byte of a multi-byte character.
bool IsIdChar(unsigned char c) {
    return IsAlpha(c) || IsDigit(c) || c == '_' || c == '$' || c >= 0x80;
}

bool IsIdStart(unsigned char c) {
    return IsAlpha(c) || c == '_' || c >= 0x80;
}

// The end of a quotation that began at nBegin with cQuote and in which a
// doubled cQuote stands for one; n when it is not closed.
int QuotationEnd(const char* p, int n, int nBegin, char cQuote, bool& bUnclosed) {
    for (int i = nBegin + 1; i < n; ++i) {
        if (p[i] != cQuote)
            continue;
        if (i + 1 < n && p[i + 1] == cQuote && cQuote != ']') {
            ++i;
            continue;
        }
        return i + 1;
    }
    bUnclosed = true;
    return n;
}

// The token that begins at i, as its kind and its end.
SqlToken NextToken(const char* p, int n, int i, bool& bUnclosed) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    const unsigned char next = i + 1 < n ? static_cast<unsigned char>(p[i + 1]) : 0;
    int j = i + 1;
    if (IsSpace(c)) {
        while (j < n && IsSpace(static_cast<unsigned char>(p[j])))
            ++j;
        return {SqlTokenKind::kSpace, i, j};
    }
    if (c == '-' && next == '-') {
        while (j < n && p[j] != '\n')
            ++j;
        return {SqlTokenKind::kComment, i, j};
    }
    if (c == '/' && next == '*') {
        const char* pEnd = nullptr;
        for (int k = i + 2; k + 1 < n && !pEnd; ++k) {
            if (p[k] == '*' && p[k + 1] == '/')
                pEnd = p + k + 2;
        }
        if (!pEnd)
            bUnclosed = true;
        return {SqlTokenKind::kComment, i, pEnd ? static_cast<int>(pEnd - p) : n};
    }
    if (c == '\'')
        return {SqlTokenKind::kString, i, QuotationEnd(p, n, i, '\'', bUnclosed)};
    if (c == '"' || c == '`')
        return {SqlTokenKind::kQuotedName, i,
                QuotationEnd(p, n, i, static_cast<char>(c), bUnclosed)};
    if (c == '[')
        return {SqlTokenKind::kQuotedName, i, QuotationEnd(p, n, i, ']', bUnclosed)};
    if ((c == 'x' || c == 'X') && next == '\'')
        return {SqlTokenKind::kBlob, i, QuotationEnd(p, n, i + 1, '\'', bUnclosed)};
    if (IsDigit(c) || (c == '.' && IsDigit(next))) {
        while (j < n) {
            const unsigned char d = static_cast<unsigned char>(p[j]);
            const unsigned char prev = static_cast<unsigned char>(p[j - 1]);
            bool bSign = (d == '+' || d == '-') && (prev == 'e' || prev == 'E');
            if (!IsIdChar(d) && d != '.' && !bSign)
                break;
            ++j;
        }
        return {SqlTokenKind::kNumber, i, j};
    }
    if (IsIdStart(c)) {
        while (j < n && IsIdChar(static_cast<unsigned char>(p[j])))
            ++j;
        return {SqlTokenKind::kWord, i, j};
    }
    return {SqlTokenKind::kPunct, i, j};
}

bool IsName(const SqlToken& t) {
    return t.kind == SqlTokenKind::kWord || t.kind == SqlTokenKind::kQuotedName;
}

// The statement's tokens without blanks and comments, by their index in
// the whole list, with the helpers that the parsers below share.
class Tokens {
public:
    Tokens(const CString& strSql, const std::vector<SqlToken>& all) : m_strSql(strSql), m_all(all) {
        for (int i = 0; i < static_cast<int>(all.size()); ++i) {
            if (all[i].kind != SqlTokenKind::kSpace && all[i].kind != SqlTokenKind::kComment)
                m_sig.push_back(i);
        }
    }

    int Count() const { return static_cast<int>(m_sig.size()); }
    // The k-th significant token; a blank token past the end.
    const SqlToken& At(int k) const {
        static const SqlToken kNone{SqlTokenKind::kSpace, 0, 0};
        return k >= 0 && k < Count() ? m_all[m_sig[k]] : kNone;
    }
    int IndexOf(int k) const { return m_sig[k]; }

    // True when token k is the bare word psz (without regard to case).
    bool IsWord(int k, const char* psz) const {
        const SqlToken& t = At(k);
        const int n = static_cast<int>(std::strlen(psz));
        return t.kind == SqlTokenKind::kWord && t.nEnd - t.nBegin == n &&
               sqlite3_strnicmp(m_strSql.GetString() + t.nBegin, psz, n) == 0;
    }
    bool IsAnyWord(int k, std::initializer_list<const char*> words) const {
        for (const char* psz : words) {
            if (IsWord(k, psz))
                return true;
        }
        return false;
    }
    bool IsPunct(int k, char c) const {
        const SqlToken& t = At(k);
        return t.kind == SqlTokenKind::kPunct && m_strSql[t.nBegin] == c;
    }
    // True when token k is a bare word that SQLite knows as a keyword.
    bool IsKeyword(int k) const {
        const SqlToken& t = At(k);
        return t.kind == SqlTokenKind::kWord &&
               sqlite3_keyword_check(m_strSql.GetString() + t.nBegin, t.nEnd - t.nBegin) != 0;
    }
    CString Name(int k) const { return TokenName(m_strSql, At(k)); }

    // The index of the parenthesis that closes the one at k; -1 when it is
    // not closed.
    int GroupEnd(int k) const {
        int nDepth = 0;
        for (int i = k; i < Count(); ++i) {
            if (IsPunct(i, '('))
                ++nDepth;
            else if (IsPunct(i, ')') && --nDepth == 0)
                return i;
        }
        return -1;
    }

    // Skips "[schema.]name" from k; -1 when there is no name there.
    int SkipQualifiedName(int k) const {
        if (!IsName(At(k)) && At(k).kind != SqlTokenKind::kString)
            return -1;
        if (IsPunct(k + 1, '.'))
            return IsName(At(k + 2)) || At(k + 2).kind == SqlTokenKind::kString ? k + 3 : -1;
        return k + 1;
    }

    // Adds to refs the tokens between the parentheses at nOpen and nClose
    // that refer to a column: in an expression, a name that is neither a
    // function (a parenthesis follows), a qualifier (a dot follows), a
    // collation nor a keyword; in a column list, every name but a collation
    // and the words ASC and DESC.
    void CollectGroup(int nOpen, int nClose, bool bList, std::vector<int>& refs) const {
        for (int i = nOpen + 1; i < nClose; ++i) {
            const SqlToken& t = At(i);
            bool bCandidate = IsName(t) || (bList && t.kind == SqlTokenKind::kString);
            if (!bCandidate || IsWord(i - 1, "COLLATE") || IsPunct(i + 1, '(') ||
                IsPunct(i + 1, '.'))
                continue;
            if (bList ? IsAnyWord(i, {"ASC", "DESC"}) : IsKeyword(i) && !IsPunct(i - 1, '.'))
                continue;
            refs.push_back(i);
        }
    }

    // Adds to refs the tokens of [nFirst, nLast] that refer to a column of
    // the table strTable: in CHECK and generated columns' expressions, in
    // the column lists of PRIMARY KEY, UNIQUE and FOREIGN KEY, and in those
    // of REFERENCES clauses that name the table itself.
    void CollectReferences(int nFirst, int nLast, const CString& strTable,
                           std::vector<int>& refs) const {
        for (int k = nFirst; k <= nLast; ++k) {
            int nOpen = -1;
            bool bList = true;
            if (IsAnyWord(k, {"CHECK", "AS"})) {
                nOpen = k + 1;
                bList = false;
            } else if (IsAnyWord(k, {"PRIMARY", "FOREIGN"}) && IsWord(k + 1, "KEY")) {
                nOpen = k + 2;
            } else if (IsWord(k, "UNIQUE")) {
                nOpen = k + 1;
            } else if (IsWord(k, "REFERENCES") && k + 1 <= nLast &&
                       sqlite3_stricmp(Name(k + 1), strTable) == 0) {
                nOpen = k + 2;
            } else if (IsWord(k, "COLLATE")) {
                ++k;
                continue;
            }
            if (nOpen < 0 || nOpen > nLast || !IsPunct(nOpen, '('))
                continue;
            int nClose = GroupEnd(nOpen);
            if (nClose < 0 || nClose > nLast)
                return;
            CollectGroup(nOpen, nClose, bList, refs);
            k = nClose;
        }
    }

    // The text of tokens [nFirst, nLast].
    TextSpan Span(int nFirst, int nLast) const { return {At(nFirst).nBegin, At(nLast).nEnd}; }

private:
    const CString& m_strSql;
    const std::vector<SqlToken>& m_all;
    std::vector<int> m_sig;
};

// Words that begin a table constraint.
const std::initializer_list<const char*> kConstraintStart = {"CONSTRAINT", "PRIMARY", "UNIQUE",
                                                             "CHECK", "FOREIGN"};

// Words that end a column's declared type and begin its constraints.
const std::initializer_list<const char*> kTypeEnd = {
    "CONSTRAINT", "PRIMARY", "NOT",        "NULL",      "UNIQUE", "CHECK",
    "DEFAULT",    "COLLATE", "REFERENCES", "GENERATED", "AS"};

// The part of the definitions between two separating commas, as the
// significant tokens [nFirst, nLast].
struct Element {
    int nFirst;
    int nLast;
};

ColumnDefinition ParseColumn(const Tokens& toks, const Element& e) {
    ColumnDefinition col;
    col.strName = toks.Name(e.nFirst);
    col.name = toks.Span(e.nFirst, e.nFirst);
    col.whole = toks.Span(e.nFirst, e.nLast);
    int k = e.nFirst + 1;
    int nTypeLast = -1;
    while (k <= e.nLast && (IsName(toks.At(k)) || toks.At(k).kind == SqlTokenKind::kString) &&
           !toks.IsAnyWord(k, kTypeEnd))
        nTypeLast = k++;
    if (nTypeLast >= 0 && toks.IsPunct(k, '(')) {
        int nClose = toks.GroupEnd(k);
        if (nClose > 0 && nClose <= e.nLast)
            nTypeLast = nClose;
    }
    col.type = nTypeLast >= 0 ? toks.Span(e.nFirst + 1, nTypeLast)
                              : TextSpan{col.name.nEnd, col.name.nEnd};
    int nDepth = 0;
    for (int i = e.nFirst + 1; i <= e.nLast; ++i) {
        if (toks.IsPunct(i, '('))
            ++nDepth;
        else if (toks.IsPunct(i, ')'))
            --nDepth;
        else if (nDepth == 0 && toks.IsAnyWord(i, {"AS", "GENERATED"}))
            col.bGenerated = true;
    }
    return col;
}

// Splits the table constraints of one element, which SQLite lets follow
// each other without a comma between them.
std::vector<Element> SplitConstraints(const Tokens& toks, const Element& e) {
    std::vector<Element> parts;
    int nDepth = 0;
    int nStart = e.nFirst;
    for (int i = e.nFirst; i <= e.nLast; ++i) {
        if (toks.IsPunct(i, '('))
            ++nDepth;
        else if (toks.IsPunct(i, ')'))
            --nDepth;
        // A constraint's own name follows CONSTRAINT; the next keyword
        // belongs to the same constraint.
        bool bStarts = nDepth == 0 && i > nStart && toks.IsAnyWord(i, kConstraintStart) &&
                       !toks.IsWord(i - 1, "CONSTRAINT") &&
                       !(toks.IsWord(nStart, "CONSTRAINT") && i == nStart + 2);
        if (bStarts) {
            parts.push_back({nStart, i - 1});
            nStart = i;
        }
    }
    parts.push_back({nStart, e.nLast});
    return parts;
}

// The text of a constraint for a message: its name, or its text with every
// run of blanks, line ends and comments as one blank.
CString ConstraintLabel(const CreateTableStatement& stmt, const TableConstraint& c) {
    if (!c.strName.IsEmpty())
        return c.strName;
    CString strLabel;
    bool bBlank = false;
    for (const SqlToken& t : stmt.tokens) {
        if (t.nBegin < c.whole.nBegin || t.nEnd > c.whole.nEnd)
            continue;
        if (t.kind == SqlTokenKind::kSpace || t.kind == SqlTokenKind::kComment) {
            bBlank = true;
            continue;
        }
        if (bBlank)
            strLabel += ' ';
        bBlank = false;
        strLabel.Append(stmt.strSql.GetString() + t.nBegin, t.nEnd - t.nBegin);
    }
    return strLabel;
}

// The token index (in stmt.tokens) where a byte offset begins.
int TokenAt(const CreateTableStatement& stmt, int nOffset) {
    for (int i = 0; i < static_cast<int>(stmt.tokens.size()); ++i) {
        if (stmt.tokens[i].nBegin == nOffset)
            return i;
    }
    return -1;
}

// One column or table constraint in the order of the statement, with the
// byte offset of the comma that follows it (-1 without one).
struct Item {
    TextSpan whole;
    int nComma;
    bool bColumn;
    size_t nIndex;
};

// The columns and constraints in the order of the statement.
std::vector<Item> Items(const CreateTableStatement& stmt) {
    std::vector<Item> items;
    for (size_t i = 0; i < stmt.columns.size(); ++i)
        items.push_back({stmt.columns[i].whole, -1, true, i});
    for (size_t i = 0; i < stmt.constraints.size(); ++i)
        items.push_back({stmt.constraints[i].whole, -1, false, i});
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return a.whole.nBegin < b.whole.nBegin; });
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        for (const SqlToken& t : stmt.tokens) {
            if (t.nBegin >= items[i].whole.nEnd && t.nEnd <= items[i + 1].whole.nBegin &&
                t.kind == SqlTokenKind::kPunct && stmt.strSql[t.nBegin] == ',')
                items[i].nComma = t.nBegin;
        }
    }
    return items;
}

} // namespace

std::vector<SqlToken> TokenizeSql(const CString& strSql, bool* pbUnclosed) {
    std::vector<SqlToken> tokens;
    const char* p = strSql.GetString();
    const int n = strSql.GetLength();
    bool bUnclosed = false;
    for (int i = 0; i < n;) {
        SqlToken t = NextToken(p, n, i, bUnclosed);
        tokens.push_back(t);
        i = t.nEnd;
    }
    if (pbUnclosed)
        *pbUnclosed = bUnclosed;
    return tokens;
}

CString TokenName(const CString& strSql, const SqlToken& token) {
    CString strToken(strSql.GetString() + token.nBegin, token.nEnd - token.nBegin);
    const int n = strToken.GetLength();
    const char cOpen = n >= 2 ? strToken[0] : 0;
    const char cClose = cOpen == '[' ? ']' : cOpen;
    if ((cOpen != '"' && cOpen != '\'' && cOpen != '`' && cOpen != '[') ||
        strToken[n - 1] != cClose)
        return strToken;
    CString strName;
    for (int i = 1; i < n - 1; ++i) {
        strName += strToken[i];
        if (cOpen != '[' && strToken[i] == cOpen && i + 1 < n - 1 && strToken[i + 1] == cOpen)
            ++i;
    }
    return strName;
}

bool ParseCreateTable(const CString& strSql, CreateTableStatement& out) {
    out = CreateTableStatement();
    out.strSql = strSql;
    bool bUnclosed = false;
    out.tokens = TokenizeSql(strSql, &bUnclosed);
    if (bUnclosed)
        return false;
    const Tokens toks(out.strSql, out.tokens);

    int k = 0;
    if (!toks.IsWord(k++, "CREATE"))
        return false;
    if (toks.IsAnyWord(k, {"TEMP", "TEMPORARY"}))
        ++k;
    if (!toks.IsWord(k++, "TABLE"))
        return false;
    if (toks.IsWord(k, "IF") && toks.IsWord(k + 1, "NOT") && toks.IsWord(k + 2, "EXISTS"))
        k += 3;
    const int nNameEnd = toks.SkipQualifiedName(k);
    if (nNameEnd < 0 || !toks.IsPunct(nNameEnd, '('))
        return false;
    out.name = toks.Span(nNameEnd - 1, nNameEnd - 1);
    const int nOpen = nNameEnd;
    const int nClose = toks.GroupEnd(nOpen);
    if (nClose < 0)
        return false;
    out.nOpenParen = toks.IndexOf(nOpen);
    out.nCloseParen = toks.IndexOf(nClose);

    // The definitions, split at the commas outside parentheses.
    std::vector<Element> elements;
    int nDepth = 0;
    int nStart = nOpen + 1;
    for (int i = nOpen + 1; i <= nClose; ++i) {
        if (toks.IsPunct(i, '(')) {
            ++nDepth;
        } else if (i == nClose || (nDepth == 0 && toks.IsPunct(i, ','))) {
            if (i == nStart)
                return false; // an empty definition
            elements.push_back({nStart, i - 1});
            nStart = i + 1;
        } else if (toks.IsPunct(i, ')')) {
            --nDepth;
        }
    }
    for (const Element& e : elements) {
        if (toks.IsAnyWord(e.nFirst, kConstraintStart)) {
            for (const Element& part : SplitConstraints(toks, e)) {
                TableConstraint c;
                c.whole = toks.Span(part.nFirst, part.nLast);
                if (toks.IsWord(part.nFirst, "CONSTRAINT"))
                    c.strName = toks.Name(part.nFirst + 1);
                out.constraints.push_back(c);
            }
        } else if (!out.constraints.empty() || (!IsName(toks.At(e.nFirst)) &&
                                                toks.At(e.nFirst).kind != SqlTokenKind::kString)) {
            return false; // a column after the constraints, or no name
        } else {
            out.columns.push_back(ParseColumn(toks, e));
        }
    }

    // The columns that each constraint names.
    const CString strTable = TokenName(strSql, out.tokens[TokenAt(out, out.name.nBegin)]);
    size_t nConstraint = 0;
    for (const Element& e : elements) {
        if (!toks.IsAnyWord(e.nFirst, kConstraintStart))
            continue;
        for (const Element& part : SplitConstraints(toks, e)) {
            std::vector<int> refs;
            toks.CollectReferences(part.nFirst, part.nLast, strTable, refs);
            TableConstraint& c = out.constraints[nConstraint++];
            for (const ColumnDefinition& col : out.columns) {
                bool bNamed = false;
                for (int r : refs)
                    bNamed = bNamed || sqlite3_stricmp(toks.Name(r), col.strName) == 0;
                if (bNamed)
                    c.columns.push_back(col.strName);
            }
        }
    }

    // The table options.
    k = nClose + 1;
    while (k < toks.Count() && !toks.IsPunct(k, ';')) {
        if (toks.IsWord(k, "WITHOUT") && toks.IsWord(k + 1, "ROWID")) {
            out.bWithoutRowid = true;
            k += 2;
        } else if (toks.IsWord(k, "STRICT")) {
            out.bStrict = true;
            ++k;
        } else {
            return false;
        }
        if (toks.IsPunct(k, ','))
            ++k;
    }
    return k >= toks.Count() || k + 1 == toks.Count();
}

TriggerEvent ParseTriggerEvent(const CString& strSql) {
    const std::vector<SqlToken> all = TokenizeSql(strSql);
    const Tokens toks(strSql, all);
    int k = 0;
    while (k < toks.Count() && !toks.IsWord(k, "TRIGGER"))
        ++k;
    ++k;
    if (toks.IsWord(k, "IF") && toks.IsWord(k + 1, "NOT") && toks.IsWord(k + 2, "EXISTS"))
        k += 3;
    k = toks.SkipQualifiedName(k);
    for (; k >= 0 && k < toks.Count(); ++k) {
        if (toks.IsWord(k, "INSERT"))
            return TriggerEvent::kInsert;
        if (toks.IsWord(k, "UPDATE"))
            return TriggerEvent::kUpdate;
        if (toks.IsWord(k, "DELETE"))
            return TriggerEvent::kDelete;
    }
    return TriggerEvent::kUnknown;
}

CString ApplyEdits(const CString& strText, std::vector<TextEdit> edits) {
    std::sort(edits.begin(), edits.end(),
              [](const TextEdit& a, const TextEdit& b) { return a.nBegin < b.nBegin; });
    CString strOut;
    int nDone = 0;
    for (const TextEdit& e : edits) {
        strOut.Append(strText.GetString() + nDone, e.nBegin - nDone);
        strOut += e.strText;
        nDone = e.nEnd;
    }
    strOut.Append(strText.GetString() + nDone, strText.GetLength() - nDone);
    return strOut;
}

TextEdit RenameTableEdit(const CreateTableStatement& stmt, const CString& strQuotedName) {
    return {stmt.name.nBegin, stmt.name.nEnd, strQuotedName};
}

TextEdit RetypeColumnEdit(const CreateTableStatement& stmt, size_t nColumn,
                          const CString& strType) {
    const TextSpan& type = stmt.columns[nColumn].type;
    if (type.nBegin == type.nEnd)
        return {type.nBegin, type.nEnd, " " + strType};
    return {type.nBegin, type.nEnd, strType};
}

TextEdit AddColumnEdit(const CreateTableStatement& stmt, const CString& strDefinition) {
    // Where ALTER TABLE ADD COLUMN puts it: at the comma before the first
    // table constraint, or else at the closing parenthesis.
    int nAt = stmt.tokens[stmt.nCloseParen].nBegin;
    std::vector<Item> items = Items(stmt);
    for (size_t i = 0; i + 1 < items.size(); ++i) {
        if (items[i].bColumn && !items[i + 1].bColumn && items[i].nComma >= 0)
            nAt = items[i].nComma;
    }
    return {nAt, nAt, ", " + strDefinition};
}

std::vector<TextEdit> RenameColumnEdits(const CreateTableStatement& stmt, size_t nColumn,
                                        const CString& strQuotedName) {
    const ColumnDefinition& col = stmt.columns[nColumn];
    std::vector<TextEdit> edits{{col.name.nBegin, col.name.nEnd, strQuotedName}};
    const Tokens toks(stmt.strSql, stmt.tokens);
    int nOpen = 0;
    while (toks.IndexOf(nOpen) != stmt.nOpenParen)
        ++nOpen;
    int nClose = nOpen;
    while (toks.IndexOf(nClose) != stmt.nCloseParen)
        ++nClose;
    std::vector<int> refs;
    const CString strTable = TokenName(stmt.strSql, stmt.tokens[TokenAt(stmt, stmt.name.nBegin)]);
    toks.CollectReferences(nOpen + 1, nClose - 1, strTable, refs);
    for (int r : refs) {
        if (sqlite3_stricmp(toks.Name(r), col.strName) == 0)
            edits.push_back({toks.At(r).nBegin, toks.At(r).nEnd, strQuotedName});
    }
    return edits;
}

std::vector<TextEdit> RemoveColumnEdits(const CreateTableStatement& stmt, size_t nColumn,
                                        std::vector<CString>* pRemoved) {
    const CString& strColumn = stmt.columns[nColumn].strName;
    std::vector<Item> items = Items(stmt);
    std::vector<bool> removed(items.size(), false);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.bColumn) {
            removed[i] = item.nIndex == nColumn;
            continue;
        }
        const TableConstraint& c = stmt.constraints[item.nIndex];
        for (const CString& strName : c.columns)
            removed[i] = removed[i] || sqlite3_stricmp(strName, strColumn) == 0;
        if (removed[i] && pRemoved)
            pRemoved->push_back(ConstraintLabel(stmt, c));
    }

    // An item goes with what follows it up to the next item: its comma and
    // the comment after it. Items at the end go from the comma of the last
    // item that stays; the comments between that comma and them stay with
    // that item, and the line end before the closing parenthesis stays.
    const int nClose = stmt.tokens[stmt.nCloseParen].nBegin;
    size_t nTrailing = items.size();
    while (nTrailing > 0 && removed[nTrailing - 1])
        --nTrailing;
    std::vector<TextEdit> edits;
    for (size_t i = 0; i < nTrailing; ++i) {
        if (removed[i])
            edits.push_back({items[i].whole.nBegin, items[i + 1].whole.nBegin, CString()});
    }
    if (nTrailing == items.size())
        return edits;
    if (nTrailing == 0) {
        edits.push_back({items[0].whole.nBegin, nClose, CString()});
        return edits;
    }
    const Item& kept = items[nTrailing - 1];
    const int nFrom = kept.nComma >= 0 ? kept.nComma : kept.whole.nEnd;
    const int nFirstGone = items[nTrailing].whole.nBegin;
    const int nLastGone = items.back().whole.nEnd;
    CString strKept;
    bool bLineComment = false;
    const SqlToken* pPrev = nullptr;
    for (const SqlToken& t : stmt.tokens) {
        if (t.nBegin >= nFrom && t.nEnd <= nFirstGone && t.kind == SqlTokenKind::kComment) {
            if (pPrev && pPrev->kind == SqlTokenKind::kSpace && pPrev->nBegin > nFrom)
                strKept.Append(stmt.strSql.GetString() + pPrev->nBegin,
                               pPrev->nEnd - pPrev->nBegin);
            strKept.Append(stmt.strSql.GetString() + t.nBegin, t.nEnd - t.nBegin);
            bLineComment = stmt.strSql[t.nBegin] == '-';
        }
        pPrev = &t;
    }
    const SqlToken& beforeClose = stmt.tokens[stmt.nCloseParen - 1];
    CString strTail;
    if (beforeClose.kind == SqlTokenKind::kSpace && beforeClose.nBegin >= nLastGone)
        strTail = stmt.strSql.Mid(beforeClose.nBegin, beforeClose.nEnd - beforeClose.nBegin);
    if (bLineComment && strTail.Find('\n') < 0)
        strTail = "\n" + strTail;
    edits.push_back({nFrom, nClose, strKept + strTail});
    return edits;
}

CString RenameIndexColumn(const CString& strSql, const CString& strOld,
                          const CString& strQuotedNew) {
    const std::vector<SqlToken> all = TokenizeSql(strSql);
    const Tokens toks(strSql, all);
    int k = 0;
    while (k < toks.Count() && !toks.IsWord(k, "ON"))
        ++k;
    k = toks.SkipQualifiedName(k + 1);
    if (k < 0 || !toks.IsPunct(k, '(') || !toks.IsWord(0, "CREATE"))
        return strSql;
    const int nClose = toks.GroupEnd(k);
    if (nClose < 0)
        return strSql;
    // An indexed column may be a bare name that is also a keyword; any
    // other name in the list or the WHERE clause is read as an expression.
    std::vector<int> refs;
    for (int i = k + 1; i < nClose; ++i) {
        bool bItemStart = toks.IsPunct(i - 1, '(') || toks.IsPunct(i - 1, ',');
        bool bItemEnd = toks.IsPunct(i + 1, ',') || toks.IsPunct(i + 1, ')') ||
                        toks.IsAnyWord(i + 1, {"COLLATE", "ASC", "DESC"});
        if (bItemStart && bItemEnd && IsName(toks.At(i)))
            refs.push_back(i);
    }
    std::vector<int> exprRefs;
    toks.CollectGroup(k, nClose, false, exprRefs);
    if (toks.IsWord(nClose + 1, "WHERE")) {
        // The WHERE clause runs to the end of the statement.
        toks.CollectGroup(nClose + 1, toks.Count(), false, exprRefs);
    }
    refs.insert(refs.end(), exprRefs.begin(), exprRefs.end());
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    std::vector<TextEdit> edits;
    for (int r : refs) {
        if (sqlite3_stricmp(toks.Name(r), strOld) == 0)
            edits.push_back({toks.At(r).nBegin, toks.At(r).nEnd, strQuotedNew});
    }
    return ApplyEdits(strSql, edits);
}
