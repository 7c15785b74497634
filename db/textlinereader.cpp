/*
 * Splits a binary file into lines at each line feed, reading 64 KiB blocks into one reused buffer.
 * ReadLine returns each line without its end and records that end ("\n", "\r\n", or empty at end
 * of file); Fill refills the buffer and, on reading nothing, marks end of file and whether a read
 * error caused it.
 */
#include "db/textlinereader.h"

#include <cstring>

CTextLineReader::CTextLineReader(std::FILE* f)
    : m_pFile(f), m_buffer(1 << 16), m_nPos(0), m_nEnd(0), m_bEof(false), m_bFailed(false),
      m_pszLineEnd("") {}

bool CTextLineReader::Fill() {
    if (m_bEof)
        return false;
    m_nPos = 0;
    m_nEnd = std::fread(m_buffer.data(), 1, m_buffer.size(), m_pFile);
    if (m_nEnd == 0) {
        m_bEof = true;
        m_bFailed = std::ferror(m_pFile) != 0;
        return false;
    }
    return true;
}

bool CTextLineReader::ReadLine(std::string& line) {
    line.clear();
    m_pszLineEnd = "";
    bool bAny = false;
    for (;;) {
        if (m_nPos == m_nEnd && !Fill())
            return bAny && !m_bFailed;
        bAny = true;
        const char* pStart = m_buffer.data() + m_nPos;
        const size_t nAvail = m_nEnd - m_nPos;
        const char* pLf = static_cast<const char*>(std::memchr(pStart, '\n', nAvail));
        if (!pLf) {
            line.append(pStart, nAvail);
            m_nPos = m_nEnd;
            continue;
        }
        line.append(pStart, static_cast<size_t>(pLf - pStart));
        m_nPos += static_cast<size_t>(pLf - pStart) + 1;
        m_pszLineEnd = "\n";
        // Only a CR right before the LF is taken as part of the line end; a CR elsewhere stays in
        // the line.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            m_pszLineEnd = "\r\n";
        }
        return true;
    }
}
