#include "platform/dao/CDaoDatabase.h"

#include "platform/dao/CDaoRecordset.h"
#include "platform/dao/DaoTexts.h"
#include "platform/dao/JetFile.h"
#include "platform/dao/JetTableReader.h"
#include "platform/dao/OfficeCrypt.h"
#include "platform/text/CodePage.h"

// glib first: mdbtools.h includes it inside its C linkage block.
#include <glib.h>
#include <mdbtools.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <string>

namespace {

// Catalogue types of linked tables.
const int kLinkedOdbcTable = 4;
const int kLinkedJetTable = 6;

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
        : strText(DaoPasswordFromConnect(pszConnect)), strUtf16(Cp932ToUtf16(strText)),
          strBytes(strText.GetString(), static_cast<size_t>(strText.GetLength())) {}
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
    const std::string strUtf8Path = Cp932ToUtf8(strPath);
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
        const int nObjectType = varType.iVal & 0x7F;
        long lLinked = 0;
        if (nObjectType == kLinkedJetTable)
            lLinked = dbAttachedTable;
        else if (nObjectType == kLinkedOdbcTable)
            lLinked = dbAttachedODBC;
        else if (nObjectType != MDB_TABLE)
            continue;
        TableEntry entry;
        entry.strName = varName.GetBstrText();
        entry.nTdefPage = lLinked ? 0 : static_cast<std::uint32_t>(varId.lVal) & 0x00FFFFFF;
        entry.lFlags = varFlags.vt == VT_I4 ? varFlags.lVal : 0;
        entry.lLinked = lLinked;
        m_tables.push_back(entry);
    }
    if (reader.IsDamaged())
        CDaoException::Throw(AFX_DAO_ERR_CORRUPT, DAO_TEXT_CORRUPT, m_strName);
}

void CDaoDatabase::Close() {
    // Like MFC: the record sets of the database are closed with it.
    while (!m_openSets.empty())
        m_openSets.back()->DetachFromDatabase();
    m_tables.clear();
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
    tabledefinfo.m_lAttributes =
        ((entry.lFlags & dbSystemObject) != 0 ? dbSystemObject : 0) | entry.lLinked;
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
