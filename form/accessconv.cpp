// Access conversion: copies the tables of an Access database into a new
// SQLite file in the start directory, with a log of everything copied.

#include "form/tabforgeview.h"

#include "db/sqliteaccess.h"
#include "db/sqlvalue.h"
#include "form/convertprogress.h"
#include "form/varianttext.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoException.h"
#include "platform/dao/CDaoRecordset.h"
#include "platform/text/CodePage.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// Limits of one conversion: table definitions (system tables counted) and
// fields of one table (the result table shows 70 columns).
constexpr int kMaxMdbTables = 100;
constexpr int kMaxMdbFields = 70;

const char kTooManyTables[] = "そのテーブルの数が１０を超えていますので変換を中止します。";
const char kTooManyFields[] = "そのフィールドの数が１００を超えていますので変換を中止します。";
const char kInternalError[] = "アプリケーションの内部エラーです。";

std::filesystem::path ToPath(const CString& s) {
    return std::filesystem::path(Cp932ToUtf8(s));
}

bool SameFile(const CString& a, const CString& b) {
    std::error_code ec;
    return std::filesystem::equivalent(ToPath(a), ToPath(b), ec) && !ec;
}

// Deletes a file (never a folder); a failure is ignored.
void DeleteFileQuietly(const CString& strPath) {
    ::unlink(Cp932ToUtf8(strPath).c_str());
}

// The conversion log: CR LF lines, written as the program holds its texts.
// A log that cannot be created is not reported; the conversion goes on.
class ConversionLog {
public:
    explicit ConversionLog(const CString& strPath)
        : m_fp(std::fopen(Cp932ToUtf8(strPath).c_str(), "wb")) {
        if (m_fp)
            std::setvbuf(m_fp, nullptr, _IOFBF, 1 << 16);
    }
    ~ConversionLog() { Close(); }
    ConversionLog(const ConversionLog&) = delete;
    ConversionLog& operator=(const ConversionLog&) = delete;

    void Line(const char* pch, size_t nLength) {
        if (m_fp) {
            std::fwrite(pch, 1, nLength, m_fp);
            std::fwrite("\r\n", 1, 2, m_fp);
        }
    }
    void Line(const CString& s) { Line(s.GetString(), static_cast<size_t>(s.GetLength())); }
    void Line(const std::string& s) { Line(s.data(), s.size()); }
    void Close() {
        if (m_fp)
            std::fclose(m_fp);
        m_fp = nullptr;
    }

private:
    std::FILE* m_fp;
};

