#include "ChmFuzzTargets.h"

#include "FuzzInput.h"

#include "platform/htmlhelp/ChmBook.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

int FuzzChmBook(const std::uint8_t* pData, std::size_t nSize) {
    const std::string& strPath = FuzzInputPath(".chm");
    if (!WriteFuzzInput(strPath, pData, nSize))
        return 0;
    std::string strFolder;
    {
        ChmBook book;
        if (!book.Open(strPath))
            return 0;
        strFolder = book.GetFolder();
        // The texts the viewer reads first, in the book's character set.
        ChmBook::TextToUtf8(book.GetTitle(), book.GetCharset());
        book.IsSameFile(strPath);
    }
    std::error_code ec;
    if (strFolder.empty() || std::filesystem::exists(strFolder, ec))
        std::abort(); // the unpacked files outlived the book
    return 0;
}
