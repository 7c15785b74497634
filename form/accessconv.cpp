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

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

// Limits of one conversion: table definitions (system tables counted) and
// fields of one table (the result table shows 70 columns).
constexpr int kMaxMdbTables = 100;
constexpr int kMaxMdbFields = 70;

const char kTooManyTables[] = "そのテーブルの数が１０を超えていますので変換を中止します。";
const char kTooManyFields[] = "そのフィールドの数が１００を超えていますので変換を中止します。";

std::filesystem::path ToPath(const CString& s) {
    return std::filesystem::path(Cp932ToUtf8(s));
}

bool SameFile(const CString& a, const CString& b) {
    std::error_code ec;
    return std::filesystem::equivalent(ToPath(a), ToPath(b), ec) && !ec;
}

// The conversion log: CR LF lines, written as the program holds its texts.
// A log that cannot be created is not reported; the conversion goes on.
class ConversionLog {
public:
    explicit ConversionLog(const CString& strPath)
        : m_fp(std::fopen(Cp932ToUtf8(strPath).c_str(), "wb")) {}
    ~ConversionLog() { Close(); }
    ConversionLog(const ConversionLog&) = delete;
    ConversionLog& operator=(const ConversionLog&) = delete;

    void Line(const CString& s) {
        if (m_fp) {
            std::fwrite(s.GetString(), 1, static_cast<size_t>(s.GetLength()), m_fp);
            std::fwrite("\r\n", 1, 2, m_fp);
        }
    }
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
class RowCopy {
public:
    explicit RowCopy(const CString& strDbPath) : m_db(OpenDatabase(strDbPath)) {
        sqlite3_exec(m_db, "begin transaction;", nullptr, nullptr, nullptr);
    }
    ~RowCopy() {
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }
    RowCopy(const RowCopy&) = delete;
    RowCopy& operator=(const RowCopy&) = delete;

