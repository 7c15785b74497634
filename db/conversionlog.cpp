/*
 * Writes the conversion log: the constructor opens the file, Line appends one record and a CR LF,
 * recoding to CP932 when that encoding is set, and Close flushes. A failed write only sets the
 * failure flag. CanCreateFileIn tests a folder by making a temporary file and removing it.
 */
#include "db/conversionlog.h"

#include "db/encodingconversion.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

CConversionLog::CConversionLog(const CString& strPath)
    : m_strPath(strPath), m_pFile(std::fopen(strPath.GetString(), "wb")) {
    // Records come one line at a time; a large buffer keeps that cheap.
    if (m_pFile)
        std::setvbuf(m_pFile.get(), nullptr, _IOFBF, 1 << 16);
}

void CConversionLog::Line(const char* pch, size_t nLength) {
    if (!m_pFile)
        return;
    std::string bytes;
    unsigned char stray = 0;
    // When recoding fails, the UTF-8 bytes are written unchanged.
    if (m_encoding == TextEncoding::kCp932 &&
        Utf8ToCp932Marked(pch, static_cast<int>(nLength), bytes, &stray)) {
        pch = bytes.data();
        nLength = bytes.size();
    }
    if (std::fwrite(pch, 1, nLength, m_pFile.get()) != nLength ||
        std::fwrite("\r\n", 1, 2, m_pFile.get()) != 2)
        m_bFailed = true;
}

void CConversionLog::Close() {
    // The pointer is released first, so its deleter cannot close the file a second time.
    if (m_pFile && std::fclose(m_pFile.release()) != 0)
        m_bFailed = true;
}

bool CanCreateFileIn(const CString& strFolder) {
    std::string strTemplate = std::string(strFolder.GetString()) + "/.tabforge-XXXXXX";
    // mkstemp overwrites the XXXXXX in place and creates a file that did not exist before.
    const int fd = mkstemp(strTemplate.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(strTemplate.c_str());
    return true;
}
