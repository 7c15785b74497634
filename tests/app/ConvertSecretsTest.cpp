// The password of an encrypted Access file after a conversion on the
// command line, run in this process: no copy of it is left anywhere in the
// process's memory (heap blocks freed or not, stacks, the buffers of
// standard input), as UTF-8 or as UTF-16.
#include "app/convertcommand.h"

#include "TestFiles.h"
#include "TestTempDir.h"
#include "jet/JetWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The password, each byte one more than it is, so that the test program's
// own bytes do not hold it.
const char kShiftedPassword[] = "Ljhj.ehfsbmqbsuT5[";

// The password in a block of its own; the scan passes over it.
std::vector<char> Password() {
    std::vector<char> password;
    for (const char* p = kShiftedPassword; *p != '\0'; ++p)
        password.push_back(static_cast<char>(*p - 1));
    return password;
}

std::vector<char> Utf16(const std::vector<char>& ascii) {
    std::vector<char> utf16;
    for (char ch : ascii) {
        utf16.push_back(ch);
        utf16.push_back('\0');
    }
    return utf16;
}

// A region of the process's memory that can be read.
struct Region {
    uintptr_t nBegin = 0, nEnd = 0;
    std::string strName;
};

std::vector<Region> ReadableRegions() {
    std::vector<Region> regions;
    std::ifstream maps("/proc/self/maps");
    std::string strLine;
    while (std::getline(maps, strLine)) {
        std::istringstream in(strLine);
        std::string strRange, strPerms, strOffset, strDevice, strInode, strName;
        in >> strRange >> strPerms >> strOffset >> strDevice >> strInode;
        std::getline(in, strName);
        const size_t nDash = strRange.find('-');
        Region region;
        region.nBegin = std::stoull(strRange.substr(0, nDash), nullptr, 16);
        region.nEnd = std::stoull(strRange.substr(nDash + 1), nullptr, 16);
        region.strName = strName;
        // The sanitizer's shadow memory (256 MB and terabytes reserved,
        // never the program's data) and the kernel's pages are passed over.
        if (strPerms[0] != 'r' || region.nEnd - region.nBegin >= (size_t{256} << 20) ||
            strName.find("[vvar]") != std::string::npos ||
            strName.find("[vsyscall]") != std::string::npos)
            continue;
        regions.push_back(region);
    }
    return regions;
}