    void Prepare(const CString& strTable, int nFields) {
        CString sql = "INSERT INTO " + QuoteIdent(strTable) + " VALUES (";
        for (int k = 0; k < nFields; ++k)
            sql += k ? ", ?" : "?";
        sql += ")";
        sqlite3_prepare_v2(m_db, sql, sql.GetLength(), &m_stmt, nullptr);
    }
    void BindText(int k, const CString& s) {
        sqlite3_bind_text(m_stmt, k + 1, s.GetString(), s.GetLength(), SQLITE_TRANSIENT);
    }
    // A Long value's text: a decimal number, or NULL for a field without a value.
    void BindLong(int k, const CString& s) {
        if (s == "NULL")
            sqlite3_bind_null(m_stmt, k + 1);
        else
            sqlite3_bind_int64(m_stmt, k + 1, std::strtoll(s.GetString(), nullptr, 10));
    }
    // Failed inserts are skipped, as every SQLite error of the conversion.
    void Insert() {
        if (!m_stmt)
            return;
        sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    void Commit() { sqlite3_exec(m_db, "commit transaction;", nullptr, nullptr, nullptr); }

private:
    sqlite3* m_db;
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
    int nDot = strName.ReverseFind('.');
    if (strName.Replace("mdb", "db") == 0)
        strName = (nDot > 0 ? strName.Left(nDot) : strName) + ".db";
    nDot = strName.ReverseFind('.');
    CString strStem = nDot > 0 ? strName.Left(nDot) : strName;
    CString strExt = nDot > 0 ? strName.Mid(nDot) : CString();
    for (int n = 1; SameFile(strCurDir + "/" + strName, strMdbPath); ++n)
        strName.Format("%s_%d%s", strStem.GetString(), n, strExt.GetString());
    return strName;
}

} // namespace

void CTABFORGEView::OnAccessConvert() {
    try {
        ConvertAccessDatabase();
    } catch (CDaoException* e) {
        CString strText = e->m_pErrorInfo ? e->m_pErrorInfo->m_strDescription : CString();
        if (strText.IsEmpty())
            strText = "アプリケーションの内部エラーです。";
        AfxMessageBox(strText, MB_ICONSTOP);
        e->Delete();
        return;
    }
    RefreshTableTree();
}

void CTABFORGEView::ConvertAccessDatabase() {
    // 1. The moment of the conversion, read once.
    std::time_t now = m_fnNow ? m_fnNow() : std::time(nullptr);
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
    CString strLogPath = m_strCurDir + "/AccessOut.txt";
    ConversionLog log(strLogPath);

    // 4., 5. The password from the form, then the Access database.
    UpdateData(TRUE);
    CDaoDatabase db;
    DatabaseCloser dbCloser{db};
    db.Open(m_strMdbPath, TRUE, FALSE, ";PWD=" + m_strPassword);

    // 6. The new database in the start directory, replacing an old one.
    m_strMdbName = NewDatabaseName(m_strMdbName, m_strCurDir, m_strMdbPath);
    CString strNewPath = m_strCurDir + "/" + m_strMdbName;
    theSqlite.m_strDbPath = strNewPath;
    m_strDbName = strNewPath;
    std::error_code ec;
    std::filesystem::remove(ToPath(strNewPath), ec);

    // 7.
    log.Line("DataBase=" + m_strMdbName);
    log.Line("");

    // 8.
    m_nMdbTableCount = db.GetTableDefCount();
    if (m_nMdbTableCount > kMaxMdbTables) {
        MessageBox(kTooManyTables, nullptr, MB_OK);
        return;
    }

    CConvertProgress progress(g_pFrameWnd);
    std::vector<FieldEntry> fields;

    // 9. Each table definition.
    for (int j = 0; j < m_nMdbTableCount; ++j) {
        // 10.
        CDaoTableDefInfo tabInfo;
        db.GetTableDefInfo(j, tabInfo);
        m_strMdbTable = tabInfo.m_strName;
        if (m_strMdbTable.Find("MSys") >= 0)
            continue;

        // 11.
        CString strQuery = "SELECT * FROM [" + m_strMdbTable + "]";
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

        // 13. The table's fields; an old table of that name goes.
        if (theSqlite.TableExists(m_strMdbTable) == 1)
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
        if (!theSqlite.ExecSql("CREATE TABLE " + QuoteIdent(strTarget) + " (" + strColumns + ")")
                 .IsEmpty()) {
            // 15. Form 2: numbered columns, the field names as the first row.
            CString strNumbered;
            for (int k = 0; k < m_nMdbFieldCount; ++k) {
                CString strCol;
                strCol.Format("%sF%d TEXT", k ? ", " : "", k);
                strNumbered += strCol;
            }
            nForm = 2;
            if (!theSqlite
                     .ExecSql("CREATE TABLE " + QuoteIdent(strTarget) + " (" + strNumbered + ")")
                     .IsEmpty()) {
                // 16. Form 3: a numbered table as well.
                nForm = 3;
                strTarget.Format("Table%d", j);
                theSqlite.ExecSql("CREATE TABLE " + QuoteIdent(strTarget) + " (" + strNumbered +
                                  ")");
            }
        }

        // 17., 18. The structure is read; the records follow on a fresh record set.
        rs.Close();
        log.Line(strFieldLine);
        rs.Open(dbOpenDynaset, strQuery, 0);

        // 19. One transaction per table on a connection of its own.
        RowCopy copy(theSqlite.m_strDbPath);
        copy.Prepare(strTarget, m_nMdbFieldCount);
        if (nForm != 1) {
            for (int k = 0; k < m_nMdbFieldCount; ++k)
                copy.BindText(k, fields[k].strName);
            copy.Insert();
        }

        // 20. The records.
        long nRecords = 0;
        while (!rs.IsEOF()) {
            CString strRecord;
            for (int k = 0; k < m_nMdbFieldCount; ++k) {
                CString strValue = VariantToText(rs.GetFieldValue(k));
                if (k)
                    strRecord += ",";
                strRecord += strValue;
                if (nForm == 1 && fields[k].strType == "4")
                    copy.BindLong(k, strValue);
                else
                    copy.BindText(k, strValue);
            }
            log.Line(strRecord);
            copy.Insert();
            rs.MoveNext();
            if (!progress.Step(m_strMdbTable, ++nRecords))
                return; // cancelled: the table in hand is dropped with its connection
        }

        // 21.
        copy.Commit();
        rs.Close();
        log.Line("");
        log.Line("");
    }

    // 22. Everything closes; a conversion that ran through also keeps its
    // log under a dated name.
    db.Close();
    log.Close();
    CString strDated;
    strDated.Format("%s/AccessOut%04d%02d%02d%02d%02d%02d.txt", m_strCurDir.GetString(),
                    tmNow.tm_year + 1900, tmNow.tm_mon + 1, tmNow.tm_mday, tmNow.tm_hour,
                    tmNow.tm_min, tmNow.tm_sec);
    std::filesystem::copy_file(ToPath(strLogPath), ToPath(strDated),
                               std::filesystem::copy_options::overwrite_existing, ec);
}
