#include "app/convertcommand.h"

#include "db/accessnames.h"
#include "db/conversionlog.h"
#include "form/accessconvert.h"
#include "platform/dao/CDaoDatabase.h"
#include "platform/dao/CDaoException.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <termios.h>
#include <unistd.h>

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

// The first line of standard input, without showing it on a terminal.
std::string ReadPasswordLine() {
    const bool bTerminal = isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (bTerminal && tcgetattr(STDIN_FILENO, &saved) == 0) {
        std::fputs(ToOutside(kPasswordPrompt).c_str(), stderr);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string strLine;
    for (int ch; (ch = std::fgetc(stdin)) != EOF && ch != '\n';)
        strLine += static_cast<char>(ch);
    if (!strLine.empty() && strLine.back() == '\r')
        strLine.pop_back();
    if (bTerminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputc('\n', stderr);
    }
    return strLine;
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

// The new database while it is written: a file of its own beside the
// output, which takes the output's name only when the conversion ran
// through and is removed on every other way out.
class CPendingFile {
public:
    ~CPendingFile() { Remove(); }
    bool Make(const std::string& strOutput) {
        m_strPath = strOutput + ".XXXXXX";
        const int fd = mkstemp(m_strPath.data());
        if (fd < 0) {
            m_strPath.clear();
            return false;
        }
        close(fd);
        return true;
    }
    const std::string& Path() const { return m_strPath; }
    // False, with the system's reason, when it cannot take the name.
    bool Keep(const std::string& strOutput, std::string& strReason) {
        if (std::rename(m_strPath.c_str(), strOutput.c_str()) != 0) {
            strReason = std::strerror(errno);
            return false;
        }
        m_strPath.clear();
        return true;
    }
    void Remove() {
        if (m_strPath.empty())
            return;
        for (const char* pszSuffix : {"", "-journal", "-wal", "-shm"})
            ::unlink((m_strPath + pszSuffix).c_str());
        m_strPath.clear();
    }

private:
    std::string m_strPath;
};

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

std::string CurrentFolder() {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::current_path(ec);
    return ec ? std::string(".") : path.string();
}

int Convert(const Options& opt) {
    std::signal(SIGXFSZ, SIG_IGN); // a full disk is SQLite's error, not the end
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    const std::time_t now = std::time(nullptr);
    std::tm tmStart{};
    localtime_r(&now, &tmStart);

    // The password comes from standard input or the environment, never
    // from the command line, where other users of the machine see it.
    std::string strPassword;
    if (opt.bPasswordStdin) {
        strPassword = ReadPasswordLine();
    } else if (const char* psz = std::getenv("TABFORGE_PASSWORD")) {
        strPassword = psz;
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
        db.Open(strInput, TRUE, FALSE, ";PWD=" + FromOutside(strPassword));
        log.Line("DataBase=" + FromOutside(std::filesystem::path(strOutput).filename().string()));
        log.Line(CString());
        CTerminalProgress progress;
        AccessConvertCounts counts;
        switch (ConvertAccessTables(db, FromOutside(pending.Path()), log, progress, counts)) {
        case AccessConvertEnd::kDone: {
            db.Close();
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
