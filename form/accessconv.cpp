// Access conversion: copies the tables of an Access database into a new
// SQLite file in the start folder, with a log of everything copied.

#include "form/tabforgeview.h"

#include "db/accessnames.h"
#include "db/accessrowcopy.h"
#include "db/accesstable.h"
#include "db/conversionlog.h"
#include "db/sqliteaccess.h"
#include "db/sqlvalue.h"
#include "form/accessvalue.h"
#include "form/convertprogress.h"
#include "form/varianttext.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoException.h"
#include "platform/dao/CDaoRecordset.h"
#include "platform/text/CodePage.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

const char kTooManyTables[] = "そのテーブルの数が１０を超えていますので変換を中止します。";
const char kTooManyFields[] = "そのフィールドの数が１００を超えていますので変換を中止します。";
const char kInternalError[] = "アプリケーションの内部エラーです。";
const char kTableFailed[] = "テーブル '%s' を書き込めませんでした。変換は完了していません。\n%s";
const char kFolderNotWritable[] = "フォルダ '%s' に書き込めません。変換は完了していません。";

// A failure that ends the conversion with a message, as a DAO error does.
struct ConversionFailure {
    CString strMessage;
};

// Ends the conversion at the table in hand: the log says where it stopped
// and why, the message says which table did not finish.
[[noreturn]] void FailAtTable(CConversionLog& log, const CString& strTable,
                              const CString& strError) {
    log.Line("Stopped=" + strTable);
    log.Line("Error=" + strError);
    ConversionFailure failure;
    failure.strMessage.Format(kTableFailed, strTable.GetString(), strError.GetString());
    throw failure;
}

// Deletes a file (never a folder); a failure is ignored.
void DeleteFileQuietly(const CString& strPath) {
    ::unlink(Cp932ToUtf8(strPath).c_str());
}

std::filesystem::path ToPath(const CString& s) {
    return std::filesystem::path(Cp932ToUtf8(s));
}

// The log's line of the fields: name, type code and size of each,
// separated by one blank; fields separated by ",".
CString FieldLine(const std::vector<AccessField>& fields) {
    CString strLine;
    for (size_t k = 0; k < fields.size(); ++k) {
        if (k)
            strLine += ",";
        strLine += fields[k].strName + " " + fields[k].strType + " " + fields[k].strSize;
    }
    return strLine;
}

bool IsComplexFieldType(short nType) {
    return nType >= dbAttachment && nType <= dbComplexText;
}

void BindAccessValue(CAccessRowCopy& copy, int k, const AccessSqlValue& v) {
    switch (v.kind) {
    case AccessSqlValue::kNull:
        copy.BindNull(k);
        break;
    case AccessSqlValue::kInteger:
        copy.BindInteger(k, v.nInt);
        break;
    case AccessSqlValue::kReal:
        copy.BindReal(k, v.dReal);
        break;
    case AccessSqlValue::kText:
        copy.BindText(k, v.pBytes, v.nLength);
        break;
    case AccessSqlValue::kBlob:
        copy.BindBlob(k, v.pBytes, v.nLength);
        break;
    }
}

// Keeps a record set closed on every way out.
struct RecordsetCloser {
    CDaoRecordset& rs;
    ~RecordsetCloser() {
        if (rs.IsOpen())
            rs.Close();
    }
};

struct DatabaseCloser {
    CDaoDatabase& db;
    ~DatabaseCloser() {
        if (db.IsOpen())
            db.Close();
    }
};

} // namespace

void CTABFORGEView::OnAccessConvert() {
    CString strFailure;
    try {
        ConvertAccessDatabase();
    } catch (CDaoException* e) {
        strFailure = e->m_pErrorInfo ? e->m_pErrorInfo->m_strDescription : CString();
        if (strFailure.IsEmpty())
            strFailure = kInternalError;
        e->Delete();
    } catch (const ConversionFailure& failure) {
        strFailure = failure.strMessage;
    }
    if (!strFailure.IsEmpty()) {
        AfxMessageBox(strFailure, MB_ICONSTOP);
        return;
    }
    RefreshTableTree();
}

void CTABFORGEView::ConvertAccessDatabase() {
    const std::tm tmStart = ConversionStartTime();
    if (!ChooseAccessFile())
        return;
    CConversionLog log(m_strCurDir + "/AccessOut.txt");
    RequireWritableStartFolder(log);

    CDaoDatabase db;
    DatabaseCloser dbCloser{db};
    OpenAccessFile(db);
    PrepareNewDatabase(log);
    if (!CountAccessTables(db))
        return;

    CConvertProgress progress(g_pFrameWnd);
    std::vector<CString> made; // tables made by this conversion
    for (int j = 0; j < m_nMdbTableCount; ++j) {
        if (!ConvertAccessTable(db, j, log, progress, made))
            return;
    }
    db.Close();
    KeepDatedLog(log, tmStart);
}

