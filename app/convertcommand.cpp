#include "app/convertcommand.h"

#include "db/accessnames.h"
#include "db/conversionlog.h"
#include "form/accessconvert.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoException.h"
#include "platform/dao/OfficeCrypt.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

const int kSuccess = 0;
const int kFailure = 1;
const int kBadUsage = 2;

const char kUsage[] =
    "使い方: tabforge --convert FILE [--output NEW.db] [--log LOG] [--force] [--password-stdin]\n"
    "        tabforge [--desktop] [FILE]\n"
    "        tabforge --help\n"
    "\n"
    "FILE は SQLite のデータベースです。ウィンドウに表示します。ないときは開始フォルダの\n"
    "sample.db（なければ作ります）。開始フォルダは現在のフォルダです。\n"
    "  --desktop          デスクトップから起動したとき: 開始フォルダはドキュメントフォルダ\n"
    "                     （user-dirs.dirs の XDG_DOCUMENTS_DIR、なければホームフォルダ）の\n"
    "                     TableForge（なければ作ります）\n"
    "最近使ったファイルとウィンドウの大きさは $XDG_CONFIG_HOME/tabforge/tabforge.ini\n"
    "（~/.config/tabforge/tabforge.ini）に保存します。\n"
    "\n"
    "--convert は Access のデータベース（.mdb、.accdb）のテーブルを新しい SQLite の\n"
    "データベースに変換します。ウィンドウは開きません。\n"
    "  --convert FILE     変換する Access のファイル\n"
    "  --output NEW.db    新しいデータベース（既定は現在のフォルダに、ファイル名の mdb を\n"
    "                     db に変えた名前）\n"
    "  --log LOG          変換ログ（既定は現在のフォルダの AccessOut.txt）\n"
    "  --force            NEW.db があるときも置き換える\n"
    "  --password-stdin   パスワードを標準入力の 1 行目から読む。ないときは環境変数\n"
    "                     TABFORGE_PASSWORD のパスワード（コマンド行には書けません）\n"
    "終了コード: 0 変換した、1 変換できなかった、2 使い方の誤り\n";
const char kMissingValue[] = "%s の後に値がありません。";
const char kUnknownOption[] = "使えない引数です: %s";
const char kNoConvert[] = "%s は --convert と使います。";
const char kOutputExists[] = "'%s' は既にあります。置き換えるときは --force を付けてください。";
const char kOutputIsInput[] = "'%s' は変換する Access のファイルです。";
const char kFolderNotWritable[] = "フォルダ '%s' に書き込めません。変換は完了していません。";
const char kCannotReplace[] = "'%s' を置き換えられません。変換は完了していません。\n%s";
const char kCancelled[] = "変換を中止しました。変換は完了していません。";
const char kInternalError[] = "アプリケーションの内部エラーです。";
const char kPasswordPrompt[] = "パスワード: ";

volatile std::sig_atomic_t g_bInterrupted = 0;

void OnInterrupt(int) {
    g_bInterrupted = 1;
}

// The signals that stop a conversion: the terminal's keys, the end of the
// terminal and a polite kill. Each only marks the run as stopped; the run
// stops at its next step and removes what it wrote.
const int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// With bRestart false, a signal also ends a wait for input (read(2) fails
// with EINTR); with true, every system call goes on, so that the readers of
// the Access file and SQLite never see an interrupted read or write.
void CatchStopSignals(bool bRestart) {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = bRestart ? SA_RESTART : 0;
    for (int nSignal : kStopSignals)
        sigaction(nSignal, &action, nullptr);
}

// Holds the stop signals back while it lives: what is done under it is
// done wholly or, when a signal came before, not at all.
class CStopSignalsHeld {
public:
    CStopSignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (int nSignal : kStopSignals)
            sigaddset(&set, nSignal);
        sigprocmask(SIG_BLOCK, &set, &m_old);
    }
    ~CStopSignalsHeld() { sigprocmask(SIG_SETMASK, &m_old, nullptr); }
    CStopSignalsHeld(const CStopSignalsHeld&) = delete;
    CStopSignalsHeld& operator=(const CStopSignalsHeld&) = delete;

private:
    sigset_t m_old;
};

