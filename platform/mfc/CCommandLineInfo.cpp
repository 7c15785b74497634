/*
 * Keeps the first plain argument as the file to open; flags, null text and later plain arguments
 * are all ignored.
 */
#include "platform/mfc/CCommandLineInfo.h"

CCommandLineInfo::CCommandLineInfo() : m_nShellCommand(FileNew) {}

CCommandLineInfo::~CCommandLineInfo() = default;

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL) {
    if (bFlag || !pszParam || !m_strFileName.IsEmpty())
        return;
    m_strFileName = pszParam;
    m_nShellCommand = FileOpen;
}
