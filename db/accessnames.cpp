/*
 * Naming rules for the Access conversion: a letter-case-exact "MSys" test anywhere in a table
 * name, a new .db file name kept apart from the chosen source file, and the log's dated path.
 */
#include "db/accessnames.h"

#include <filesystem>
#include <system_error>

namespace {

// Compares the files that the paths reach, not their text; any error, such as a path that names no
// file, counts as different.
bool SameFile(const CString& a, const CString& b) {
    std::error_code ec;
    return std::filesystem::equivalent(std::filesystem::path(a.GetString()),
                                       std::filesystem::path(b.GetString()), ec) &&
           !ec;
}

} // namespace

bool IsAccessSystemTable(const CString& strName) {
    return strName.Find("MSys") >= 0;
}

CString NewDatabaseName(const CString& strMdbName, const CString& strCurDir,
                        const CString& strMdbPath) {
    // The extension gives way to ".db"; nothing else of the name changes.
    const int nExt = strMdbName.ReverseFind('.');
    CString strName = (nExt > 0 ? strMdbName.Left(nExt) : strMdbName) + ".db";
    const int nDot = strName.ReverseFind('.');
    const CString strStem = nDot > 0 ? strName.Left(nDot) : strName;
    const CString strExt = nDot > 0 ? strName.Mid(nDot) : CString();
    // For a source named data.db, the first pick is data.db itself, which is the source, so it
    // becomes data_1.db; each further clash raises the number.
    for (int n = 1; SameFile(strCurDir + "/" + strName, strMdbPath); ++n)
        strName.Format("%s_%d%s", strStem.GetString(), n, strExt.GetString());
    return strName;
}

CString DatedLogPath(const CString& strCurDir, const std::tm& tmStart) {
    CString strPath;
    strPath.Format("%s/AccessOut%04d%02d%02d%02d%02d%02d.txt", strCurDir.GetString(),
                   tmStart.tm_year + 1900, tmStart.tm_mon + 1, tmStart.tm_mday, tmStart.tm_hour,
                   tmStart.tm_min, tmStart.tm_sec);
    return strPath;
}