// The password as the program holds it: one block, made large enough
// before it is filled so that no copy is left behind by a reallocation,
// and wiped when it goes.
class CPassword {
public:
    CPassword() { m_bytes.reserve(kRoom); }
    ~CPassword() { Wipe(); }
    CPassword(const CPassword&) = delete;
    CPassword& operator=(const CPassword&) = delete;

    void Append(char ch) {
        if (m_bytes.size() == m_bytes.capacity()) {
            std::vector<char> bigger;
            bigger.reserve(m_bytes.capacity() * 2);
            bigger.assign(m_bytes.begin(), m_bytes.end());
            Wipe();
            m_bytes.swap(bigger);
        }
        m_bytes.push_back(ch);
    }
    void Assign(const char* psz) {
        Wipe();
        for (; *psz != '\0'; ++psz)
            Append(*psz);
    }
    void DropLast() {
        WipeSecret(&m_bytes.back(), 1);
        m_bytes.pop_back();
    }
    bool IsEmpty() const { return m_bytes.empty(); }
    char Last() const { return m_bytes.back(); }
    // DAO's connect text ";PWD=<password>", made in one block of its own
    // size; the caller wipes it (WipeConnect) when the file is open.
    CString Connect() const {
        static const char kKey[] = ";PWD=";
        const int nKey = static_cast<int>(sizeof(kKey) - 1);
        const int nLength = nKey + static_cast<int>(m_bytes.size());
        CString strConnect;
        char* p = strConnect.GetBuffer(nLength);
        std::memcpy(p, kKey, static_cast<size_t>(nKey));
        if (!m_bytes.empty())
            std::memcpy(p + nKey, m_bytes.data(), m_bytes.size());
        strConnect.ReleaseBuffer(nLength);
        return strConnect;
    }

private:
    static const size_t kRoom = 256;
    void Wipe() {
        if (m_bytes.capacity() > 0)
            WipeSecret(m_bytes.data(), m_bytes.capacity());
        m_bytes.clear();
    }
    std::vector<char> m_bytes;
};

void WipeConnect(CString& strConnect) {
    const int nLength = strConnect.GetLength();
    WipeSecret(strConnect.GetBuffer(nLength), static_cast<size_t>(nLength));
    strConnect.ReleaseBuffer(0);
}

// The program's texts are UTF-8, as the terminal, the arguments and the
// environment speak: these two only change the type.
CString FromOutside(const std::string& s) {
    return CString(s.data(), static_cast<int>(s.size()));
}

std::string ToOutside(const CString& s) {
    return std::string(s.GetString(), static_cast<size_t>(s.GetLength()));
}

void Say(std::FILE* f, const CString& s) {
    const std::string strText = ToOutside(s) + "\n";
    std::fwrite(strText.data(), 1, strText.size(), f);
    std::fflush(f);
}

CString Formatted(const char* pszFormat, const CString& strArg) {
    CString s;
    s.Format(pszFormat, strArg.GetString());
    return s;
}

struct Options {
    bool bHelp = false;
    bool bConvert = false;
    bool bForce = false;
    bool bPasswordStdin = false;
    std::string strInput, strOutput, strLog;
};

bool IsCommandLineOption(const std::string& arg) {
    static const char* const kOptions[] = {"--convert", "--output",         "--log", "--force",
                                           "--help",    "--password-stdin", "-h"};
    for (const char* pszOption : kOptions) {
        if (arg == pszOption)
            return true;
    }
    return false;
}

// Whether the arguments ask for the command line at all: any of its
// options. The window takes every other command line.
bool WantsCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (IsCommandLineOption(argv[i]))
            return true;
    }
    return false;
}

// False, with the message said, on bad usage.
bool ParseOptions(int argc, char** argv, Options& opt) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string* pValue = nullptr;
        if (arg == "--help" || arg == "-h") {
            opt.bHelp = true;
        } else if (arg == "--force") {
            opt.bForce = true;
        } else if (arg == "--password-stdin") {
            opt.bPasswordStdin = true;
        } else if (arg == "--convert") {
            opt.bConvert = true;
            pValue = &opt.strInput;
        } else if (arg == "--output") {
            pValue = &opt.strOutput;
        } else if (arg == "--log") {
            pValue = &opt.strLog;
        } else {
            Say(stderr, Formatted(kUnknownOption, FromOutside(arg)));
            return false;
        }
        if (pValue != nullptr) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                Say(stderr, Formatted(kMissingValue, FromOutside(arg)));
                return false;
            }
            *pValue = argv[++i];
        }
    }
    if (!opt.bHelp && !opt.bConvert) {
        for (int i = 1; i < argc; ++i) {
            if (IsCommandLineOption(argv[i])) {
                Say(stderr, Formatted(kNoConvert, FromOutside(argv[i])));
                break;
            }
        }
        return false;
    }
    return true;
}

