/*
 * Checks that CTextLineReader splits raw file bytes into lines at LF or CR LF, gives back through
 * LineEnd the end it took off each line, keeps a lone CR inside the line, and returns lines longer
 * than its buffer whole. Each case goes through ReadAll, which writes the bytes to a temporary
 * file and drains a reader over it. A directory handle shows a read error ending ReadLine and
 * setting Failed.
 */
#include "db/textlinereader.h"

#include "TestFiles.h"
#include "TestTempDir.h"

#include <gtest/gtest.h>

namespace {

// The lines of the bytes; pEnds gets the line end taken off each.
std::vector<std::string> ReadAll(const std::string& bytes, bool* pFailed = nullptr,
                                 std::vector<std::string>* pEnds = nullptr) {
    TestTempDir dir;
    const std::string path = dir.File("in.txt");
    WriteFile(path, bytes);
    // Binary mode, so the reader sees every CR byte as written rather than a translated line end.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<std::string> lines;
    {
        // The reader lives in this block so it is destroyed before fclose closes the file under
        // it.
        CTextLineReader reader(f);
        std::string line;
        while (reader.ReadLine(line)) {
            lines.push_back(line);
            // LineEnd is read at once, as it belongs to the line that ReadLine just returned.
            if (pEnds)
                pEnds->push_back(reader.LineEnd());
        }
        if (pFailed)
            *pFailed = reader.Failed();
    }
    std::fclose(f);
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    std::vector<std::string> ends;
};

class TextLineReaderCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(TextLineReaderCases, SplitsAtLineEnds) {
    // Starts true so the test fails unless ReadAll really stores the reader's false.
    bool bFailed = true;
    std::vector<std::string> ends;
    EXPECT_EQ(ReadAll(GetParam().bytes, &bFailed, &ends), GetParam().lines);
    EXPECT_EQ(ends, GetParam().ends);
    EXPECT_FALSE(bFailed);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TextLineReaderCases,
    ::testing::Values(
        LineCase{"Empty", "", {}, {}}, LineCase{"LfOnly", "\n", {""}, {"\n"}},
        LineCase{"Lf", "a\nb\n", {"a", "b"}, {"\n", "\n"}},
        LineCase{"CrLfIsOneEnd", "a\r\nb\r\n", {"a", "b"}, {"\r\n", "\r\n"}},
        LineCase{"LastWithoutEnd", "a\r\nb", {"a", "b"}, {"\r\n", ""}},
        LineCase{"LoneCrKept", "a\rb\n", {"a\rb"}, {"\n"}},
        LineCase{"OnlyTheLastCrGoes", "a\r\r\n", {"a\r"}, {"\r\n"}},
        LineCase{"EmptyLinesKept", "a\r\n\r\nb\n", {"a", "", "b"}, {"\r\n", "\r\n", "\n"}}),
    [](const ::testing::TestParamInfo<LineCase>& tp) { return std::string(tp.param.name); });

TEST(TextLineReader, ReadsLongLinesWholeAcrossBuffers) {
    // Longer than the reader's buffer, with the CR of a CR LF pair as the
    // last byte of a buffer.
    const std::string sLong(200000, 'x');
    // 65535 bytes of 'y' make the following CR byte 65536 of the file, with its LF after it.
    const std::string sEdge(65535, 'y');
    const auto lines = ReadAll(sEdge + "\r\n" + sLong + "\r\nend\r\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], sEdge);
    EXPECT_EQ(lines[1], sLong);
    EXPECT_EQ(lines[2], "end");
}

TEST(TextLineReader, ReportsAReadError) {
    TestTempDir dir;
    // A directory opens, but reading it fails.
    std::FILE* f = std::fopen(dir.Path().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    CTextLineReader reader(f);
    std::string line;
    // The first read already fails, so no line is returned.
    EXPECT_FALSE(reader.ReadLine(line));
    EXPECT_TRUE(reader.Failed());
    std::fclose(f);
}

} // namespace
