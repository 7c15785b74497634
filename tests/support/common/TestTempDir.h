// A new temporary folder for one test (under $TMPDIR, else /tmp), removed
// with everything in it when the object goes. Paths are UTF-8.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class TestTempDir {
public:
    TestTempDir() {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "tf-test-XXXXXX").string();
        if (!mkdtemp(strTemplate.data()))
            throw std::runtime_error("cannot create a temporary folder " + strTemplate);
        m_strPath = strTemplate;
    }
    ~TestTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_strPath, ec);
    }
    TestTempDir(const TestTempDir&) = delete;
    TestTempDir& operator=(const TestTempDir&) = delete;

    const std::string& Path() const { return m_strPath; }
    // Path of a name inside the folder.
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};
