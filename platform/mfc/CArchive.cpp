/*
 * Keeps archive bytes in memory: Write appends to m_strBuffer, and Read consumes it from a
 * position that only moves forward.
 */
#include "platform/mfc/CArchive.h"

#include <algorithm>
#include <cstring>

CArchive::CArchive(Mode nMode) : m_nMode(nMode) {}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    if (lpBuf && nMax > 0)
        m_strBuffer.append(static_cast<const char*>(lpBuf), nMax);
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (!lpBuf || m_nReadPos >= m_strBuffer.size())
        return 0;
    // Example: 10 bytes with the position at 8 and nMax 5 copy 2 bytes; the next call returns 0.
    const size_t n = std::min<size_t>(nMax, m_strBuffer.size() - m_nReadPos);
    std::memcpy(lpBuf, m_strBuffer.data() + m_nReadPos, n);
    m_nReadPos += n;
    return static_cast<UINT>(n);
}