std::tm CTABFORGEView::ConversionStartTime() const {
    // Read once: the dated log is named after the moment the command began.
    const std::time_t now = m_fnNow ? m_fnNow() : std::time(nullptr);
    std::tm tmNow{};
    localtime_r(&now, &tmNow);
    return tmNow;
}

bool CTABFORGEView::ChooseAccessFile() {
    CFileDialog dlg(TRUE, "mdb", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "mdbファイル(*.mdb)|*.mdb|全て(*.*)|*.*||");
    if (dlg.DoModal() != IDOK)
        return false;
    m_strMdbPath = dlg.GetPathName();
    m_strMdbName = dlg.GetFileName();
    return true;
}

void CTABFORGEView::RequireWritableStartFolder(const CConversionLog& log) {
    // The new database goes into the start folder too: when it takes no
    // file, say so before the Access file is read. A log that is only in
    // its own way (a folder of that name) is passed over silently.
    if (log.IsWritable() || CanCreateFileIn(m_strCurDir))
        return;
    ConversionFailure failure;
    failure.strMessage.Format(kFolderNotWritable, m_strCurDir.GetString());
    throw failure;
}

void CTABFORGEView::OpenAccessFile(CDaoDatabase& db) {
    UpdateData(TRUE); // the password typed into the form
    db.Open(m_strMdbPath, TRUE, FALSE, ";PWD=" + m_strPassword);
}

void CTABFORGEView::PrepareNewDatabase(CConversionLog& log) {
    // The new database replaces an old one of its name in the start folder,
    // with any journal left beside it, which belongs to the old file.
    m_strMdbName = NewDatabaseName(m_strMdbName, m_strCurDir, m_strMdbPath);
    const CString strNewPath = m_strCurDir + "/" + m_strMdbName;
    theSqlite.m_strDbPath = strNewPath;
    m_strDbName = strNewPath;
    DeleteFileQuietly(strNewPath);
    DeleteFileQuietly(strNewPath + "-journal");
    DeleteFileQuietly(strNewPath + "-wal");
    DeleteFileQuietly(strNewPath + "-shm");
    log.Line("DataBase=" + m_strMdbName);
    log.Line(CString());
}

bool CTABFORGEView::CountAccessTables(CDaoDatabase& db) {
    m_nMdbTableCount = db.GetTableDefCount();
    if (m_nMdbTableCount <= kMaxAccessTables)
        return true;
    MessageBox(kTooManyTables, nullptr, MB_OK);
    return false;
}

bool CTABFORGEView::ConvertAccessTable(CDaoDatabase& db, int j, CConversionLog& log,
                                       CConvertProgress& progress, std::vector<CString>& made) {
    CDaoTableDefInfo tabInfo;
    db.GetTableDefInfo(j, tabInfo);
    m_strMdbTable = tabInfo.m_strName;
    if (IsAccessSystemTable(m_strMdbTable) || (tabInfo.m_lAttributes & dbSystemObject) != 0) {
        // A table Access keeps for itself: named once, not converted.
        log.Line("Skipped=" + m_strMdbTable);
        return true;
    }
    if ((tabInfo.m_lAttributes & (dbAttachedTable | dbAttachedODBC)) != 0) {
        // Its rows live in another file: named in the log, not converted.
        log.Line("Linked=" + m_strMdbTable);
        log.Line(CString());
        log.Line(CString());
        return true;
    }

    // The structure is read from one record set, the rows from a fresh one.
    const CString strQuery = "SELECT * FROM [" + m_strMdbTable + "]";
    CDaoRecordset rs(&db);
    RecordsetCloser rsCloser{rs};
    rs.Open(dbOpenDynaset, strQuery, 0);
    if (rs.IsEOF()) // an empty table is neither made nor logged
        return true;
    if (rs.GetFieldCount() > kMaxAccessFields) {
        log.Line("Table=" + m_strMdbTable);
        MessageBox(kTooManyFields, nullptr, MB_OK);
        return false;
    }
    std::vector<AccessField> fields;
    std::vector<int> sources;
    const std::vector<CString> skipped = TakeAccessFields(rs, fields, sources);
    if (fields.empty()) {
        // Nothing but complex fields: no table SQLite could make.
        log.Line("Skipped=" + m_strMdbTable);
        return true;
    }
    log.Line("Table=" + m_strMdbTable);
    for (const CString& strField : skipped)
        log.Line("Skipped=" + m_strMdbTable + "." + strField);
    m_nMdbFieldCount = static_cast<int>(fields.size());
    CString strCount;
    strCount.Format("Field Cnt=%d", m_nMdbFieldCount);
    log.Line(strCount);

    const AccessTableMade table = MakeAccessTable(theSqlite, m_strMdbTable, j, fields, made);
    if (table.nForm == 0)
        FailAtTable(log, m_strMdbTable, table.strError);
    rs.Close();
    log.Line(FieldLine(fields));

    rs.Open(dbOpenDynaset, strQuery, 0);
    if (!CopyAccessRows(rs, table, fields, sources, log, progress))
        return false;
    rs.Close();
    log.Line(CString());
    log.Line(CString());
    return true;
}

