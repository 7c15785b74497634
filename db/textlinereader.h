// Reads a text file line by line, as text mode on the program's home
// system reads it: a line ends at a line feed, and a CR LF pair counts as
// one line end. Lines of any length are read whole. No window code here.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class CTextLineReader {
public:
    // Reads from f, which the caller opened (in binary mode) and closes.
    explicit CTextLineReader(std::FILE* f);
    CTextLineReader(const CTextLineReader&) = delete;
    CTextLineReader& operator=(const CTextLineReader&) = delete;

    // The next line without its line end. A last line without a line feed
    // counts as a line. False at the end of the file or on a read error.
    bool ReadLine(std::string& line);
    // The line end that ReadLine took off the last line: "\r\n", "\n", or
    // "" for a last line without a line feed.
    const char* LineEnd() const { return m_pszLineEnd; }
    // True when reading stopped on a read error rather than the end.
    bool Failed() const { return m_bFailed; }

private:
    bool Fill();

    std::FILE* m_pFile;
    std::vector<char> m_buffer;
    size_t m_nPos;
    size_t m_nEnd;
    bool m_bEof;
    bool m_bFailed;
    const char* m_pszLineEnd;
};
