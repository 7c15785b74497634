// Access conversion: copies the tables of an Access database into a new
// SQLite file in the start folder, with a log of everything copied.

#include "form/tabforgeview.h"

#include "db/accessnames.h"
#include "db/conversionlog.h"
#include "db/sqliteaccess.h"
#include "form/accessconvert.h"
#include "form/convertprogress.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoException.h"
#include "platform/dao/OfficeCrypt.h"

#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

const char kInternalError[] = "アプリケーションの内部エラーです。";
const char kFolderNotWritable[] = "フォルダ '%s' に書き込めません。変換は完了していません。";
const char kCaption[] = "TableForge";

// A failure that ends the conversion with a message, as a DAO error does.
struct ConversionFailure {
    CString strMessage;
};

// Deletes a file (never a folder); a failure is ignored.
void DeleteFileQuietly(const CString& strPath) {
    ::unlink(strPath.GetString());
}

// Makes an empty file (an empty SQLite database) with the mode the user's
// umask gives, as the command line makes its database; SQLite itself would
// make it 0644 whatever the umask allows. A failure shows when SQLite
// opens it.
void MakeEmptyFile(const CString& strPath) {
    const int fd = ::open(strPath.GetString(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::close(fd);
}

std::filesystem::path ToPath(const CString& s) {
    return std::filesystem::path(s.GetString());
}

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
    } catch (const AccessConvertFailure& failure) {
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
    ShowConversionSummary(CString());

    CConvertProgress progress(g_pFrameWnd);
    AccessConvertCounts counts;
    const AccessConvertEnd end =
        ConvertAccessTables(db, theSqlite.m_strDbPath, log, progress, counts);
    KeepInNewFileEncoding();
    switch (end) {
    case AccessConvertEnd::kDone:
        break;
    case AccessConvertEnd::kCancelled:
        return;
    case AccessConvertEnd::kTooManyTables:
        MessageBox(kAccessTooManyTables, nullptr, MB_OK);
        return;
    case AccessConvertEnd::kTooManyFields:
        MessageBox(kAccessTooManyFields, nullptr, MB_OK);
        return;
    }
    db.Close();
    KeepDatedLog(log, tmStart);
    ShowConversionSummary(AccessConvertSummary(counts));
}

void CTABFORGEView::ShowConversionSummary(const CString& strSummary) {
    // What the last conversion wrote stays in the caption beside the
    // program's name until the next one begins.
    CWnd* pFrame = g_pFrameWnd;
    if (pFrame != nullptr)
        pFrame->SetWindowText(strSummary.IsEmpty() ? CString(kCaption)
                                                   : CString(kCaption) + " - " + strSummary);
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
                    "Accessファイル(*.mdb;*.accdb)|*.mdb;*.accdb|全て(*.*)|*.*||");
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

namespace {

// Overwrites a text that held the password (its own copy) and empties it.
void WipePasswordText(CString& s) {
    const int nLength = s.GetLength();
    WipeSecret(s.GetBuffer(nLength), static_cast<size_t>(nLength));
    s.ReleaseBuffer(0);
}

} // namespace

void CTABFORGEView::OpenAccessFile(CDaoDatabase& db) {
    UpdateData(TRUE); // the password typed into the form
    // The password is needed for the open alone: every copy of it is wiped
    // then, the box's too, however the open ends.
    CString strConnect(";PWD=");
    strConnect += m_strPassword;
    struct Wiper {
        CTABFORGEView& view;
        CString& strConnect;
        ~Wiper() {
            WipePasswordText(strConnect);
            WipePasswordText(view.m_strPassword);
            if (CWnd* pEdit = view.GetDlgItem(IDC_PASSWORD))
                pEdit->SetWindowText("");
        }
    } wiper{*this, strConnect};
    db.Open(m_strMdbPath, TRUE, FALSE, strConnect);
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
    MakeEmptyFile(strNewPath);
    // Made in UTF-8, then converted when new files are CP932; the log is
    // written in the encoding it will have.
    MakeInUtf8();
    log.SetEncoding(NewFileEncoding());
    log.Line("DataBase=" + m_strMdbName);
    log.Line(CString());
}

void CTABFORGEView::KeepDatedLog(CConversionLog& log, const std::tm& tmStart) {
    // A conversion that ran through also keeps its log under a dated name.
    log.Close();
    std::error_code ec;
    std::filesystem::copy_file(ToPath(log.GetPath()), ToPath(DatedLogPath(m_strCurDir, tmStart)),
                               std::filesystem::copy_options::overwrite_existing, ec);
}
