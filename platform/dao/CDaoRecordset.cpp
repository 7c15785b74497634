/*
 * Opens one table of an open CDaoDatabase as a record set that reads forward only, and answers
 * questions about its fields, its indexes and the current record. Open reduces the SQL text to a
 * table name and looks up that table's entry. It then opens a CJetTableReader on the table's
 * definition page, loads the stored properties of the table and its columns, and registers with
 * the database. Advance then reads the first row. Each reading call other than IsOpen first goes
 * through CheckOpen, so a set that was never opened, or was closed, raises CDaoException. When the
 * reader reports damage, the set closes itself before it throws.
 */
#include "platform/dao/CDaoRecordset.h"

#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/DaoTexts.h"
#include "platform/dao/JetProperties.h"
#include "platform/dao/JetTableReader.h"

#include <vector>

namespace {

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// Takes the keyword at p (any letter case) followed by blanks; false when
// it is not there.
bool TakeKeyword(const char*& p, const char* pszKeyword, bool bNeedBlank) {
    // The match runs on a copy, q, so p moves only on success; a failed match leaves the caller's
    // position unchanged, which lets ParseQuery try the bare-name form from the same place.
    const char* q = p;
    for (; *pszKeyword != '\0'; ++q, ++pszKeyword) {
        char ch = *q;
        // Only the input is folded to upper case, so each keyword must be passed in upper case;
        // "select" then matches "SELECT".
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 32);
        if (ch != *pszKeyword)
            return false;
    }
    // bNeedBlank stops "SELECTX" from matching SELECT. "*" is taken without a blank, so "SELECT
    // *FROM t" is accepted.
    if (bNeedBlank && !IsBlank(*q))
        return false;
    while (IsBlank(*q))
        ++q;
    p = q;
    return true;
}

// The table name of "[name]" or of a bare name running to the end; false
// for anything else.
bool TakeTableName(const char* p, CString& strName) {
    if (*p == '[') {
        const char* pStart = ++p;
        while (*p != '\0' && *p != ']')
            ++p;
        // An empty "[]" or a missing ']' fails. Between the brackets, blanks and ';' are part of
        // the name.
        if (*p != ']' || p == pStart)
            return false;
        strName = CString(pStart, static_cast<int>(p - pStart));
        ++p;
    } else {
        const char* pStart = p;
        // A bare name stops at a blank or ';', so "a b" fails because "b" is left over after the
        // name.
        while (*p != '\0' && !IsBlank(*p) && *p != ';')
            ++p;
        if (p == pStart)
            return false;
        strName = CString(pStart, static_cast<int>(p - pStart));
    }
    // Any number of trailing blanks and ';' are allowed; after them the string must end.
    while (IsBlank(*p) || *p == ';')
        ++p;
    return *p == '\0';
}

// The table that a query of all columns of one table names.
bool ParseQuery(const char* pszSQL, int nOpenType, CString& strName) {
    // A null SQL text is a syntax error, so Open with its default lpszSQL throws once its earlier
    // checks pass.
    if (pszSQL == nullptr)
        return false;
    const char* p = pszSQL;
    while (IsBlank(*p))
        ++p;
    // Text that starts with SELECT must be exactly SELECT * FROM and a name. Any other text counts
    // as a bare table name only for dbOpenTable: "Orders" opens with dbOpenTable but fails with
    // dbOpenDynaset.
    if (TakeKeyword(p, "SELECT", true)) {
        return TakeKeyword(p, "*", false) && TakeKeyword(p, "FROM", true) &&
               TakeTableName(p, strName);
    }
    return nOpenType == dbOpenTable && TakeTableName(p, strName);
}

} // namespace

CDaoRecordset::CDaoRecordset(CDaoDatabase* pDatabase) : m_pDatabase(pDatabase) {}