std::vector<CString> CTABFORGEView::TakeAccessFields(CDaoRecordset& rs,
                                                     std::vector<AccessField>& fields,
                                                     std::vector<int>& sources) {
    // Each field's name, type code and size, kept for the table and the
    // row copy. Complex fields (attachments, multivalued fields) keep their
    // values in tables of their own: they are left out, and named.
    std::vector<CString> skipped;
    const int nFields = rs.GetFieldCount();
    for (int k = 0; k < nFields; ++k) {
        CDaoFieldInfo fieldInfo;
        rs.GetFieldInfo(k, fieldInfo);
        m_strMdbField = fieldInfo.m_strName;
        if (IsComplexFieldType(fieldInfo.m_nType)) {
            skipped.push_back(m_strMdbField);
            continue;
        }
        m_strMdbFieldType.Format("%d", static_cast<int>(fieldInfo.m_nType));
        m_strMdbFieldSize.Format("%ld", static_cast<long>(fieldInfo.m_lSize));
        fields.push_back({m_strMdbField, m_strMdbFieldType, m_strMdbFieldSize});
        sources.push_back(k);
    }
    return skipped;
}

bool CTABFORGEView::CopyAccessRows(CDaoRecordset& rs, const AccessTableMade& table,
                                   const std::vector<AccessField>& fields,
                                   const std::vector<int>& sources, CConversionLog& log,
                                   CConvertProgress& progress) {
    // One transaction per table on a connection of its own: unless the
    // commit runs, the table in hand keeps none of its rows.
    const size_t nFields = fields.size();
    CAccessRowCopy copy;
    CString strError = copy.Begin(theSqlite.m_strDbPath);
    if (strError.IsEmpty())
        strError = copy.Prepare(table.strName, static_cast<int>(nFields));
    if (strError.IsEmpty() && table.nForm != 1) {
        // Numbered columns: the field names travel as the first row.
        for (size_t k = 0; k < nFields; ++k)
            copy.BindText(static_cast<int>(k), fields[k].strName);
        strError = copy.Insert();
    }
    if (!strError.IsEmpty())
        FailAtTable(log, m_strMdbTable, strError);

    // Each value enters as itself; the log has its text.
    const long nNameRows = copy.GetInsertedRows();
    std::vector<int> types(nFields);
    for (size_t k = 0; k < nFields; ++k)
        types[k] = IntValueOfText(fields[k].strType);
    std::vector<COleVariant> vars(nFields);
    std::vector<CString> texts(nFields);
    std::vector<std::string> scratch(nFields);
    std::string strRecord;
    long nRecords = 0;
    while (!rs.IsEOF()) {
        strRecord.clear();
        for (size_t k = 0; k < nFields; ++k) {
            rs.GetFieldValue(sources[k], vars[k]);
            texts[k] = VariantToText(vars[k]);
            if (k)
                strRecord += ',';
            strRecord.append(texts[k].GetString(), static_cast<size_t>(texts[k].GetLength()));
            BindAccessValue(copy, static_cast<int>(k),
                            MakeAccessSqlValue(vars[k], types[k], texts[k], scratch[k]));
        }
        log.Line(strRecord);
        strError = copy.Insert();
        if (!strError.IsEmpty())
            FailAtTable(log, m_strMdbTable, strError);
        rs.MoveNext();
        if (!progress.Step(m_strMdbTable, ++nRecords))
            return false; // cancelled: the table in hand goes with its connection
    }
    strError = copy.Commit();
    if (!strError.IsEmpty())
        FailAtTable(log, m_strMdbTable, strError);
    CString strRows;
    strRows.Format("Rows=%ld", copy.GetInsertedRows() - nNameRows);
    log.Line(strRows);
    return true;
}

void CTABFORGEView::KeepDatedLog(CConversionLog& log, const std::tm& tmStart) {
    // A conversion that ran through also keeps its log under a dated name.
    log.Close();
    std::error_code ec;
    std::filesystem::copy_file(ToPath(log.GetPath()), ToPath(DatedLogPath(m_strCurDir, tmStart)),
                               std::filesystem::copy_options::overwrite_existing, ec);
}
