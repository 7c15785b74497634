// A compiled HTML help file (.chm) unpacked into a private temporary
// folder, ready for a viewer that reads plain files: the pages, images,
// the table of contents (.hhc) and the index (.hhk).
//
// The folder is made with owner-only rights and removed with the object.
// File names inside the book that would leave the folder ("..", absolute
// parts) are skipped, and the total size unpacked is bounded, so a hostile
// or damaged file can neither write elsewhere nor fill the disk. Pages,
// contents and index files that do not declare their character set get a
// declaration in front (UTF-8 when their bytes are valid UTF-8, otherwise
// the code page of the book's language), so that the viewer shows them
// right.
//
// No wx here: the viewer lives in HtmlHelpViewer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ChmBook {
public:
    ChmBook() = default;
    ~ChmBook();
    ChmBook(const ChmBook&) = delete;
    ChmBook& operator=(const ChmBook&) = delete;

    // Unpacks the book at strPath (UTF-8). Returns false, with nothing left
    // on disk, when the file is missing, is no CHM file, or is too damaged
    // to give its table of contents.
    bool Open(const std::string& strPath);

    // True when strPath names the file that was opened and it has not
    // changed since (same size and modification time).
    bool IsSameFile(const std::string& strPath) const;

    const std::string& GetSourcePath() const { return m_strSourcePath; }
    // The folder that holds the unpacked files (no trailing slash).
    const std::string& GetFolder() const { return m_strFolder; }
    // Title of the book in UTF-8; the file name when the book has none.
    const std::string& GetTitle() const { return m_strTitle; }
    // Paths relative to the folder, '/'-separated; the index may be empty.
    const std::string& GetContentsFile() const { return m_strContentsFile; }
    const std::string& GetIndexFile() const { return m_strIndexFile; }
    const std::string& GetDefaultTopic() const { return m_strDefaultTopic; }
    // Character set of texts that declare none (from the book's language).
    const std::string& GetCharset() const { return m_strCharset; }
    std::uint32_t GetLanguage() const { return m_nLanguage; }
    int GetFileCount() const { return static_cast<int>(m_vecFiles.size()); }

    // Bounds on what one book may unpack.
    static const std::uint64_t kMaxTotalBytes = 512ull * 1024 * 1024;
    static const int kMaxFiles = 100000;

    // Code page name (for iconv and HTML) of a Windows language id.
    static std::string CharsetOfLanguage(std::uint32_t nLcid);
    // Bytes in charset -> UTF-8; bytes that are already valid UTF-8 are kept.
    static std::string TextToUtf8(const std::string& strBytes, const std::string& strCharset);
    static bool IsValidUtf8(const std::string& s);

private:
    void Clear();
    bool MakeFolder();
    void ReadSystemFile(const std::string& strFile);
    void AddCharsetDeclaration(const std::string& strFile) const;
    std::string FindUnpacked(const std::string& strName) const;
    std::string FindFirstWithExtension(const char* pszExt) const;

    std::string m_strSourcePath;
    std::string m_strFolder;
    std::string m_strTitle;
    std::string m_strContentsFile;
    std::string m_strIndexFile;
    std::string m_strDefaultTopic;
    std::string m_strCharset;
    std::uint32_t m_nLanguage = 0;
    std::vector<std::string> m_vecFiles; // unpacked, relative to the folder
    std::uint64_t m_nSourceSize = 0;
    std::int64_t m_nSourceTime = 0;
};
