/*
 * Turns a title, entries and extra files into a help project under strFolder/project and compiles
 * it with chmcmd. Build writes one page per distinct entry page, a contents file that nests <ul>
 * by entry level, a flat index and the .hhp listing every file. It then runs the compiler and
 * moves the book up into strFolder. AddFile only records a name and its content, which are written
 * at Build time, so it must be called before Build. On success the project folder is removed; on
 * failure it is left in place.
 */
#include "htmlhelp/ChmMaker.h"

#include "TestFiles.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// Names are kept as given, so "../x.htm" lands one level above the project folder.
void ChmMaker::AddFile(const std::string& strName, const std::string& strContent) {
    m_vecExtra.emplace_back(strName, strContent);
}

std::string ChmMaker::Build(const std::string& strFolder, const std::string& strFileName) const {
    fs::path work = fs::path(strFolder) / "project";
    fs::create_directories(work);

    // The project file uses CRLF line ends throughout.
    std::string strHhp = u8"[OPTIONS]\r\nCompiled file=" + strFileName +
                         u8"\r\nContents file=toc.hhc\r\nIndex file=index.hhk\r\n";
    if (!m_vecEntries.empty())
        strHhp += u8"Default topic=" + m_vecEntries[0].strPage + u8"\r\n";
    // Every book is marked as language 0x411.
    strHhp += u8"Language=0x411 Japanese\r\nTitle=" + m_strTitle + u8"\r\n\r\n[FILES]\r\n";

    std::string strToc = u8"<html><head><meta http-equiv=\"Content-Type\" "
                         u8"content=\"text/html; charset=UTF-8\"></head><body>\n";
    // The index shares the contents file's head but stays flat: each object is added without level
    // nesting.
    std::string strIndex = strToc + u8"<ul>\n";
    int nLevel = 0;
    for (const Entry& entry : m_vecEntries) {
        // Each step of level opens or closes one <ul>. For levels 1, 2, 1 the first entry opens
        // one list, the second opens a nested one and the third closes it. A jump from 1 to 3
        // opens two lists at once.
        while (nLevel < entry.nLevel) {
            strToc += u8"<ul>\n";
            ++nLevel;
        }
        while (nLevel > entry.nLevel) {
            strToc += u8"</ul>\n";
            --nLevel;
        }
        std::string strObject =
            u8"<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"" + entry.strName +
            u8"\"><param name=\"Local\" value=\"" + entry.strPage + u8"\"></object>\n";
        strToc += strObject;
        strIndex += strObject;

        std::string strPage = u8"<html><head>";
        if (entry.bDeclareCharset)
            strPage += u8"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">";
        strPage += u8"</head><body>" + entry.strBody + u8"</body></html>\n";
        // A page file is written and listed only once, so repeated names such as the 70 entries on
        // "p.htm" produce one page.
        if (!fs::exists(work / entry.strPage)) {
            WriteFile((work / entry.strPage).string(), strPage);
            strHhp += entry.strPage + u8"\r\n";
        }
    }
    // Closes the lists still open after the last entry.
    while (nLevel > 0) {
        strToc += u8"</ul>\n";
        --nLevel;
    }
    strToc += u8"</body></html>\n";
    strIndex += u8"</ul></body></html>\n";
    for (const auto& extra : m_vecExtra) {
        WriteFile((work / extra.first).string(), extra.second);
        strHhp += extra.first + u8"\r\n";
    }
    WriteFile((work / "toc.hhc").string(), strToc);
    WriteFile((work / "index.hhk").string(), strIndex);
    WriteFile((work / "book.hhp").string(), strHhp);

    // Runs inside the project folder so the relative names in book.hhp resolve; TF_CHMCMD_PATH is
    // a string macro spliced between the literals, and all output is discarded.
    std::string strCommand = "cd '" + work.string() +
                             "' && '" TF_CHMCMD_PATH
                             "' --no-html-scan --verbosity 0 book.hhp >/dev/null 2>&1";
    // A nonzero exit or a missing output file gives "", and the project folder stays.
    if (std::system(strCommand.c_str()) != 0 || !fs::exists(work / strFileName))
        return "";
    fs::path out = fs::path(strFolder) / strFileName;
    // On POSIX, rename replaces a book of the same name left by an earlier build.
    fs::rename(work / strFileName, out);
    fs::remove_all(work);
    return out.string();
}
