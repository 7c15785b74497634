// The log of an Access conversion: a text file of CR LF lines, written as
// the program holds its texts (UTF-8, as the new database). A log that cannot be created or
// written is not an error of the conversion: the lines then go nowhere.
// No window code here.
#pragma once

#include "db/sqlitehandle.h"
#include "platform/text/CString.h"

#include <string>

class CConversionLog {
public:
    // Creates the file at the path, or empties it when it exists.
    explicit CConversionLog(const CString& strPath);
    CConversionLog(const CConversionLog&) = delete;
    CConversionLog& operator=(const CConversionLog&) = delete;

    // True when the file was created and every line so far was written.
    bool IsWritable() const { return m_pFile != nullptr && !m_bFailed; }
    const CString& GetPath() const { return m_strPath; }

    void Line(const char* pch, size_t nLength);
    void Line(const CString& s) { Line(s.GetString(), static_cast<size_t>(s.GetLength())); }
    void Line(const std::string& s) { Line(s.data(), s.size()); }
    // Writes what is buffered and closes the file; later lines go nowhere.
    void Close();

private:
    CString m_strPath;
    CFilePtr m_pFile;
    bool m_bFailed = false;
};

// Whether a new file can be made in the folder: tried with a
// temporary file that is removed again.
bool CanCreateFileIn(const CString& strFolder);
