#include "platform/dao/CDaoDatabase.h"

#include "platform/dao/CDaoRecordset.h"
#include "platform/dao/DaoTexts.h"
#include "platform/dao/JetFile.h"
#include "platform/dao/JetTableReader.h"
#include "platform/dao/OfficeCrypt.h"
#include "platform/text/TextEncoding.h"

// glib first: mdbtools.h includes it inside its C linkage block.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <cstdio>
#include <iconv.h>
#include <string>

namespace {

// Catalogue types of linked tables.
const int kLinkedOdbcTable = 4;
const int kLinkedJetTable = 6;

// Catalogue flags: a system object has one of the first two, a table
// hidden from Access's list the third. The tables behind complex columns
// are marked by their part: 0x000A0000 the table of the values, 0x00030000
// the type table (Access adds the system flag to both).
const std::uint32_t kSystemFlags = 0x80000002u;
const std::uint32_t kHiddenFlag = 0x00000008u;
const std::uint32_t kComplexPartMask = 0x000F0000u;
const std::uint32_t kComplexValuesTable = 0x000A0000u;
const std::uint32_t kComplexTypeTable = 0x00030000u;

bool IsSystemObject(std::uint32_t nFlags) {
    const std::uint32_t nPart = nFlags & kComplexPartMask;
    return (nFlags & kSystemFlags) != 0 || nPart == kComplexValuesTable ||
           nPart == kComplexTypeTable;
}

// The complex type of a multivalued field by the type of its values.
short ComplexTypeOfValues(int nJetType) {
    switch (nJetType) {
    case MDB_BYTE:
        return dbComplexByte;
    case MDB_INT:
        return dbComplexInteger;
    case MDB_FLOAT:
        return dbComplexSingle;
    case MDB_DOUBLE:
        return dbComplexDouble;
    case MDB_REPID:
        return dbComplexGUID;
    case MDB_NUMERIC:
        return dbComplexDecimal;
    case MDB_TEXT:
    case MDB_MEMO:
        return dbComplexText;
    default:
        return dbComplexLong;
    }
}

// Overwrites the bytes of a text that held a password (its own copy).
void WipeText(CString& s) {
    const int nLength = s.GetLength();
    WipeSecret(s.GetBuffer(nLength), static_cast<size_t>(nLength));
    s.ReleaseBuffer(0);
}

// The forms of the password that an open makes, wiped on every way out.
struct OpenPassword {
    CString strText;
    std::u16string strUtf16;
    std::string strBytes;

    explicit OpenPassword(const char* pszConnect)
        : strText(DaoPasswordFromConnect(pszConnect)),
          strUtf16(Utf8ToUtf16(strText.GetString(), static_cast<size_t>(strText.GetLength()))) {
        // Jet 3 compares the password's bytes in the Japanese code page (a
        // password that it cannot hold, as typed). Room for either form is
        // made first, so that no copy is left behind unwiped.
        const size_t nLength = static_cast<size_t>(strText.GetLength());
        strBytes.reserve(nLength);
        if (!EncodeText(strText.GetString(), strText.GetLength(), TextEncoding::kCp932, strBytes))
            strBytes.assign(strText.GetString(), nLength);
    }
    ~OpenPassword() {
        WipeText(strText);
        WipeSecret(&strUtf16[0], strUtf16.size() * sizeof(char16_t));
        WipeSecret(&strBytes[0], strBytes.size());
    }
    OpenPassword(const OpenPassword&) = delete;
    OpenPassword& operator=(const OpenPassword&) = delete;
};

} // namespace

CString DaoPasswordFromConnect(const char* pszConnect) {
    CString strPassword;
    if (pszConnect == nullptr)
        return strPassword;
    CString strConnect(pszConnect);
    int nPos = 0;
    while (nPos <= strConnect.GetLength()) {
        int nEnd = strConnect.Find(';', nPos);
        if (nEnd < 0)
            nEnd = strConnect.GetLength();
        CString strPart = strConnect.Mid(nPos, nEnd - nPos);
        const int nEqual = strPart.Find('=');
        if (nEqual >= 0) {
            CString strKey = strPart.Left(nEqual);
            strKey.Trim();
            if (DaoNamesEqual(strKey, "PWD"))
                strPassword = strPart.Mid(nEqual + 1);
        }
        WipeText(strPart);
        nPos = nEnd + 1;
    }
    WipeText(strConnect);
    return strPassword;
}

