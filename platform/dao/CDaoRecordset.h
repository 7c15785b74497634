// The records of one table of a CDaoDatabase, in the manner of MFC's
// CDaoRecordset: opened with "SELECT * FROM [name]", read forward record
// by record. Failures raise CDaoException (thrown as a pointer). No wx
// here.
#pragma once

#include "platform/dao/CDaoException.h"
#include "platform/dao/DaoInfo.h"
#include "platform/dao/DaoTypes.h"
#include "platform/dao/JetProperties.h"
#include "platform/ole/COleVariant.h"
#include "platform/text/CString.h"
#include "platform/text/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDaoDatabase;
class CJetTableReader;

class CDaoRecordset {
public:
    explicit CDaoRecordset(CDaoDatabase* pDatabase = nullptr);
    virtual ~CDaoRecordset();
    CDaoRecordset(const CDaoRecordset&) = delete;
    CDaoRecordset& operator=(const CDaoRecordset&) = delete;

    // nOpenType: dbOpenDynaset, dbOpenSnapshot or dbOpenTable (all read the
    // same way here). lpszSQL: "SELECT * FROM [name]" or "SELECT * FROM
    // name" (a trailing ';' allowed), or for dbOpenTable just the table's
    // name. Positioned on the first record afterwards.
    virtual void Open(int nOpenType = dbOpenDynaset, LPCTSTR lpszSQL = nullptr, int nOptions = 0);
    virtual void Close();
    BOOL IsOpen() const;

    // The number of records the table's definition gives (what Access
    // counted when it last wrote the table).
    long GetRecordCount() const;
    BOOL IsEOF() const;
    BOOL IsBOF() const;
    void MoveNext();

    short GetFieldCount();
    void GetFieldInfo(int nIndex, CDaoFieldInfo& fieldinfo,
                      DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    // The table's indexes, the primary key and those Access made for its
    // relationships included.
    short GetIndexCount();
    void GetIndexInfo(int nIndex, CDaoIndexInfo& indexinfo,
                      DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);
    // The table's description as Access keeps it; empty when it has none.
    CString GetTableDescription();
    COleVariant GetFieldValue(int nIndex);
    void GetFieldValue(int nIndex, COleVariant& varValue);

    // The database's records of this table (for the database's Close).
    void DetachFromDatabase();

    CDaoDatabase* m_pDatabase;

private:
    void CheckOpen() const;
    void TypeLaterColumns(CJetTableReader& reader);
    CString PropertyText(const JetColumnProperty& prop) const;
    void Advance(bool bFirst);

    std::unique_ptr<CJetTableReader> m_pReader;
    std::vector<JetColumnProperty> m_properties; // of the table and its columns
    CString m_strTable;
    bool m_bEOF = true;
    bool m_bBOF = true;
    bool m_bRegistered = false; // in the database's list of open record sets
};