// The addresses where any of the needles lies in the process's memory,
// apart from the blocks given (the test's own copies) and the scan's own
// buffer.
std::vector<uintptr_t> FindEachInMemory(const std::vector<const std::vector<char>*>& needles,
                                        const std::vector<const std::vector<char>*>& own) {
    const size_t kChunk = 1 << 20;
    void* pBuffer =
        mmap(nullptr, kChunk + 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    char* buffer = static_cast<char*>(pBuffer);
    const uintptr_t nBufferBegin = reinterpret_cast<uintptr_t>(buffer);
    std::vector<uintptr_t> found;
    const int fd = open("/proc/self/mem", O_RDONLY);
    for (const Region& region : ReadableRegions()) {
        if (region.nBegin <= nBufferBegin && nBufferBegin < region.nEnd)
            continue;
        for (uintptr_t nAt = region.nBegin; nAt < region.nEnd; nAt += kChunk) {
            // Each chunk overlaps the next by a needle's length.
            const size_t nWant = std::min<uintptr_t>(kChunk + 4095, region.nEnd - nAt);
            const ssize_t nRead = pread(fd, buffer, nWant, static_cast<off_t>(nAt));
            if (nRead <= 0)
                continue;
            const char* const pEnd = buffer + nRead;
            for (const std::vector<char>* pNeedle : needles) {
                const std::vector<char>& needle = *pNeedle;
                for (const char* p = buffer;
                     (p = std::search(p, pEnd, needle.data(), needle.data() + needle.size())) !=
                     pEnd;
                     ++p) {
                    const uintptr_t nWhere = nAt + static_cast<uintptr_t>(p - buffer);
                    const bool bOwn = std::any_of(own.begin(), own.end(), [&](const auto* pOwn) {
                        const uintptr_t nOwn = reinterpret_cast<uintptr_t>(pOwn->data());
                        return nWhere >= nOwn && nWhere < nOwn + pOwn->size();
                    });
                    if (!bOwn && std::find(found.begin(), found.end(), nWhere) == found.end())
                        found.push_back(nWhere);
                }
            }
        }
    }
    close(fd);
    munmap(pBuffer, kChunk + 4096);
    return found;
}

// Writes the encrypted Access file in a process of its own, so that the
// writer's copies of the password never enter this one.
void WriteLockedMdb(const std::string& strPath) {
    const pid_t pid = fork();
    if (pid == 0) {
        const std::vector<char> password = Password();
        tfjet::Table table;
        table.name = "Kunden";
        table.columns = {{"ID", tfjet::kLong}, {"Name", tfjet::kText, 40}};
        table.rows = {{tfjet::Value::Int(1), tfjet::Value::Text("Ann")}};
        tfjet::Database db;
        db.tables = {table};
        db.password.assign(password.begin(), password.end());
        tfjet::WriteJet4(db, strPath);
        _exit(0);
    }
    int nWait = 0;
    waitpid(pid, &nWait, 0);
}

// The forms in which the password is looked for: UTF-8 and UTF-16, whole
// and from their ninth byte on (the sanitizers' allocator writes over the
// first bytes of a block it frees). Made once and kept by the test, so that
// the search leaves no copies of its own.
struct Needles {
    explicit Needles(const std::vector<char>& password)
        : utf8(password), utf16(Utf16(password)), utf8Tail(utf8.begin() + 8, utf8.end()),
          utf16Tail(utf16.begin() + 16, utf16.end()) {}
    std::vector<char> utf8, utf16, utf8Tail, utf16Tail;
};

// Where the password lies in the process's memory, apart from the needles
// themselves and the blocks given (the test's own copies).
std::vector<uintptr_t> FindInMemory(const Needles& needles,
                                    std::vector<const std::vector<char>*> own) {
    for (const std::vector<char>* pNeedle :
         {&needles.utf8, &needles.utf16, &needles.utf8Tail, &needles.utf16Tail})
        own.push_back(pNeedle);
    return FindEachInMemory({&needles.utf8Tail, &needles.utf16Tail}, own);
}

TEST(ConvertCommandSecrets, NoCopyOfThePasswordIsLeftInMemory) {
    TestTempDir dir;
    const std::string strMdb = dir.File("locked.mdb");
    WriteLockedMdb(strMdb);
    ASSERT_FALSE(ReadFile(strMdb).empty());

    const std::vector<char> password = Password();
    const Needles needles(password);
    // Standard input: the password's line from a pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], password.data(), password.size()),
              static_cast<ssize_t>(password.size()));
    ASSERT_EQ(write(fds[1], "\n", 1), 1);
    close(fds[1]);
    const int fdStdin = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);

    const std::string strOut = dir.File("out.db");
    const std::string strLog = dir.File("log.txt");
    std::vector<std::string> args = {"tabforge", "--convert", strMdb, "--output",
                                     strOut,     "--log",     strLog, "--password-stdin"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int nStatus = RunCommandLine(static_cast<int>(args.size()), argv.data());
    dup2(fdStdin, STDIN_FILENO);
    close(fdStdin);
    ASSERT_EQ(nStatus, 0);
    ASSERT_NE(ReadFile(strOut).size(), 0u);

    EXPECT_EQ(FindInMemory(needles, {&password}).size(), 0u);
}

// The scan finds copies that are left in freed blocks: a string that held
// the password's bytes and one that held its UTF-16 form, each in the
// block it grew out of and in the one it ended in.
TEST(ConvertCommandSecrets, ScanFindsCopiesLeftInFreedBlocks) {
    const std::vector<char> password = Password();
    const Needles needles(password);
    const std::vector<uintptr_t> before = FindInMemory(needles, {&password});
    {
        std::string strCopy(password.begin(), password.end());
        strCopy += std::string(100, ' ');
        std::u16string strCopy16(reinterpret_cast<const char16_t*>(needles.utf16.data()),
                                 needles.utf16.size() / 2);
        strCopy16 += std::u16string(100, u' ');
    }
    EXPECT_EQ(FindInMemory(needles, {&password}).size(), before.size() + 4);
}

} // namespace