// Must run after m_properties is loaded. A column with a non-zero complex id gets its value type
// from the database. For a calculated column, each entry of CalculatedResultTypes whose name
// matches the column (by DaoNamesEqual) sets the result type, so a later match overrides an
// earlier one.
void CDaoRecordset::TypeLaterColumns(CJetTableReader& reader) {
    // Calculated columns take the result type that the table's properties
    // give; complex columns the type of the values behind them.
    const auto& columns = reader.GetColumns();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].nComplexId != 0)
            reader.SetComplexType(static_cast<int>(i),
                                  m_pDatabase->ComplexFieldType(columns[i].nComplexId));
        if (!columns[i].bCalculated)
            continue;
        for (const auto& result : CalculatedResultTypes(m_properties)) {
            const CString strName = COleVariant::FromBstr(result.first).GetBstrText();
            if (DaoNamesEqual(strName, columns[i].strName))
                reader.SetResultType(static_cast<int>(i), result.second);
        }
    }
}

CString CDaoRecordset::PropertyText(const JetColumnProperty& prop) const {
    // Texts and memos: UCS-2 (or compressed) from Jet 4 on, the file's code
    // page in Jet 3.
    if (prop.nType != dbText && prop.nType != dbMemo)
        return CString();
    // Any type other than text or memo gives an empty string, so a numeric DefaultValue reads back
    // as empty.
    const CJetFile& file = m_pDatabase->GetJetFile();
    if (file.IsJet3()) {
        CCodePageDecoder decoder(file.TextCodePage());
        return COleVariant::FromBstr(decoder.Decode(prop.value.data(), prop.value.size()))
            .GetBstrText();
    }
    return COleVariant::FromBstr(DecodeJet4Text(prop.value.data(), prop.value.size()))
        .GetBstrText();
}

// Only table-level properties count, and the property name must match "Description" exactly. The
// first such property wins; if there is none, the result is empty.
CString CDaoRecordset::GetTableDescription() {
    CheckOpen();
    for (const JetColumnProperty& prop : m_properties) {
        if (prop.bTable && prop.strProperty == u"Description")
            return PropertyText(prop);
    }
    return CString();
}

long CDaoRecordset::GetRecordCount() const {
    CheckOpen();
    return m_pReader->GetRowCount();
}

// Close also unregisters the set, so the database's list drops this record set when it is
// destroyed.
CDaoRecordset::~CDaoRecordset() {
    Close();
}

BOOL CDaoRecordset::IsOpen() const {
    return m_pReader != nullptr;
}

void CDaoRecordset::CheckOpen() const {
    if (!IsOpen())
        CDaoException::Throw(AFX_DAO_ERR_NOT_OPEN, DAO_TEXT_NOT_OPEN);
}

// The checks run in this order: already open, database missing or closed, unparsable SQL, unknown
// table, linked table, unreadable definition. Each of them throws before m_pReader is set, so
// after any of these failures the set is still closed.
void CDaoRecordset::Open(int nOpenType, LPCTSTR lpszSQL, int /*nOptions*/) {
    if (IsOpen())
        CDaoException::Throw(AFX_DAO_ERR_ALREADY_OPEN, DAO_TEXT_ALREADY_OPEN);
    if (m_pDatabase == nullptr || !m_pDatabase->IsOpen())
        CDaoException::Throw(AFX_DAO_ERR_NOT_OPEN, DAO_TEXT_NOT_OPEN);
    CString strName;
    if (!ParseQuery(lpszSQL, nOpenType, strName))
        CDaoException::Throw(AFX_DAO_ERR_SQL_SYNTAX, DAO_TEXT_SQL_SYNTAX);
    const CDaoDatabase::TableEntry* pEntry = m_pDatabase->FindTableDef(strName);
    if (pEntry == nullptr)
        CDaoException::Throw(AFX_DAO_ERR_NO_TABLE, DAO_TEXT_NO_TABLE, strName);
    if (pEntry->lLinked != 0) // its rows are in another file
        CDaoException::Throw(AFX_DAO_ERR_BAD_TABLE, DAO_TEXT_BAD_TABLE, pEntry->strName);

    // The reader stays in a local unique_ptr until setup is done, so a throw on the way frees it
    // and IsOpen stays false.
    std::unique_ptr<CJetTableReader> pReader(new CJetTableReader);
    if (!pReader->Open(m_pDatabase->GetMdbHandle(), m_pDatabase->GetJetFile(), pEntry->nTdefPage,
                       pEntry->strName))
        CDaoException::Throw(AFX_DAO_ERR_BAD_TABLE, DAO_TEXT_BAD_TABLE, pEntry->strName);
    {
        const std::vector<unsigned char> blob = m_pDatabase->ReadObjectProperties(pEntry->nId);
        m_properties = ReadColumnProperties(blob.data(), blob.size());
    }
    // Must follow the loading of m_properties, because calculated columns take their types from
    // those properties.
    TypeLaterColumns(*pReader);
    m_pReader = std::move(pReader);
    m_strTable = pEntry->strName;
    // Registering lets the database reach this set through DetachFromDatabase. m_bRegistered makes
    // Close unregister only once.
    m_pDatabase->AddRecordset(this);
    m_bRegistered = true;
    // Reads the first row. With bFirst true, an empty table sets both BOF and EOF.
    Advance(true);
}

