/*
 * Keeps one input file per file ending for the life of the process. FuzzInputPath makes it once
 * under a temporary folder and remembers it in a map, WriteFuzzInput overwrites it for each input,
 * and every file is unlinked at exit.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// $TMPDIR, else the shared memory folder (files there are never synced to
// a disk, which would slow every input down), else /tmp.
std::string InputFolder() {
    const char* pszDir = std::getenv("TMPDIR");
    if (pszDir && *pszDir)
        return pszDir;
    struct stat st {};
    if (stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) && access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return "/tmp";
}

std::map<std::string, std::string>& InputPaths() {
    static std::map<std::string, std::string> paths;
    return paths;
}

// The input files go with the process.
void RemoveInputs() {
    for (const auto& entry : InputPaths())
        unlink(entry.second.c_str());
}

} // namespace

const std::string& FuzzInputPath(const char* pszSuffix) {
    static const bool bRemoveAtExit = [] {
        // The map is built before atexit registers RemoveInputs, so it is destroyed only after
        // RemoveInputs has walked it.
        InputPaths();
        return std::atexit(RemoveInputs) == 0;
    }();
    (void)bRemoveAtExit;
    std::string& strPath = InputPaths()[pszSuffix];
    if (strPath.empty()) {
        std::string strTemplate = InputFolder() + "/tf-fuzz-XXXXXX" + pszSuffix;
        // mkstemps replaces the six Xs and keeps the ending, whose length it is given, e.g. 4 for
        // ".mdb".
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
    // An empty input makes an empty file; fclose is checked too, as buffered bytes may fail only
    // there.
    const bool bOk = nSize == 0 || std::fwrite(pData, 1, nSize, fp) == nSize;
    return std::fclose(fp) == 0 && bOk;
}