namespace {

// Opens the file with libmdb and gives it the code page of the file's texts.
// libmdb decodes the names of a Jet 3 file (and encodes the names it is
// asked for) with the two iconv handles of the MdbHandle, which mdb_open
// makes for code page 1252 unless the environment names another one; they
// are replaced here by handles for the file's own code page, which
// mdb_close closes. The process's environment is neither read nor changed.
// A code page that iconv does not know leaves libmdb's own handles.
MdbHandle* OpenWithTextCodePage(const std::string& strPath, int nCodePage) {
    MdbHandle* pMdb = mdb_open(strPath.c_str(), MDB_NOFLAGS);
    if (pMdb == nullptr || nCodePage == 0)
        return pMdb;
    const std::string strCharset = "CP" + std::to_string(nCodePage);
    const iconv_t kNone = reinterpret_cast<iconv_t>(-1);
    const iconv_t cdIn = iconv_open("UTF-8", strCharset.c_str());
    const iconv_t cdOut = iconv_open(strCharset.c_str(), "UTF-8");
    if (cdIn == kNone || cdOut == kNone) {
        if (cdIn != kNone)
            iconv_close(cdIn);
        if (cdOut != kNone)
            iconv_close(cdOut);
        return pMdb;
    }
    mdb_iconv_close(pMdb);
    pMdb->iconv_in = cdIn;
    pMdb->iconv_out = cdOut;
    return pMdb;
}

// Opens an encrypted file with libmdb: the header page (never encrypted)
// from a copy, then every page through the file's page stream, which
// decrypts each page as libmdb reads it.
MdbHandle* OpenThroughPageStream(const CJetFile& file) {
    std::vector<unsigned char> header(file.Fmt().pageSize);
    if (!file.ReadPage(0, header.data()))
        return nullptr;
    MdbHandle* pMdb = mdb_open_buffer(header.data(), header.size(), MDB_NOFLAGS);
    if (pMdb == nullptr)
        return nullptr;
    std::FILE* fp = file.OpenPageStream();
    if (fp == nullptr) {
        mdb_close(pMdb);
        return nullptr;
    }
    std::fclose(pMdb->f->stream);
    pMdb->f->stream = fp;
    // The pages arrive decrypted: libmdb's own page key (Jet 4's) stays off.
    pMdb->f->db_key = 0;
    return pMdb;
}

} // namespace

CDaoDatabase::CDaoDatabase() : m_pFile(new CJetFile) {}

CDaoDatabase::~CDaoDatabase() {
    Close();
}

BOOL CDaoDatabase::IsOpen() const {
    return m_pMdb != nullptr;
}

void CDaoDatabase::Open(LPCTSTR lpszPathName, BOOL bExclusive, BOOL /*bReadOnly*/,
                        LPCTSTR lpszConnect) {
    if (IsOpen())
        CDaoException::Throw(AFX_DAO_ERR_ALREADY_OPEN, DAO_TEXT_ALREADY_OPEN);
    const CString strPath(lpszPathName != nullptr ? lpszPathName : "");
    const std::string strUtf8Path(strPath.GetString(), static_cast<size_t>(strPath.GetLength()));
    if (strPath.IsEmpty())
        CDaoException::Throw(AFX_DAO_ERR_FILE_NOT_FOUND, DAO_TEXT_FILE_NOT_FOUND, strPath);

    CJetFile::Status status;
    {
        const OpenPassword password(lpszConnect);
        status =
            m_pFile->Open(strUtf8Path, bExclusive != FALSE, password.strUtf16, password.strBytes);
    }
    switch (status) {
    case CJetFile::OK:
        break;
    case CJetFile::MISSING:
        CDaoException::Throw(AFX_DAO_ERR_FILE_NOT_FOUND, DAO_TEXT_FILE_NOT_FOUND, strPath);
    case CJetFile::UNREADABLE:
        CDaoException::Throw(AFX_DAO_ERR_CANNOT_OPEN, DAO_TEXT_CANNOT_OPEN, strPath);
    case CJetFile::IN_USE:
        CDaoException::Throw(AFX_DAO_ERR_FILE_IN_USE, DAO_TEXT_FILE_IN_USE, strPath);
    case CJetFile::NOT_JET:
        CDaoException::Throw(AFX_DAO_ERR_BAD_FORMAT, DAO_TEXT_BAD_FORMAT, strPath);
    case CJetFile::BAD_PASSWORD:
        CDaoException::Throw(AFX_DAO_ERR_BAD_PASSWORD, DAO_TEXT_BAD_PASSWORD);
    case CJetFile::DAMAGED:
        CDaoException::Throw(AFX_DAO_ERR_CORRUPT, DAO_TEXT_CORRUPT, strPath);
    case CJetFile::UNSUPPORTED_ENCRYPTION:
        CDaoException::Throw(AFX_DAO_ERR_BAD_FORMAT, DAO_TEXT_UNSUPPORTED_ENCRYPTION, strPath);
    }

    MdbHandle* pMdb =
        m_pFile->IsOfficeEncrypted()
            ? OpenThroughPageStream(*m_pFile)
            : OpenWithTextCodePage(strUtf8Path, m_pFile->IsJet3() ? m_pFile->TextCodePage() : 0);
    if (pMdb == nullptr) {
        m_pFile->Close();
        CDaoException::Throw(AFX_DAO_ERR_CORRUPT, DAO_TEXT_CORRUPT, strPath);
    }
    m_pMdb = pMdb;
    m_strName = strPath;
    try {
        ReadCatalogue();
    } catch (CDaoException*) {
        Close();
        throw;
    }
}

