// Replays the saved inputs of a fuzz target (tests/<area>/corpus/<target>):
// every input that once found a fault, and a few seeds, must go through the
// target without a crash, a sanitizer report or an abort; afterCheck, when
// given, then checks how far the target came with each input. For
// GoogleTest programs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

inline void
ReplaySavedInputs(const std::filesystem::path& dir,
                  int (*pfnTarget)(const std::uint8_t*, std::size_t),
                  const std::function<void(const std::filesystem::path&)>& afterCheck = nullptr) {
    namespace fs = std::filesystem;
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
        EXPECT_EQ(0, pfnTarget(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        if (afterCheck)
            afterCheck(file);
    }
}
