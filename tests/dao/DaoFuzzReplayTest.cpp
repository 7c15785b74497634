// Replays the saved inputs of the fuzz programs (tests/dao/corpus/NAME):
// every input that once found a fault, and a few seeds, must go through the
// DAO classes without a crash or a sanitizer report.
#include "DaoFuzzTargets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Target {
    const char* pszName;
    int (*pfnRun)(const std::uint8_t*, std::size_t);
};

const Target kTargets[] = {
    {"dao_open", FuzzDaoOpen}, {"dao_read", FuzzDaoRead}, {"dao_crypt", FuzzOfficeEncryption}};

TEST(DaoFuzzReplay, SavedInputsRunClean) {
    for (const Target& target : kTargets) {
        const fs::path dir = fs::path(TF_FUZZ_CORPUS) / target.pszName;
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir))
            files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        EXPECT_GE(files.size(), 2u) << dir;
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
            ASSERT_FALSE(bytes.empty()) << file;
            // A fault ends the program here, with the sanitizers' report.
            SCOPED_TRACE(file.string());
            target.pfnRun(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        }
    }
}

} // namespace
