// The log of an Access conversion: a text file of CR LF lines, written in
// the new database's encoding. A log that cannot be created or
// written is not an error of the conversion: the lines then go nowhere.
// No window code here.
#pragma once

#include "db/sqlitehandle.h"
#include "platform/text/CString.h"
#include "platform/text/TextEncoding.h"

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

    // Writes the lines from now on in enc (UTF-8 until then); in CP932
    // each character that it cannot hold as '?', as the new database has
    // it.
    void SetEncoding(TextEncoding enc) { m_encoding = enc; }

    void Line(const char* pch, size_t nLength);
    void Line(const CString& s) { Line(s.GetString(), static_cast<size_t>(s.GetLength())); }
    void Line(const std::string& s) { Line(s.data(), s.size()); }
    // Writes what is buffered and closes the file; later lines go nowhere.
    void Close();

private:
    CString m_strPath;
    CFilePtr m_pFile;
    bool m_bFailed = false;
    TextEncoding m_encoding = TextEncoding::kUtf8;
};

// Whether a new file can be made in the folder: tried with a
// temporary file that is removed again.
bool CanCreateFileIn(const CString& strFolder);