// The row copy of one table: its own connection and one transaction. Unless
// Commit runs, closing the connection drops the rows of the table in hand.
// The texts bound to a row must stay alive until Insert. Only this thread
// uses the connection, so it goes without SQLite's locking.
class RowCopy {
public:
    explicit RowCopy(const CString& strDbPath) {
        sqlite3_open_v2(Cp932ToUtf8(strDbPath).c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(m_db, "begin transaction;", nullptr, nullptr, nullptr);
    }
    ~RowCopy() {
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }
    RowCopy(const RowCopy&) = delete;
    RowCopy& operator=(const RowCopy&) = delete;

    // One statement for every row of the table.
    void Prepare(const CString& strTable, int nFields) {
        CString sql = "INSERT INTO " + QuoteIdent(strTable) + " VALUES (";
        for (int k = 0; k < nFields; ++k)
            sql += k ? ",?" : "?";
        sql += ")";
        sqlite3_prepare_v2(m_db, sql, sql.GetLength(), &m_stmt, nullptr);
    }
    void BindText(int k, const CString& s) {
        sqlite3_bind_text(m_stmt, k + 1, s.GetString(), s.GetLength(), SQLITE_STATIC);
    }
    // A Long value's text enters as a number: a decimal integer, or NULL
    // for a field without a value. Any other text would not have been an
    // SQL value at all: false, and the row is not inserted.
    bool BindLong(int k, const CString& s) {
        if (s.GetLength() == 4 && std::memcmp(s.GetString(), "NULL", 4) == 0) {
            sqlite3_bind_null(m_stmt, k + 1);
            return true;
        }
        const char* psz = s.GetString();
        const char* pszDigits = *psz == '-' ? psz + 1 : psz;
        if (*pszDigits < '0' || *pszDigits > '9')
            return false;
        char* pszEnd = nullptr;
        errno = 0;
        const long long n = std::strtoll(psz, &pszEnd, 10);
        if (*pszEnd != '\0' || errno == ERANGE)
            return false;
        sqlite3_bind_int64(m_stmt, k + 1, n);
        return true;
    }
    // Failed inserts are skipped, as every SQLite error of the conversion.
    void Insert() {
        sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
    }
    void Skip() { sqlite3_reset(m_stmt); }
    bool IsReady() const { return m_stmt != nullptr; }
    void Commit() { sqlite3_exec(m_db, "commit transaction;", nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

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

struct FieldEntry {
    CString strName;
    CString strType;
    CString strSize;
};

// The new database's file name: every "mdb" becomes "db"; a name without
// "mdb" takes the extension ".db". A number before the extension keeps the
// result from naming the chosen file itself.
CString NewDatabaseName(const CString& strMdbName, const CString& strCurDir,
                        const CString& strMdbPath) {
    CString strName = strMdbName;
    if (strName.Replace("mdb", "db") == 0) {
        const int nDot = strName.ReverseFind('.');
        strName = (nDot > 0 ? strName.Left(nDot) : strName) + ".db";
    }
    const int nDot = strName.ReverseFind('.');
    const CString strStem = nDot > 0 ? strName.Left(nDot) : strName;
    const CString strExt = nDot > 0 ? strName.Mid(nDot) : CString();
    for (int n = 1; SameFile(strCurDir + "/" + strName, strMdbPath); ++n)
        strName.Format("%s_%d%s", strStem.GetString(), n, strExt.GetString());
    return strName;
}

bool CreateTable(const CString& strTable, const CString& strColumns) {
    return theSqlite.ExecSql("CREATE TABLE " + QuoteIdent(strTable) + " (" + strColumns + ")")
        .IsEmpty();
}

bool Contains(const std::vector<CString>& names, const CString& strName) {
    for (const CString& s : names) {
        if (s == strName)
            return true;
    }
    return false;
}

} // namespace

void CTABFORGEView::OnAccessConvert() {
    try {
        ConvertAccessDatabase();
    } catch (CDaoException* e) {
        CString strText = e->m_pErrorInfo ? e->m_pErrorInfo->m_strDescription : CString();
        if (strText.IsEmpty())
            strText = kInternalError;
        e->Delete();
        AfxMessageBox(strText, MB_ICONSTOP);
        return;
    }
    RefreshTableTree();
}

void CTABFORGEView::ConvertAccessDatabase() {
    // 1. The moment of the conversion, read once.
    const std::time_t now = m_fnNow ? m_fnNow() : std::time(nullptr);
    std::tm tmNow{};
    localtime_r(&now, &tmNow);

    // 2. The Access file.
    CFileDialog dlg(TRUE, "mdb", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "mdbファイル(*.mdb)|*.mdb|全て(*.*)|*.*||");
    if (dlg.DoModal() != IDOK)
        return;
    m_strMdbPath = dlg.GetPathName();
    m_strMdbName = dlg.GetFileName();

    // 3. The log, created or emptied.
    const CString strLogPath = m_strCurDir + "/AccessOut.txt";
    ConversionLog log(strLogPath);

    // 4., 5. The password from the form, then the Access database.
    UpdateData(TRUE);
    CDaoDatabase db;
    DatabaseCloser dbCloser{db};
    db.Open(m_strMdbPath, TRUE, FALSE, ";PWD=" + m_strPassword);

    // 6. The new database in the start directory, replacing an old one
    // (with any journal left beside it, which belongs to the old file).
    m_strMdbName = NewDatabaseName(m_strMdbName, m_strCurDir, m_strMdbPath);
    const CString strNewPath = m_strCurDir + "/" + m_strMdbName;
    theSqlite.m_strDbPath = strNewPath;
    m_strDbName = strNewPath;
    DeleteFileQuietly(strNewPath);
    DeleteFileQuietly(strNewPath + "-journal");
    DeleteFileQuietly(strNewPath + "-wal");
    DeleteFileQuietly(strNewPath + "-shm");

    // 7.
    log.Line("DataBase=" + m_strMdbName);
    log.Line(CString());

    // 8.
    m_nMdbTableCount = db.GetTableDefCount();
    if (m_nMdbTableCount > kMaxMdbTables) {
        MessageBox(kTooManyTables, nullptr, MB_OK);
        return;
    }

    CConvertProgress progress(g_pFrameWnd);
    std::vector<FieldEntry> fields;
    std::vector<CString> values;
    std::vector<bool> bAsNumber;
    std::vector<CString> made; // tables made by this conversion
    std::string strRecord;
    COleVariant var;

    // 9. Each table definition.
    for (int j = 0; j < m_nMdbTableCount; ++j) {
        // 10.
        CDaoTableDefInfo tabInfo;
        db.GetTableDefInfo(j, tabInfo);
        m_strMdbTable = tabInfo.m_strName;
        if (m_strMdbTable.Find("MSys") >= 0)
            continue;

        // 11.
        const CString strQuery = "SELECT * FROM [" + m_strMdbTable + "]";
        CDaoRecordset rs(&db);
        RecordsetCloser rsCloser{rs};
        rs.Open(dbOpenDynaset, strQuery, 0);
        if (rs.IsEOF()) {
            rs.Close();
            continue;
        }

        // 12.
        log.Line("Table=" + m_strMdbTable);
        m_nMdbFieldCount = rs.GetFieldCount();
        if (m_nMdbFieldCount > kMaxMdbFields) {
            MessageBox(kTooManyFields, nullptr, MB_OK);
            return;
        }
        CString strLine;
        strLine.Format("Field Cnt=%d", m_nMdbFieldCount);
        log.Line(strLine);

        // 13. The table's fields. An old table of that name goes, unless
        // this conversion made it.
        if (!Contains(made, m_strMdbTable) && theSqlite.TableExists(m_strMdbTable) == 1)
            theSqlite.ExecSql("DROP TABLE " + QuoteIdent(m_strMdbTable));
        fields.assign(static_cast<size_t>(m_nMdbFieldCount), FieldEntry());
        CString strFieldLine;
        for (int k = 0; k < m_nMdbFieldCount; ++k) {
            CDaoFieldInfo fieldInfo;
            rs.GetFieldInfo(k, fieldInfo);
            m_strMdbField = fieldInfo.m_strName;
            m_strMdbFieldType.Format("%d", static_cast<int>(fieldInfo.m_nType));
            m_strMdbFieldSize.Format("%ld", static_cast<long>(fieldInfo.m_lSize));
            fields[k] = {m_strMdbField, m_strMdbFieldType, m_strMdbFieldSize};
            if (k)
                strFieldLine += ",";
            strFieldLine += m_strMdbField + " " + m_strMdbFieldType + " " + m_strMdbFieldSize;
        }

        // 14. Form 1: the table under its own name, fields as columns.
        CString strColumns;
        for (int k = 0; k < m_nMdbFieldCount; ++k) {
            if (k)
                strColumns += ", ";
            strColumns += QuoteIdent(fields[k].strName);
            strColumns += fields[k].strType == "4" ? " INTEGER" : " TEXT";
        }
        int nForm = 1;
        CString strTarget = m_strMdbTable;
        if (!CreateTable(strTarget, strColumns)) {
            // 15. Form 2: numbered columns, the field names as the first row.
            CString strNumbered;
            for (int k = 0; k < m_nMdbFieldCount; ++k)
                strNumbered.AppendFormat("%sF%d TEXT", k ? ", " : "", k);
            nForm = 2;
            if (!CreateTable(strTarget, strNumbered)) {
                // 16. Form 3: a numbered table as well. When a table of
                // that name is already there, a suffix keeps the two apart;
                // if no table can be made, no row goes anywhere.
                nForm = 3;
                strTarget.Format("Table%d", j);
                const CString strStem = strTarget;
                for (int n = 1; !CreateTable(strTarget, strNumbered); ++n) {
                    if (theSqlite.TableExists(strTarget) != 1) {
                        nForm = 0;
                        break;
                    }
                    strTarget.Format("%s_%d", strStem.GetString(), n);
                }
            }
        }
        if (nForm != 0)
            made.push_back(strTarget);

        // 17., 18. The structure is read; the records follow on a fresh record set.
        rs.Close();
        log.Line(strFieldLine);
        rs.Open(dbOpenDynaset, strQuery, 0);

        // 19. One transaction per table on a connection of its own.
        RowCopy copy(theSqlite.m_strDbPath);
        if (nForm != 0)
            copy.Prepare(strTarget, m_nMdbFieldCount);
        const bool bInsert = copy.IsReady();
        if (bInsert && nForm != 1) {
            for (int k = 0; k < m_nMdbFieldCount; ++k)
                copy.BindText(k, fields[k].strName);
            copy.Insert();
        }

        // 20. The records. In form 1 a Long field's text enters as a number.
        values.resize(static_cast<size_t>(m_nMdbFieldCount));
        bAsNumber.assign(static_cast<size_t>(m_nMdbFieldCount), false);
        for (int k = 0; nForm == 1 && k < m_nMdbFieldCount; ++k)
            bAsNumber[static_cast<size_t>(k)] = fields[k].strType == "4";
        long nRecords = 0;
        while (!rs.IsEOF()) {
            strRecord.clear();
            bool bRowOk = true;
            for (int k = 0; k < m_nMdbFieldCount; ++k) {
                rs.GetFieldValue(k, var);
                CString& strValue = values[static_cast<size_t>(k)];
                strValue = VariantToText(var);
                if (k)
                    strRecord += ',';
                strRecord.append(strValue.GetString(), static_cast<size_t>(strValue.GetLength()));
                if (!bInsert)
                    continue;
                if (bAsNumber[static_cast<size_t>(k)])
                    bRowOk = copy.BindLong(k, strValue) && bRowOk;
                else
                    copy.BindText(k, strValue);
            }
            log.Line(strRecord);
            if (bInsert) {
                if (bRowOk)
                    copy.Insert();
                else
                    copy.Skip();
            }
            rs.MoveNext();
            if (!progress.Step(m_strMdbTable, ++nRecords))
                return; // cancelled: the table in hand goes with its connection
        }

        // 21.
        copy.Commit();
        rs.Close();
        log.Line(CString());
        log.Line(CString());
    }

    // 22. Everything closes; a conversion that ran through also keeps its
    // log under a dated name.
    db.Close();
    log.Close();
    CString strDated;
    strDated.Format("%s/AccessOut%04d%02d%02d%02d%02d%02d.txt", m_strCurDir.GetString(),
                    tmNow.tm_year + 1900, tmNow.tm_mon + 1, tmNow.tm_mday, tmNow.tm_hour,
                    tmNow.tm_min, tmNow.tm_sec);
    std::error_code ec;
    std::filesystem::copy_file(ToPath(strLogPath), ToPath(strDated),
                               std::filesystem::copy_options::overwrite_existing, ec);
}
