// Hostile import files: a line of one very long field, a line of nothing
// but commas. The import's time and memory grow with the file's size
// alone: each is measured against a file of the same size in ordinary
// lines.
#include "db/sqliteaccess.h"
#include "db/textimport.h"

#include "TestDbFile.h"
#include "TestFiles.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

using namespace testdb;

namespace {

constexpr size_t kFileBytes = 16u << 20;

// The process's resident memory now and at its peak since the last reset,
// in bytes, from /proc/self/status.
size_t StatusBytes(const char* pszKey) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(pszKey) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::stoul(line.substr(key.size())) * 1024;
    }
    return 0;
}

// Resets the peak of resident memory to what is resident now.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct Measure {
    double seconds = 0;
    size_t nPeakBytes = 0; // resident memory above the start at the peak
    TextImportResult result = TextImportResult::Failed;
    TextImportReport report;
};

class ImportLimits : public ::testing::Test {
protected:
    void SetUp() override {
        m_db = m_dir.File("t.db");
        ASSERT_EQ(ExecSql(m_db, "create table T(No int, v text);insert into T values(1,'old');"),
                  "");
        theSqlite.m_strDbPath = m_db.c_str();
    }

    Measure Import(const std::string& bytes) {
        const std::string path = m_dir.File("in.txt");
        WriteFile(path, bytes);
        Measure m;
        CString strError;
        ResetPeak();
        const size_t nStart = StatusBytes("VmRSS");
        const auto start = std::chrono::steady_clock::now();
        m.result = ImportTextFile(m_db.c_str(), "T", 2, path.c_str(), m.report, strError);
        m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const size_t nPeak = StatusBytes("VmHWM");
        m.nPeakBytes = nPeak > nStart ? nPeak - nStart : 0;
        std::remove(path.c_str());
        return m;
    }

    // A file of kFileBytes in lines of about 100 bytes.
    static std::string OrdinaryLines() {
        std::string bytes;
        bytes.reserve(kFileBytes + 200);
        for (int n = 1; bytes.size() < kFileBytes; ++n)
            bytes += std::to_string(n) + "," + std::string(90, 'o') + "\r\n";
        return bytes;
    }

    TestTempDir m_dir;
    std::string m_db;
};

TEST_F(ImportLimits, LongFieldAndLineOfCommasTakeTimeAndMemoryOfTheirSize) {
    const Measure ordinary = Import(OrdinaryLines());
    ASSERT_EQ(ordinary.result, TextImportResult::Done);

    // One field of the whole file, without a line feed.
    const Measure longField = Import("1," + std::string(kFileBytes, 'L'));
    ASSERT_EQ(longField.result, TextImportResult::Done);
    EXPECT_EQ(QueryRows(m_db, "select No, length(v) from T"),
              (Rows{{"1", std::to_string(kFileBytes)}}));

    // A line of commas, skipped, and a row after it.
    const Measure commas = Import(std::string(kFileBytes, ',') + "\r\n2,after\r\n");
    ASSERT_EQ(commas.result, TextImportResult::Done);
    EXPECT_EQ(commas.report.nLinesSkipped, 1);
    EXPECT_EQ(QueryRows(m_db, "select * from T"), (Rows{{"2", "after"}}));

    for (const Measure* m : {&longField, &commas}) {
        EXPECT_LE(m->seconds, 1.5 * ordinary.seconds + 0.5)
            << m->seconds << " s against " << ordinary.seconds << " s";
        // The line, the record and SQLite's copy of the value, each of the
        // file's size or less, and what the allocator keeps of them.
        EXPECT_LE(m->nPeakBytes, 10 * kFileBytes)
            << m->nPeakBytes << " bytes against " << ordinary.nPeakBytes;
    }
}

} // namespace