void CDaoDatabase::ReadCatalogue() {
    CJetTableReader reader;
    if (!reader.Open(m_pMdb, *m_pFile, 2, "MSysObjects"))
        CDaoException::Throw(AFX_DAO_ERR_CORRUPT, DAO_TEXT_CORRUPT, m_strName);
    const int nId = reader.FindColumn("Id");
    const int nName = reader.FindColumn("Name");
    const int nType = reader.FindColumn("Type");
    const int nFlags = reader.FindColumn("Flags");
    if (nId < 0 || nName < 0 || nType < 0 || nFlags < 0)
        CDaoException::Throw(AFX_DAO_ERR_CORRUPT, DAO_TEXT_CORRUPT, m_strName);
    m_tables.clear();
    COleVariant varId, varName, varType, varFlags;
    while (reader.Next()) {
        if (!reader.GetValue(nId, varId) || !reader.GetValue(nName, varName) ||
            !reader.GetValue(nType, varType) || !reader.GetValue(nFlags, varFlags))
            break;
        if (varType.vt != VT_I2 || varId.vt != VT_I4 || varName.vt != VT_BSTR)
            continue;
        // Local tables, and the tables linked to another Access file (6)
        // or to an ODBC source (4), which are listed but hold no rows here.
        // The whole type counts: forms, reports and macros have types of
        // their own with the high bit set (a report -32764, 0x8004).
        const int nObjectType = varType.iVal;
        long lLinked = 0;
        if (nObjectType == kLinkedJetTable)
            lLinked = dbAttachedTable;
        else if (nObjectType == kLinkedOdbcTable)
            lLinked = dbAttachedODBC;
        else if (nObjectType != MDB_TABLE)
            continue;
        TableEntry entry;
        entry.strName = varName.GetBstrText();
        entry.nId = varId.lVal;
        entry.nTdefPage = lLinked ? 0 : static_cast<std::uint32_t>(varId.lVal) & 0x00FFFFFF;
        entry.lFlags = varFlags.vt == VT_I4 ? varFlags.lVal : 0;
        entry.lLinked = lLinked;
        m_tables.push_back(entry);
    }
    if (reader.IsDamaged())
        CDaoException::Throw(AFX_DAO_ERR_CORRUPT, DAO_TEXT_CORRUPT, m_strName);
}

int CDaoDatabase::GetRelationCount() {
    if (!IsOpen())
        CDaoException::Throw(AFX_DAO_ERR_NOT_OPEN, DAO_TEXT_NOT_OPEN);
    ReadRelations();
    return static_cast<int>(m_relations.size());
}

void CDaoDatabase::GetRelationInfo(int nIndex, CDaoRelationInfo& relinfo, DWORD /*dwInfoOptions*/) {
    if (!IsOpen())
        CDaoException::Throw(AFX_DAO_ERR_NOT_OPEN, DAO_TEXT_NOT_OPEN);
    ReadRelations();
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_relations.size())
        CDaoException::Throw(AFX_DAO_ERR_ITEM_NOT_FOUND, DAO_TEXT_ITEM_NOT_FOUND);
    relinfo = m_relations[static_cast<size_t>(nIndex)];
}

