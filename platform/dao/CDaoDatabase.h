// An Access (Jet) database opened for reading through libmdb, in the
// manner of MFC's CDaoDatabase. Failures raise CDaoException (thrown as a
// pointer). Not thread-safe. No wx here.
#pragma once

#include "platform/dao/CDaoException.h"
#include "platform/dao/DaoInfo.h"
#include "platform/dao/DaoTypes.h"
#include "platform/text/CString.h"
#include "platform/text/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDaoRecordset;
class CJetFile;

class CDaoDatabase {
public:
    CDaoDatabase();
    virtual ~CDaoDatabase();
    CDaoDatabase(const CDaoDatabase&) = delete;
    CDaoDatabase& operator=(const CDaoDatabase&) = delete;

    // lpszPathName: the file (the system's bytes of its name). bExclusive: hold the file for this
    // open alone (an advisory lock; an open of a file held so, or an
    // exclusive open of a file open elsewhere, fails). bReadOnly: the file
    // is only ever read here, whatever the flag. lpszConnect: ";PWD="
    // followed by the password, or empty.
    virtual void Open(LPCTSTR lpszPathName, BOOL bExclusive = FALSE, BOOL bReadOnly = FALSE,
                      LPCTSTR lpszConnect = "");
    virtual void Close();
    BOOL IsOpen() const;

    CString GetName() const { return m_strName; }
    CString GetConnect() const { return CString(";PWD="); }

    // Table definitions in catalogue order, system and linked tables
    // included.
    int GetTableDefCount();
    void GetTableDefInfo(int nIndex, CDaoTableDefInfo& tabledefinfo,
                         DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);

    // The relationships between the tables, from MSysRelationships, in the
    // order of their first rows there.
    int GetRelationCount();
    void GetRelationInfo(int nIndex, CDaoRelationInfo& relinfo,
                         DWORD dwInfoOptions = AFX_DAO_PRIMARY_INFO);

    // Used by CDaoRecordset.
    struct TableEntry {
        CString strName;
        std::int32_t nId;
        std::uint32_t nTdefPage;
        long lFlags;
        long lLinked = 0; // dbAttachedTable, dbAttachedODBC or 0
    };
    const TableEntry* FindTableDef(const CString& strName) const;
    // The LvProp value of the catalogue row of object nId; empty when it
    // has none.
    std::vector<unsigned char> ReadObjectProperties(std::int32_t nId);
    // The DAO type of the complex column whose values have the key
    // nComplexId: an attachment, or a multivalued field of its value type.
    short ComplexFieldType(std::uint32_t nComplexId);
    void* GetMdbHandle() const { return m_pMdb; }
    const CJetFile& GetJetFile() const { return *m_pFile; }
    void AddRecordset(CDaoRecordset* pSet);
    void RemoveRecordset(CDaoRecordset* pSet);

private:
    void ReadCatalogue();
    void ReadRelations();

    CString m_strName;
    std::unique_ptr<CJetFile> m_pFile;
    void* m_pMdb = nullptr; // MdbHandle*
    std::vector<TableEntry> m_tables;
    std::vector<CDaoRecordset*> m_openSets;
    std::vector<CDaoRelationInfo> m_relations;
    bool m_bRelationsRead = false;
};

// The password of a connect string (";PWD=secret" gives "secret"); empty
// when there is none.
CString DaoPasswordFromConnect(const char* pszConnect);
