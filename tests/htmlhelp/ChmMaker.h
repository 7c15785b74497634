// Builds small help books for the tests: writes a project (.hhp), a table
// of contents (.hhc), an index (.hhk) and one page per entry into a folder
// and compiles them with chmcmd.
#pragma once

#include <string>
#include <vector>

class ChmMaker {
public:
    struct Entry {
        int nLevel;           // 1 for the top level of the contents
        std::string strName;  // UTF-8
        std::string strPage;  // file name of the page
        std::string strBody;  // bytes of the page's body, as written
        bool bDeclareCharset; // the page says it is UTF-8
    };

    ChmMaker(const std::string& strTitle, const std::vector<Entry>& vecEntries)
        : m_strTitle(strTitle), m_vecEntries(vecEntries) {}

    // Extra files listed in the project, as "name" -> content, written
    // beside the project (a name may point outside the book: "../x.htm").
    void AddFile(const std::string& strName, const std::string& strContent);

    // Compiles the book into strFolder/strFileName; returns its path, or ""
    // when chmcmd failed.
    std::string Build(const std::string& strFolder, const std::string& strFileName) const;

private:
    std::string m_strTitle;
    std::vector<Entry> m_vecEntries;
    std::vector<std::pair<std::string, std::string>> m_vecExtra;
};