// The first line of standard input, without showing it on a terminal. It
// is read a byte at a time straight from the descriptor, so that no buffer
// of the C library keeps a copy; a stop signal ends the wait.
void ReadPasswordLine(CPassword& password) {
    const bool bTerminal = isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (bTerminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
        std::fputs(ToOutside(kPasswordPrompt).c_str(), stderr);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    char ch = 0;
    while (g_bInterrupted == 0 && read(STDIN_FILENO, &ch, 1) == 1 && ch != '\n')
        password.Append(ch);
    WipeSecret(&ch, 1);
    if (!password.IsEmpty() && password.Last() == '\r')
        password.DropLast();
    if (bTerminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
}

// The progress line on standard error, when it is a terminal: the table,
// its records so far and the share of what its definition counts.
class CTerminalProgress : public CAccessConvertProgress {
public:
    CTerminalProgress() : m_bShow(isatty(STDERR_FILENO) != 0) {}
    ~CTerminalProgress() override {
        if (m_bShown)
            std::fputc('\n', stderr);
    }
    bool Step(const CString& strTable, long nRecords, long nTableRecords) override {
        // A table's first record, its last, and every 256th after 100 ms.
        if (m_bShow && (nRecords == 1 || nRecords == nTableRecords || (nRecords & 0xFF) == 0)) {
            const auto now = std::chrono::steady_clock::now();
            if (nRecords == 1 || nRecords == nTableRecords ||
                now - m_lastShown >= std::chrono::milliseconds(100)) {
                m_lastShown = now;
                m_bShown = true;
                const long nPercent =
                    nTableRecords > 0 ? static_cast<long>(100LL * nRecords / nTableRecords) : 0;
                std::fprintf(stderr, "\r\033[K%s: %ld / %ld (%ld%%)", ToOutside(strTable).c_str(),
                             nRecords, nTableRecords, nPercent > 100 ? 100 : nPercent);
                std::fflush(stderr);
            }
        }
        return g_bInterrupted == 0;
    }

private:
    const bool m_bShow;
    bool m_bShown = false;
    std::chrono::steady_clock::time_point m_lastShown;
};

// The files SQLite keeps beside a database: a database takes them along
// when it is replaced or removed.
const char* const kSideFileSuffixes[] = {"-journal", "-wal", "-shm"};

void RemoveWithSideFiles(const std::string& strPath) {
    ::unlink(strPath.c_str());
    for (const char* pszSuffix : kSideFileSuffixes)
        ::unlink((strPath + pszSuffix).c_str());
}

// The mode bits that the umask takes from a new file. The kernel says it
// without changing it; where it does not, the usual 022.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine)) {
        if (strLine.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(strLine.c_str() + 6, nullptr, 8));
    }
    return 022;
}

// Whether strName is strBase + "." + six letters or digits (mkstemp's
// pattern), optionally followed by one of SQLite's side-file suffixes;
// strPending receives the name without the suffix.
bool IsPendingName(const std::string& strName, const std::string& strBase,
                   std::string& strPending) {
    const size_t nStem = strBase.size() + 7;
    if (strName.size() < nStem || strName.compare(0, strBase.size(), strBase) != 0 ||
        strName[strBase.size()] != '.')
        return false;
    for (size_t i = strBase.size() + 1; i < nStem; ++i) {
        const unsigned char ch = static_cast<unsigned char>(strName[i]);
        if (!std::isalnum(ch))
            return false;
    }
    const std::string strSuffix = strName.substr(nStem);
    bool bKnown = strSuffix.empty();
    for (const char* pszSuffix : kSideFileSuffixes)
        bKnown = bKnown || strSuffix == pszSuffix;
    strPending = strName.substr(0, nStem);
    return bKnown;
}

