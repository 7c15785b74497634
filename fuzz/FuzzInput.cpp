#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <unistd.h>

const std::string& FuzzInputPath(const char* pszSuffix) {
    static std::map<std::string, std::string> paths;
    std::string& strPath = paths[pszSuffix];
    if (strPath.empty()) {
        const char* pszDir = std::getenv("TMPDIR");
        std::string strTemplate =
            std::string(pszDir && *pszDir ? pszDir : "/tmp") + "/tf-fuzz-XXXXXX" + pszSuffix;
        const int fd =
            mkstemps(strTemplate.data(), static_cast<int>(std::string(pszSuffix).size()));
        if (fd >= 0)
            close(fd);
        strPath = strTemplate;
    }
    return strPath;
}

bool WriteFuzzInput(const std::string& strPath, const std::uint8_t* pData, std::size_t nSize) {
    std::FILE* fp = std::fopen(strPath.c_str(), "wb");
    if (fp == nullptr)
        return false;
    const bool bOk = nSize == 0 || std::fwrite(pData, 1, nSize, fp) == nSize;
    return std::fclose(fp) == 0 && bOk;
}
