/*
 * Runs each fuzz input through the DAO reader. The bytes are written to the process's .mdb input
 * file and opened with no password, then with the saved one. The targets then list the tables or
 * read every value through the Access value conversion, counting how far they got in g_reach.
 * FuzzOfficeEncryption instead builds a zeroed header page around the input and parses it as
 * encryption data.
 */
#include "DaoFuzzTargets.h"

#include "FuzzInput.h"

#include "form/accessvalue.h"
#include "form/varianttext.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoRecordset.h"
#include "platform/dao/OfficeCrypt.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

const char kDaoFuzzPassword[] = "secret";

namespace {

DaoFuzzReach g_reach;

const std::string& InputPath() {
    return FuzzInputPath(".mdb");
}

bool OpenInput(CDaoDatabase& db, const char* pszConnect) {
    try {
        db.Open(InputPath().c_str(), TRUE, FALSE, pszConnect);
        // Set only when Open returns without throwing; a failed Open throws a CDaoException that
        // is deleted here.
        g_reach.bOpened = true;
        return true;
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
}

// Opens the input without a password, else with the saved inputs' one.
bool OpenInputWithAnyPassword(CDaoDatabase& db) {
    const std::string strWithPassword = std::string(";PWD=") + kDaoFuzzPassword;
    // The saved password is tried only when opening without one fails.
    return OpenInput(db, ";PWD=") || OpenInput(db, strWithPassword.c_str());
}

void ReadTable(CDaoDatabase& db, const CString& strName) {
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [" + strName + "]", 0);
    const int nFields = rs.GetFieldCount();
    // Field types are read once, before the rows, and looked up by field number for every row's
    // values.
    std::vector<short> types;
    for (int k = 0; k < nFields; ++k) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(k, info);
        types.push_back(info.m_nType);
    }
    COleVariant var;
    std::string scratch;
    while (!rs.IsEOF()) {
        for (int k = 0; k < nFields; ++k) {
            rs.GetFieldValue(k, var);
            // scratch is reused for every value, and each value counts in nValues whatever it
            // holds.
            MakeAccessSqlValue(var, types[static_cast<size_t>(k)], VariantToText(var), scratch);
            ++g_reach.nValues;
        }
        rs.MoveNext();
    }
}

} // namespace

const DaoFuzzReach& LastDaoFuzzReach() {
    return g_reach;
}

int FuzzDaoOpen(const std::uint8_t* pData, std::size_t nSize) {
    // Reset first, so LastDaoFuzzReach describes this run only, even when the write fails and the
    // run ends early.
    g_reach = DaoFuzzReach();
    if (!WriteFuzzInput(InputPath(), pData, nSize))
        return 0;
    const std::string strWithPassword = std::string(";PWD=") + kDaoFuzzPassword;
    // Both: a wrong password is a way through the reader too.
    for (const char* pszConnect : {";PWD=", strWithPassword.c_str()}) {
        CDaoDatabase db;
        // Each password gets a fresh database object, and the second is tried even when the first
        // opened.
        if (!OpenInput(db, pszConnect))
            continue;
        try {
            const int nTables = db.GetTableDefCount();
            for (int j = 0; j < nTables; ++j) {
                CDaoTableDefInfo info;
                db.GetTableDefInfo(j, info);
                ++g_reach.nTables;
            }
        } catch (CDaoException* e) {
            e->Delete();
        }
    }
    return 0;
}

int FuzzDaoRead(const std::uint8_t* pData, std::size_t nSize) {
    g_reach = DaoFuzzReach();
    if (!WriteFuzzInput(InputPath(), pData, nSize))
        return 0;
    CDaoDatabase db;
    if (!OpenInputWithAnyPassword(db))
        return 0;
    int nTables = 0;
    try {
        // If the count throws, nTables stays 0 and no table is read.
        nTables = db.GetTableDefCount();
    } catch (CDaoException* e) {
        e->Delete();
    }
    for (int j = 0; j < nTables; ++j) {
        try {
            CDaoTableDefInfo info;
            db.GetTableDefInfo(j, info);
            // Counted before the rows are read, so a table whose rows throw still counts.
            ++g_reach.nTables;
            ReadTable(db, info.m_strName);
        } catch (CDaoException* e) {
            e->Delete(); // a damaged table: the next one is read all the same
        }
    }
    return 0;
}

int FuzzOfficeEncryption(const std::uint8_t* pData, std::size_t nSize) {
    const std::size_t kPageSize = 4096;
    std::vector<unsigned char> page(kPageSize, 0);
    page[kOfficeEncodingKeyOffset] = 0x5A;
    // The description is cut to fit after its two length bytes inside the page; the length is
    // stored low byte first, e.g. 300 gives 0x2C then 0x01.
    const std::size_t nInfo = std::min(nSize, kPageSize - kOfficeEncryptionInfoOffset - 2);
    page[kOfficeEncryptionInfoOffset] = static_cast<unsigned char>(nInfo);
    page[kOfficeEncryptionInfoOffset + 1] = static_cast<unsigned char>(nInfo >> 8);
    if (nInfo != 0)
        std::memcpy(&page[kOfficeEncryptionInfoOffset + 2], pData, nInfo);

    COfficeEncryption enc;
    if (ParseOfficeEncryption(page.data(), page.size(), enc) == OfficeCryptStatus::kOk &&
        enc.nSpinCount <= 1000) { // a few spins: every input stays fast
        std::unique_ptr<COfficePageCipher> pCipher;
        // kDaoFuzzPassword, as the cipher takes it.
        if (COfficePageCipher::Create(enc, u"secret", pCipher) == OfficeCryptStatus::kOk)
            pCipher->DecryptPage(1, page.data(), page.size());
    }
    COfficeEncryption descriptor;
    // The raw input is also read as a descriptor on its own, whatever the page parse gave.
    ParseAgileDescriptor(reinterpret_cast<const char*>(pData), nSize, descriptor);
    return 0;
}