// The new database while it is written: a file of its own beside the
// output, which takes the output's name only when the conversion ran
// through and is removed on every other way out. The run holds a lock on
// it (flock, apart from SQLite's own locks) for as long as it lives, so
// that a later run for the same output knows a pending file whose run
// ended without removing it (killed) and clears it with its side files.
class CPendingFile {
public:
    ~CPendingFile() { Remove(); }
    bool Make(const std::string& strOutput) {
        ClearLeftovers(strOutput);
        m_strPath = strOutput + ".XXXXXX";
        m_fd = mkstemp(m_strPath.data());
        if (m_fd < 0) {
            m_strPath.clear();
            return false;
        }
        // mkstemp makes it for its owner alone; the output is an ordinary
        // new file.
        fchmod(m_fd, 0666 & ~CurrentUmask());
        flock(m_fd, LOCK_EX);
        return true;
    }
    const std::string& Path() const { return m_strPath; }
    // Gives the file the output's name, the output's side files (a journal
    // or log of the old database, which would be applied to the new one)
    // removed first. False, with the system's reason, when it cannot take
    // the name.
    bool Keep(const std::string& strOutput, std::string& strReason) {
        if (fsync(m_fd) != 0) {
            strReason = std::strerror(errno);
            return false;
        }
        for (const char* pszSuffix : kSideFileSuffixes)
            ::unlink((strOutput + pszSuffix).c_str());
        if (std::rename(m_strPath.c_str(), strOutput.c_str()) != 0) {
            strReason = std::strerror(errno);
            return false;
        }
        SyncFolder(strOutput);
        m_strPath.clear();
        Close();
        return true;
    }
    void Remove() {
        if (!m_strPath.empty())
            RemoveWithSideFiles(m_strPath);
        m_strPath.clear();
        Close();
    }

private:
    // Closed only when SQLite is done with the file: closing a descriptor
    // drops every POSIX lock of the process on it, SQLite's included.
    void Close() {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
    }
    static void SyncFolder(const std::string& strPath) {
        std::string strFolder = std::filesystem::path(strPath).parent_path().string();
        const int fd = open(strFolder.empty() ? "." : strFolder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            fsync(fd);
            close(fd);
        }
    }
    // Pending files of earlier runs for the same output that no run holds
    // any more, and side files whose pending file is gone.
    static void ClearLeftovers(const std::string& strOutput) {
        const std::filesystem::path output(strOutput);
        const std::string strBase = output.filename().string();
        std::filesystem::path folder = output.parent_path();
        if (folder.empty())
            folder = ".";
        std::error_code ec;
        std::vector<std::string> pending;
        for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::string strPending;
            if (IsPendingName(it->path().filename().string(), strBase, strPending) &&
                std::find(pending.begin(), pending.end(), strPending) == pending.end())
                pending.push_back(strPending);
        }
        for (const std::string& strName : pending) {
            const std::string strPath = (folder / strName).string();
            const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) {
                if (errno == ENOENT)
                    RemoveWithSideFiles(strPath);
                continue;
            }
            if (flock(fd, LOCK_EX | LOCK_NB) == 0)
                RemoveWithSideFiles(strPath);
            close(fd);
        }
    }

    std::string m_strPath;
    int m_fd = -1;
};

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

// Opens the Access file with the password; the connect text that carries
// it is wiped on every way out.
void OpenAccessFile(CDaoDatabase& db, const CString& strInput, const CPassword& password) {
    CString strConnect = password.Connect();
    try {
        db.Open(strInput, TRUE, FALSE, strConnect);
    } catch (...) {
        WipeConnect(strConnect);
        throw;
    }
    WipeConnect(strConnect);
}

std::string CurrentFolder() {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::current_path(ec);
    return ec ? std::string(".") : path.string();
}

