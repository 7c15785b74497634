// Temporary folders and generated Access files for the DAO tests.
#pragma once

#include "jet/JetWriter.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

// A folder under /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        char szTemplate[] = "/tmp/tf_dao_XXXXXX";
        const char* psz = mkdtemp(szTemplate);
        m_strPath = psz != nullptr ? psz : "/tmp";
    }
    ~TempDir() {
        const std::string strCommand = "rm -rf '" + m_strPath + "'";
        if (std::system(strCommand.c_str()) != 0) {
            // nothing more to do
        }
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};