void CDaoDatabase::ReadRelations() {
    // One row per pair of fields: the relationship's name, its primary
    // (referenced) table and field, its foreign table and field, the
    // field's place in the relationship and the relationship's flags.
    if (m_bRelationsRead)
        return;
    m_bRelationsRead = true;
    const TableEntry* pEntry = FindTableDef("MSysRelationships");
    CJetTableReader reader;
    if (pEntry == nullptr || pEntry->lLinked != 0 ||
        !reader.Open(m_pMdb, *m_pFile, pEntry->nTdefPage, pEntry->strName))
        return;
    const int nName = reader.FindColumn("szRelationship");
    const int nTable = reader.FindColumn("szReferencedObject");
    const int nField = reader.FindColumn("szReferencedColumn");
    const int nForeignTable = reader.FindColumn("szObject");
    const int nForeignField = reader.FindColumn("szColumn");
    const int nPlace = reader.FindColumn("icolumn");
    const int nFlags = reader.FindColumn("grbit");
    if (nName < 0 || nTable < 0 || nField < 0 || nForeignTable < 0 || nForeignField < 0 ||
        nPlace < 0 || nFlags < 0)
        return;
    struct Row {
        long lPlace;
        CDaoRelationFieldInfo field;
    };
    std::vector<std::vector<Row>> rows;
    COleVariant v[7];
    const int columns[7] = {nName, nTable, nField, nForeignTable, nForeignField, nPlace, nFlags};
    while (reader.Next()) {
        bool bRead = true;
        for (int i = 0; i < 7; ++i)
            bRead = bRead && reader.GetValue(columns[i], v[i]);
        if (!bRead || v[0].vt != VT_BSTR || v[1].vt != VT_BSTR || v[2].vt != VT_BSTR ||
            v[3].vt != VT_BSTR || v[4].vt != VT_BSTR)
            continue;
        const CString strName = v[0].GetBstrText();
        size_t i = 0;
        while (i < m_relations.size() && m_relations[i].m_strName != strName)
            ++i;
        if (i == m_relations.size()) {
            CDaoRelationInfo info;
            info.m_strName = strName;
            info.m_strTable = v[1].GetBstrText();
            info.m_strForeignTable = v[3].GetBstrText();
            info.m_lAttributes = v[6].vt == VT_I4 ? v[6].lVal : 0;
            m_relations.push_back(info);
            rows.emplace_back();
        }
        Row row;
        row.lPlace = v[5].vt == VT_I4 ? v[5].lVal : static_cast<long>(rows[i].size());
        row.field.m_strName = v[2].GetBstrText();
        row.field.m_strForeignName = v[4].GetBstrText();
        rows[i].push_back(row);
    }
    for (size_t i = 0; i < m_relations.size(); ++i) {
        std::stable_sort(rows[i].begin(), rows[i].end(),
                         [](const Row& a, const Row& b) { return a.lPlace < b.lPlace; });
        for (const Row& row : rows[i])
            m_relations[i].m_fieldInfos.push_back(row.field);
        m_relations[i].m_nFields = static_cast<short>(m_relations[i].m_fieldInfos.size());
    }
}

void CDaoDatabase::Close() {
    // Like MFC: the record sets of the database are closed with it.
    while (!m_openSets.empty())
        m_openSets.back()->DetachFromDatabase();
    m_tables.clear();
    m_relations.clear();
    m_bRelationsRead = false;
    if (m_pMdb != nullptr)
        mdb_close(static_cast<MdbHandle*>(m_pMdb));
    m_pMdb = nullptr;
    m_pFile->Close();
    m_strName.Empty();
}

int CDaoDatabase::GetTableDefCount() {
    if (!IsOpen())
        CDaoException::Throw(AFX_DAO_ERR_NOT_OPEN, DAO_TEXT_NOT_OPEN);
    return static_cast<int>(m_tables.size());
}

