/*
 * Creates a uniquely named folder under the system temporary directory with mkdtemp, which fills
 * in the trailing XXXXXX in place, and removes it recursively on destruction.
 */
#include "htmlhelp/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>
#include <vector>

TempFolder::TempFolder() {
    std::string strTemplate = (std::filesystem::temp_directory_path() / "tf-help-test-XXXXXX");
    std::vector<char> buf(strTemplate.begin(), strTemplate.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_strPath = buf.data();
}

TempFolder::~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_strPath, ec);
}