// EOF is set whenever Next finds no row. BOF is set only when that happens on the first read, so a
// table with rows has BOF false after Open.
void CDaoRecordset::Advance(bool bFirst) {
    const bool bHave = m_pReader->Next();
    if (m_pReader->IsDamaged()) {
        // Copied first, because Close empties m_strTable and the exception still needs the name.
        const CString strTable = m_strTable;
        Close();
        CDaoException::Throw(AFX_DAO_ERR_BAD_TABLE, DAO_TEXT_BAD_TABLE, strTable);
    }
    m_bEOF = !bHave;
    m_bBOF = bFirst && !bHave;
}

// Can run any number of times: it unregisters only while m_bRegistered is set, and the remaining
// steps only reset members. Both flags end up true, as for a set with no rows.
void CDaoRecordset::Close() {
    if (m_bRegistered && m_pDatabase != nullptr)
        m_pDatabase->RemoveRecordset(this);
    m_bRegistered = false;
    m_pReader.reset();
    m_properties.clear();
    m_strTable.Empty();
    m_bEOF = true;
    m_bBOF = true;
}

void CDaoRecordset::DetachFromDatabase() {
    Close();
}

BOOL CDaoRecordset::IsEOF() const {
    CheckOpen();
    return m_bEOF ? TRUE : FALSE;
}

BOOL CDaoRecordset::IsBOF() const {
    CheckOpen();
    return m_bBOF ? TRUE : FALSE;
}

// The step that finds no row only sets EOF. Calling MoveNext again at EOF throws instead of
// staying put.
void CDaoRecordset::MoveNext() {
    CheckOpen();
    if (m_bEOF)
        CDaoException::Throw(AFX_DAO_ERR_NO_CURRENT_RECORD, DAO_TEXT_NO_CURRENT_RECORD);
    Advance(false);
}

short CDaoRecordset::GetFieldCount() {
    CheckOpen();
    return static_cast<short>(m_pReader->GetColumns().size());
}

// The fixed parts come from the reader's column. Entries in m_properties for this column then
// override Required, AllowZeroLength and the four texts. Text and memo fields allow zero length
// until a property says otherwise.
void CDaoRecordset::GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo, DWORD /*dwInfoOptions*/) {
    CheckOpen();
    const auto& columns = m_pReader->GetColumns();
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= columns.size())
        CDaoException::Throw(AFX_DAO_ERR_ITEM_NOT_FOUND, DAO_TEXT_ITEM_NOT_FOUND);
    const CJetTableReader::Column& col = columns[static_cast<size_t>(nIndex)];
    fieldinfo.m_strName = col.strName;
    fieldinfo.m_nType = col.nDaoType;
    fieldinfo.m_lSize = col.lSize;
    fieldinfo.m_lAttributes = col.bAutoNumber ? dbAutoIncrField : 0;
    fieldinfo.m_nPrecision = static_cast<short>(col.nPrecision);
    fieldinfo.m_nScale = static_cast<short>(col.nScale);
    fieldinfo.m_nOrdinalPosition = static_cast<short>(nIndex);
    fieldinfo.m_bRequired = FALSE;
    fieldinfo.m_bAllowZeroLength = col.nDaoType == dbText || col.nDaoType == dbMemo;
    fieldinfo.m_strDefaultValue.Empty();
    fieldinfo.m_strValidationRule.Empty();
    fieldinfo.m_strValidationText.Empty();
    fieldinfo.m_strDescription.Empty();
    for (const JetColumnProperty& prop : m_properties) {
        // Table-level properties and those of other columns are skipped. Column names compare
        // through DaoNamesEqual, while property names must match exactly.
        if (prop.bTable ||
            !DaoNamesEqual(COleVariant::FromBstr(prop.strColumn).GetBstrText(), col.strName))
            continue;
        if (prop.strProperty == u"Required")
            fieldinfo.m_bRequired = !prop.value.empty() && prop.value[0] != 0;
        else if (prop.strProperty == u"AllowZeroLength")
            fieldinfo.m_bAllowZeroLength = !prop.value.empty() && prop.value[0] != 0;
        else if (prop.strProperty == u"DefaultValue")
            fieldinfo.m_strDefaultValue = PropertyText(prop);
        else if (prop.strProperty == u"ValidationRule")
            fieldinfo.m_strValidationRule = PropertyText(prop);
        else if (prop.strProperty == u"ValidationText")
            fieldinfo.m_strValidationText = PropertyText(prop);
        else if (prop.strProperty == u"Description")
            fieldinfo.m_strDescription = PropertyText(prop);
    }
}