void CDaoDatabase::GetTableDefInfo(int nIndex, CDaoTableDefInfo& tabledefinfo,
                                   DWORD /*dwInfoOptions*/) {
    if (!IsOpen())
        CDaoException::Throw(AFX_DAO_ERR_NOT_OPEN, DAO_TEXT_NOT_OPEN);
    if (nIndex < 0 || static_cast<size_t>(nIndex) >= m_tables.size())
        CDaoException::Throw(AFX_DAO_ERR_ITEM_NOT_FOUND, DAO_TEXT_ITEM_NOT_FOUND);
    const TableEntry& entry = m_tables[static_cast<size_t>(nIndex)];
    tabledefinfo.m_strName = entry.strName;
    tabledefinfo.m_bUpdatable = FALSE;
    const std::uint32_t nFlags = static_cast<std::uint32_t>(entry.lFlags);
    tabledefinfo.m_lAttributes = (IsSystemObject(nFlags) ? dbSystemObject : 0) |
                                 ((nFlags & kHiddenFlag) != 0 ? dbHiddenObject : 0) | entry.lLinked;
}

std::vector<unsigned char> CDaoDatabase::ReadObjectProperties(std::int32_t nId) {
    std::vector<unsigned char> props;
    CJetTableReader reader;
    if (!reader.Open(m_pMdb, *m_pFile, 2, "MSysObjects"))
        return props;
    const int nIdColumn = reader.FindColumn("Id");
    const int nProps = reader.FindColumn("LvProp");
    if (nIdColumn < 0 || nProps < 0)
        return props;
    COleVariant var;
    while (reader.Next()) {
        if (!reader.GetValue(nIdColumn, var) || var.vt != VT_I4 || var.lVal != nId)
            continue;
        if (reader.GetValue(nProps, var) && var.vt == (VT_ARRAY | VT_UI1))
            props = var.GetBytes();
        break;
    }
    return props;
}

short CDaoDatabase::ComplexFieldType(std::uint32_t nComplexId) {
    // MSysComplexColumns names the type table of each complex column; the
    // type table's name tells an attachment, its one column the value type
    // of a multivalued field.
    const TableEntry* pColumns = FindTableDef("MSysComplexColumns");
    CJetTableReader reader;
    if (pColumns == nullptr || pColumns->lLinked != 0 ||
        !reader.Open(m_pMdb, *m_pFile, pColumns->nTdefPage, pColumns->strName))
        return dbComplexLong;
    const int nKey = reader.FindColumn("ComplexID");
    const int nTypeTable = reader.FindColumn("ComplexTypeObjectID");
    if (nKey < 0 || nTypeTable < 0)
        return dbComplexLong;
    COleVariant varKey, varType;
    const TableEntry* pType = nullptr;
    while (pType == nullptr && reader.Next()) {
        if (!reader.GetValue(nKey, varKey) || !reader.GetValue(nTypeTable, varType) ||
            varKey.vt != VT_I4 || static_cast<std::uint32_t>(varKey.lVal) != nComplexId ||
            varType.vt != VT_I4)
            continue;
        for (const TableEntry& entry : m_tables) {
            if (entry.nId == varType.lVal && entry.lLinked == 0)
                pType = &entry;
        }
        break;
    }
    if (pType == nullptr)
        return dbComplexLong;
    if (DaoNamesEqual(pType->strName, "MSysComplexType_Attachment"))
        return dbAttachment;
    CJetTableReader typeReader;
    if (!typeReader.Open(m_pMdb, *m_pFile, pType->nTdefPage, pType->strName))
        return dbComplexLong;
    const auto& columns = typeReader.GetColumns();
    if (columns.size() != 1)
        return dbComplexText; // a version history: texts and their dates
    return ComplexTypeOfValues(columns[0].nJetType);
}

const CDaoDatabase::TableEntry* CDaoDatabase::FindTableDef(const CString& strName) const {
    for (const TableEntry& entry : m_tables) {
        if (DaoNamesEqual(entry.strName, strName))
            return &entry;
    }
    return nullptr;
}

void CDaoDatabase::AddRecordset(CDaoRecordset* pSet) {
    if (std::find(m_openSets.begin(), m_openSets.end(), pSet) == m_openSets.end())
        m_openSets.push_back(pSet);
}

void CDaoDatabase::RemoveRecordset(CDaoRecordset* pSet) {
    m_openSets.erase(std::remove(m_openSets.begin(), m_openSets.end(), pSet), m_openSets.end());
}