int Convert(const Options& opt) {
    std::signal(SIGXFSZ, SIG_IGN); // a full disk is SQLite's error, not the end
    CatchStopSignals(false);
    const std::time_t now = std::time(nullptr);
    std::tm tmStart{};
    localtime_r(&now, &tmStart);

    // The password comes from standard input or the environment, never
    // from the command line, where other users of the machine see it.
    CPassword password;
    if (opt.bPasswordStdin) {
        ReadPasswordLine(password);
    } else if (const char* psz = std::getenv("TABFORGE_PASSWORD")) {
        password.Assign(psz);
    }
    CatchStopSignals(true);
    if (g_bInterrupted != 0) {
        Say(stderr, kCancelled);
        return kFailure;
    }

    const std::string strFolder = CurrentFolder();
    const CString strInput = FromOutside(opt.strInput);
    std::string strOutput = opt.strOutput;
    if (strOutput.empty()) {
        const std::string strBase = std::filesystem::path(opt.strInput).filename().string();
        strOutput =
            strFolder + "/" +
            ToOutside(NewDatabaseName(FromOutside(strBase), FromOutside(strFolder), strInput));
    }
    if (SameFile(strOutput, opt.strInput)) {
        Say(stderr, Formatted(kOutputIsInput, FromOutside(strOutput)));
        return kBadUsage;
    }
    struct stat st;
    if (!opt.bForce && lstat(strOutput.c_str(), &st) == 0) {
        Say(stderr, Formatted(kOutputExists, FromOutside(strOutput)));
        return kBadUsage;
    }

    const bool bDefaultLog = opt.strLog.empty();
    CConversionLog log(FromOutside(bDefaultLog ? strFolder + "/AccessOut.txt" : opt.strLog));
    CPendingFile pending;
    const std::string strOutputFolder = std::filesystem::path(strOutput).parent_path().string();
    if (!pending.Make(strOutput)) {
        Say(stderr, Formatted(kFolderNotWritable,
                              FromOutside(strOutputFolder.empty() ? "." : strOutputFolder)));
        return kFailure;
    }

    CString strMessage;
    try {
        CDaoDatabase db;
        OpenAccessFile(db, strInput, password);
        log.Line("DataBase=" + FromOutside(std::filesystem::path(strOutput).filename().string()));
        log.Line(CString());
        CTerminalProgress progress;
        AccessConvertCounts counts;
        switch (ConvertAccessTables(db, FromOutside(pending.Path()), log, progress, counts)) {
        case AccessConvertEnd::kDone: {
            db.Close();
            // A stop signal that came at any moment before the new file
            // takes the output's name stops the run; one that comes after
            // is too late to change anything.
            CStopSignalsHeld held;
            if (g_bInterrupted != 0) {
                strMessage = kCancelled;
                break;
            }
            std::string strReason;
            if (!pending.Keep(strOutput, strReason)) {
                CString s;
                s.Format(kCannotReplace, FromOutside(strOutput).GetString(),
                         FromOutside(strReason).GetString());
                strMessage = s;
                break;
            }
            log.Close();
            if (bDefaultLog) {
                std::error_code ec;
                std::filesystem::copy_file(ToOutside(log.GetPath()),
                                           ToOutside(DatedLogPath(FromOutside(strFolder), tmStart)),
                                           std::filesystem::copy_options::overwrite_existing, ec);
            }
            Say(stdout, AccessConvertSummary(counts));
            return kSuccess;
        }
        case AccessConvertEnd::kCancelled:
            strMessage = kCancelled;
            break;
        case AccessConvertEnd::kTooManyTables:
            strMessage = kAccessTooManyTables;
            break;
        case AccessConvertEnd::kTooManyFields:
            strMessage = kAccessTooManyFields;
            break;
        }
    } catch (CDaoException* e) {
        strMessage = e->m_pErrorInfo ? e->m_pErrorInfo->m_strDescription : CString();
        if (strMessage.IsEmpty())
            strMessage = kInternalError;
        e->Delete();
    } catch (const AccessConvertFailure& failure) {
        strMessage = failure.strMessage;
    }
    Say(stderr, strMessage);
    return kFailure;
}

} // namespace

int RunCommandLine(int argc, char** argv) {
    if (!WantsCommandLine(argc, argv))
        return -1;
    Options opt;
    if (!ParseOptions(argc, argv, opt)) {
        Say(stderr, kUsage);
        return kBadUsage;
    }
    if (opt.bHelp) {
        Say(stdout, kUsage);
        return kSuccess;
    }
    return Convert(opt);
}
