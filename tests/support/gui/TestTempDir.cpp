/*
 * Creates a unique tf-test- folder under TMPDIR, or under /tmp when TMPDIR is unset or empty, and
 * removes the whole tree on destruction.
 */
#include "TestTempDir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

TestTempDir::TestTempDir() {
    const char* pszBase = std::getenv("TMPDIR");
    std::string strTemplate =
        std::string(pszBase && *pszBase ? pszBase : "/tmp") + "/tf-test-XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, null-terminated copy.
    std::vector<char> buf(strTemplate.begin(), strTemplate.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("cannot create a temporary folder");
    m_strPath = buf.data();
}

TestTempDir::~TestTempDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_strPath, ec);
}
