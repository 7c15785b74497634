#include "DaoFuzzTargets.h"

#include "FuzzInput.h"

#include "form/varianttext.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoRecordset.h"

#include <string>

namespace {

const std::string& InputPath() {
    return FuzzInputPath(".mdb");
}

bool OpenInput(CDaoDatabase& db, const char* pszConnect) {
    try {
        db.Open(InputPath().c_str(), TRUE, FALSE, pszConnect);
        return true;
    } catch (CDaoException* e) {
        e->Delete();
        return false;
    }
}

void ReadTable(CDaoDatabase& db, const CString& strName) {
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [" + strName + "]", 0);
    const int nFields = rs.GetFieldCount();
    for (int k = 0; k < nFields; ++k) {
        CDaoFieldInfo info;
        rs.GetFieldInfo(k, info);
    }
    COleVariant var;
    while (!rs.IsEOF()) {
        for (int k = 0; k < nFields; ++k) {
            rs.GetFieldValue(k, var);
            VariantToText(var);
        }
        rs.MoveNext();
    }
}

} // namespace

int FuzzDaoOpen(const std::uint8_t* pData, std::size_t nSize) {
    if (!WriteFuzzInput(InputPath(), pData, nSize))
        return 0;
    for (const char* pszConnect : {";PWD=", ";PWD=secret"}) {
        CDaoDatabase db;
        if (!OpenInput(db, pszConnect))
            continue;
        try {
            const int nTables = db.GetTableDefCount();
            for (int j = 0; j < nTables; ++j) {
                CDaoTableDefInfo info;
                db.GetTableDefInfo(j, info);
            }
        } catch (CDaoException* e) {
            e->Delete();
        }
    }
    return 0;
}

int FuzzDaoRead(const std::uint8_t* pData, std::size_t nSize) {
    if (!WriteFuzzInput(InputPath(), pData, nSize))
        return 0;
    CDaoDatabase db;
    if (!OpenInput(db, ";PWD="))
        return 0;
    int nTables = 0;
    try {
        nTables = db.GetTableDefCount();
    } catch (CDaoException* e) {
        e->Delete();
    }
    for (int j = 0; j < nTables; ++j) {
        try {
            CDaoTableDefInfo info;
            db.GetTableDefInfo(j, info);
            ReadTable(db, info.m_strName);
        } catch (CDaoException* e) {
            e->Delete(); // a damaged table: the next one is read all the same
        }
    }
    return 0;
}