short CDaoRecordset::GetIndexCount() {
    CheckOpen();
    return static_cast<short>(m_pReader->GetIndexes().size());
}

void CDaoRecordset::GetIndexInfo(int nIndex, CDaoIndexInfo& indexinfo, DWORD /*dwInfoOptions*/) {
    CheckOpen();
    const auto& indexes = m_pReader->GetIndexes();
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= indexes.size())
        CDaoException::Throw(AFX_DAO_ERR_ITEM_NOT_FOUND, DAO_TEXT_ITEM_NOT_FOUND);
    const CJetTableReader::Index& index = indexes[static_cast<size_t>(nIndex)];
    const auto& columns = m_pReader->GetColumns();
    // Reset first, so fields or flags from an earlier call on the same record don't remain.
    indexinfo = CDaoIndexInfo();
    indexinfo.m_strName = index.strName;
    for (const auto& col : index.columns) {
        CDaoIndexFieldInfo field;
        field.m_strName = columns[static_cast<size_t>(col.first)].strName;
        // The reader's per-column flag is set for ascending order, so it is inverted into
        // m_bDescending.
        field.m_bDescending = col.second ? FALSE : TRUE;
        indexinfo.m_fieldInfos.push_back(field);
    }
    indexinfo.m_nFields = static_cast<short>(indexinfo.m_fieldInfos.size());
    // Type 1 marks the primary key and type 2 an index made for a relationship. A primary key
    // counts as unique even when flag bit 0x01 is clear.
    indexinfo.m_bPrimary = index.nType == 1;
    indexinfo.m_bForeign = index.nType == 2;
    indexinfo.m_bUnique = indexinfo.m_bPrimary || (index.flags & 0x01) != 0;
    indexinfo.m_bIgnoreNulls = (index.flags & 0x02) != 0;
    indexinfo.m_bRequired = (index.flags & 0x08) != 0;
}

// Delegates to the overload below, so it throws in the same cases.
COleVariant CDaoRecordset::GetFieldValue(int nIndex) {
    COleVariant var;
    GetFieldValue(nIndex, var);
    return var;
}

void CDaoRecordset::GetFieldValue(int nIndex, COleVariant& varValue) {
    CheckOpen();
    // The index is checked before EOF, so a bad index gives item-not-found even at EOF.
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_pReader->GetColumns().size())
        CDaoException::Throw(AFX_DAO_ERR_ITEM_NOT_FOUND, DAO_TEXT_ITEM_NOT_FOUND);
    if (m_bEOF)
        CDaoException::Throw(AFX_DAO_ERR_NO_CURRENT_RECORD, DAO_TEXT_NO_CURRENT_RECORD);
    // A value the reader can't decode closes the set before the throw, in the same way as a
    // damaged row in Advance.
    if (!m_pReader->GetValue(nIndex, varValue)) {
        const CString strTable = m_strTable;
        Close();
        CDaoException::Throw(AFX_DAO_ERR_BAD_TABLE, DAO_TEXT_BAD_TABLE, strTable);
    }
}
