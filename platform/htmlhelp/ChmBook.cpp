/*
 * Unpacks a compiled HTML help book into a fresh temporary folder through libmspack, whose file
 * access goes through the stdio table below, which caps the total bytes written and repairs a
 * duplicated header GUID in the buffer as it is read. Open clears any earlier book, extracts and
 * parses the system file first, then every entry whose name passes SafeRelativeName, within the
 * file and byte limits. It then resolves the contents, index and first page against the unpacked
 * names, picks a code page from the language, converts the title and prefixes charset
 * declarations. Clear removes the folder and is called by the destructor, so the unpacked files
 * live exactly as long as the object or until the next Open.
 */
#include "platform/htmlhelp/ChmBook.h"

#include <mspack.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// libmspack reads and writes through a table of functions; ours adds two
// things to plain stdio: a bound on the bytes written, and a repair of the
// header of books made by some compilers, which write the first header GUID
// twice where readers expect two different GUIDs (the second differs from
// the first in its first byte only).
struct ChmSystem;

// The handle libmspack gets back from SysOpen: the stdio file, whether reads of it get the header
// repair, and the owning system so that writes can be counted.
struct ChmStream {
    FILE* fp;
    bool bFixHeader;
    ChmSystem* pSys;
};

// nWritten sums the bytes written to every file opened during one Open, the system file included,
// and is compared with nLimit; strInput is the book's path, the only file whose reads are
// repaired.
struct ChmSystem {
    mspack_system base; // first member: libmspack hands back this pointer
    std::string strInput;
    std::uint64_t nWritten;
    std::uint64_t nLimit;
};

// Offsets in the ITSF header; the repair needs one read that covers all kHeaderSize bytes.
const int kHeaderSize = 0x38;
const int kGuid1 = 0x18;
const int kGuid2 = 0x28;

// Only plain reads and writes are mapped to fopen modes. The repair flag is set only when the name
// equals the book path exactly, so the extracted output files are never touched.
mspack_file* SysOpen(mspack_system* self, const char* pszName, int nMode) {
    ChmSystem* pSys = reinterpret_cast<ChmSystem*>(self);
    const char* pszMode = nullptr;
    switch (nMode) {
    case MSPACK_SYS_OPEN_READ:
        pszMode = "rb";
        break;
    case MSPACK_SYS_OPEN_WRITE:
        pszMode = "wb";
        break;
    default:
        return nullptr; // the reader never updates or appends
    }
    FILE* fp = std::fopen(pszName, pszMode);
    if (fp == nullptr)
        return nullptr;
    ChmStream* pStream =
        new ChmStream{fp, nMode == MSPACK_SYS_OPEN_READ && pSys->strInput == pszName, pSys};
    return reinterpret_cast<mspack_file*>(pStream);
}

// Frees the handle SysOpen allocated; a null handle is ignored.
void SysClose(mspack_file* pFile) {
    ChmStream* pStream = reinterpret_cast<ChmStream*>(pFile);
    if (pStream == nullptr)
        return;
    std::fclose(pStream->fp);
    delete pStream;
}

int SysRead(mspack_file* pFile, void* pBuffer, int nBytes) {
    ChmStream* pStream = reinterpret_cast<ChmStream*>(pFile);
    if (pStream == nullptr || nBytes < 0)
        return -1;
    // The position is taken before reading so that the repair applies only to a read that starts
    // at offset 0.
    off_t nPos = ftello(pStream->fp);
    size_t nRead = std::fread(pBuffer, 1, static_cast<size_t>(nBytes), pStream->fp);
    // A read of zero bytes at end of file returns 0; only a stream error gives -1.
    if (nRead == 0 && std::ferror(pStream->fp))
        return -1;
    // The file is not changed, only the buffer: a read of at least 0x38 bytes at offset 0 that
    // starts with "ITSF", has 0x10 at offset 0x28 and equal 16-byte GUIDs at 0x18 and 0x28 gets
    // 0x11 there.
    if (pStream->bFixHeader && nPos == 0 && nRead >= static_cast<size_t>(kHeaderSize)) {
        unsigned char* p = static_cast<unsigned char*>(pBuffer);
        if (std::memcmp(p, "ITSF", 4) == 0 && p[kGuid2] == 0x10 &&
            std::memcmp(p + kGuid1, p + kGuid2, 16) == 0)
            p[kGuid2] = 0x11;
    }
    return static_cast<int>(nRead);
}

int SysWrite(mspack_file* pFile, void* pBuffer, int nBytes) {
    ChmStream* pStream = reinterpret_cast<ChmStream*>(pFile);
    if (pStream == nullptr || nBytes < 0)
        return -1;
    ChmSystem* pSys = pStream->pSys;
    // The limit is checked before counting and before writing, so a write that would cross nLimit
    // writes nothing and returns -1; nWritten counts the bytes that were attempted.
    if (pSys->nWritten + static_cast<std::uint64_t>(nBytes) > pSys->nLimit)
        return -1;
    pSys->nWritten += static_cast<std::uint64_t>(nBytes);
    size_t nDone = std::fwrite(pBuffer, 1, static_cast<size_t>(nBytes), pStream->fp);
    return nDone == static_cast<size_t>(nBytes) ? nBytes : -1;
}

int SysSeek(mspack_file* pFile, off_t nOffset, int nMode) {
    ChmStream* pStream = reinterpret_cast<ChmStream*>(pFile);
    if (pStream == nullptr)
        return -1;
    // Any mode other than current or end is treated as from the start.
    int nWhence = SEEK_SET;
    if (nMode == MSPACK_SYS_SEEK_CUR)
        nWhence = SEEK_CUR;
    else if (nMode == MSPACK_SYS_SEEK_END)
        nWhence = SEEK_END;
    return fseeko(pStream->fp, nOffset, nWhence) == 0 ? 0 : -1;
}

off_t SysTell(mspack_file* pFile) {
    ChmStream* pStream = reinterpret_cast<ChmStream*>(pFile);
    return pStream == nullptr ? -1 : ftello(pStream->fp);
}

void SysMessage(mspack_file*, const char*, ...) {} // the reader's warnings are not shown

void* SysAlloc(mspack_system*, size_t nBytes) {
    return std::malloc(nBytes);
}
void SysFree(void* p) {
    std::free(p);
}
// libmspack passes the source first, the reverse of memmove; memmove also allows overlapping
// ranges.
void SysCopy(void* pSrc, void* pDest, size_t nBytes) {
    std::memmove(pDest, pSrc, nBytes);
}

// Folds only A to Z; bytes of 0x80 and above, as in UTF-8 names, are left as they are.
std::string Lower(std::string s) {
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

// For example "Page.HTM" ends with ".htm"; a string shorter than the ending gives false.
bool EndsWithNoCase(const std::string& s, const char* pszEnd) {
    size_t n = std::strlen(pszEnd);
    return s.size() >= n && Lower(s.substr(s.size() - n)) == Lower(pszEnd);
}

// A file of the book that may be unpacked: "/dir/name.htm" becomes
// "dir/name.htm". Internal files ("/#...", "/$..."), folders, and names with
// empty, "." or ".." parts are refused.
bool SafeRelativeName(const char* pszName, std::string& strRel) {
    if (pszName == nullptr || pszName[0] != '/')
        return false;
    std::string s(pszName + 1);
    // An empty name or a trailing '/' (a folder entry) is refused, as is a name over 1024 bytes or
    // an internal name.
    if (s.empty() || s.size() > 1024 || s.back() == '/' || s[0] == '#' || s[0] == '$')
        return false;
    size_t nStart = 0;
    // The loop runs once more after the last '/' (hence <=), so every part is checked: "a//b"
    // fails on its empty part and "a/../b" on "..".
    while (nStart <= s.size()) {
        size_t nEnd = s.find('/', nStart);
        if (nEnd == std::string::npos)
            nEnd = s.size();
        std::string strPart = s.substr(nStart, nEnd - nStart);
        if (strPart.empty() || strPart == "." || strPart == ".." || strPart.size() > 255)
            return false;
        nStart = nEnd + 1;
    }
    // Control characters anywhere in the name refuse it.
    for (unsigned char ch : s)
        if (ch < 0x20)
            return false;
    strRel = s;
    return true;
}

bool ReadWholeFile(const std::string& strPath, std::string& strData, std::uint64_t nMax) {
    std::error_code ec;
    std::uint64_t nSize = fs::file_size(strPath, ec);
    // The size is checked before reading, so a file over nMax is never loaded; a size that cannot
    // be read also gives false.
    if (ec || nSize > nMax)
        return false;
    std::ifstream in(strPath, std::ios::binary);
    if (!in)
        return false;
    strData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Little-endian, as the system file stores its numbers.
std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

} // namespace

ChmBook::~ChmBook() {
    Clear();
}

void ChmBook::Clear() {
    // Removing the folder deletes everything unpacked; with the source path cleared, IsSameFile
    // then gives false.
    if (!m_strFolder.empty()) {
        std::error_code ec;
        fs::remove_all(m_strFolder, ec);
    }
    m_strSourcePath.clear();
    m_strFolder.clear();
    m_strTitle.clear();
    m_strContentsFile.clear();
    m_strIndexFile.clear();
    m_strDefaultTopic.clear();
    m_strCharset.clear();
    m_nLanguage = 0;
    m_vecFiles.clear();
    m_nSourceSize = 0;
    m_nSourceTime = 0;
}

bool ChmBook::MakeFolder() {
    // An unset or empty TMPDIR falls back to /tmp.
    const char* pszTmp = std::getenv("TMPDIR");
    std::string strTemplate = (pszTmp != nullptr && pszTmp[0] != '\0') ? pszTmp : "/tmp";
    strTemplate += "/chm-book-XXXXXX";
    std::vector<char> buf(strTemplate.begin(), strTemplate.end());
    buf.push_back('\0');
    // mkdtemp replaces the X's with a unique name and creates the folder with owner-only
    // permissions.
    if (mkdtemp(buf.data()) == nullptr)
        return false;
    m_strFolder = buf.data();
    return true;
}

bool ChmBook::IsSameFile(const std::string& strPath) const {
    // The path is compared as a string, not resolved, so another spelling of the same file does
    // not match.
    if (m_strFolder.empty() || strPath != m_strSourcePath)
        return false;
    struct stat st;
    if (stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // The time is in nanoseconds, computed exactly as Open records it.
    return static_cast<std::uint64_t>(st.st_size) == m_nSourceSize &&
           static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec ==
               m_nSourceTime;
}

bool ChmBook::Open(const std::string& strPath) {
    // Cleared first, so a failed Open leaves neither the earlier book nor anything new.
    Clear();
    struct stat st;
    if (strPath.empty() || stat(strPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;

    // The table lives on this stack frame; every path below destroys the decompressor before
    // returning, so the table outlives it.
    ChmSystem sys{};
    sys.base.open = SysOpen;
    sys.base.close = SysClose;
    sys.base.read = SysRead;
    sys.base.write = SysWrite;
    sys.base.seek = SysSeek;
    sys.base.tell = SysTell;
    sys.base.message = SysMessage;
    sys.base.alloc = SysAlloc;
    sys.base.free = SysFree;
    sys.base.copy = SysCopy;
    sys.base.null_ptr = nullptr;
    sys.strInput = strPath;
    sys.nWritten = 0;
    sys.nLimit = kMaxTotalBytes;

    mschm_decompressor* pChm = mspack_create_chm_decompressor(&sys.base);
    if (pChm == nullptr)
        return false;
    mschmd_header* pHeader = pChm->open(pChm, strPath.c_str());
    // The folder is made only once the header parses, so a file that is no CHM leaves nothing on
    // disk.
    if (pHeader == nullptr || !MakeFolder()) {
        if (pHeader != nullptr)
            pChm->close(pChm, pHeader);
        mspack_destroy_chm_decompressor(pChm);
        return false;
    }

    // The system file first: it names the contents, the index, the first
    // page, the title and the language.
    for (mschmd_file* pFile = pHeader->files; pFile != nullptr; pFile = pFile->next) {
        // The system file is bounded to 1 MiB, the same bound ReadSystemFile reads with; it is
        // written into the folder under its internal name, parsed and deleted, and its bytes still
        // count toward nLimit.
        if (pFile->filename != nullptr && std::strcmp(pFile->filename, "/#SYSTEM") == 0 &&
            pFile->length >= 0 && pFile->length <= 1024 * 1024) {
            std::string strOut = m_strFolder + "/#SYSTEM";
            if (pChm->extract(pChm, pFile, strOut.c_str()) == MSPACK_ERR_OK)
                ReadSystemFile(strOut);
            std::error_code ec;
            fs::remove(strOut, ec);
            break;
        }
    }

    // nPlanned sums the declared lengths of the entries that get past the name and count checks,
    // even those later skipped, and stops the loop once it passes the limit: with 300 MiB and 250
    // MiB entries the second makes 550 > 512 MiB, so only the first is unpacked.
    std::uint64_t nPlanned = 0;
    for (mschmd_file* pFile = pHeader->files; pFile != nullptr; pFile = pFile->next) {
        std::string strRel;
        if (!SafeRelativeName(pFile->filename, strRel) || pFile->length < 0)
            continue;
        // The count limit counts only files actually unpacked.
        if (m_vecFiles.size() >= static_cast<size_t>(kMaxFiles))
            break;
        nPlanned += static_cast<std::uint64_t>(pFile->length);
        if (nPlanned > kMaxTotalBytes)
            break;
        fs::path out = fs::path(m_strFolder) / strRel;
        std::error_code ec;
        // Parent folders are created as needed; a failure skips this entry.
        fs::create_directories(out.parent_path(), ec);
        if (ec)
            continue;
        if (fs::exists(out, ec))
            continue; // the same name twice: the first one stays
        if (pChm->extract(pChm, pFile, out.c_str()) != MSPACK_ERR_OK) {
            // An entry that fails, for instance when SysWrite refuses to pass the byte limit,
            // leaves no partial file and is not listed.
            fs::remove(out, ec); // damaged: leave no half-written file
            continue;
        }
        m_vecFiles.push_back(strRel);
    }

    // Taken before close, since pHeader is not used after it.
    std::uint32_t nHeaderLanguage = pHeader->language;
    pChm->close(pChm, pHeader);
    mspack_destroy_chm_decompressor(pChm);

    // The table of contents is what the viewer shows first: without it the
    // book is of no use.
    m_strContentsFile = FindUnpacked(m_strContentsFile);
    if (m_strContentsFile.empty())
        m_strContentsFile = FindFirstWithExtension(".hhc");
    if (m_strContentsFile.empty()) {
        // Clear deletes the folder, so this failure leaves nothing on disk.
        Clear();
        return false;
    }
    m_strIndexFile = FindUnpacked(m_strIndexFile);
    if (m_strIndexFile.empty())
        m_strIndexFile = FindFirstWithExtension(".hhk");
    m_strDefaultTopic = FindUnpacked(m_strDefaultTopic);
    // .htm is tried before .html: with "b.htm" and "a.html" the first page is "b.htm".
    if (m_strDefaultTopic.empty()) {
        m_strDefaultTopic = FindFirstWithExtension(".htm");
        if (m_strDefaultTopic.empty())
            m_strDefaultTopic = FindFirstWithExtension(".html");
    }

    // The system file's language wins; the header's is used only when the system file gave none or
    // 0.
    if (m_nLanguage == 0)
        m_nLanguage = nHeaderLanguage;
    m_strCharset = CharsetOfLanguage(m_nLanguage);
    // The charset must be settled first; a title that is already valid UTF-8 is kept as it is.
    m_strTitle = TextToUtf8(m_strTitle, m_strCharset);
    if (m_strTitle.empty())
        m_strTitle = fs::path(strPath).stem().string();

    // Declarations are added only once the charset is known and only to the unpacked pages,
    // contents and index.
    for (const std::string& strRel : m_vecFiles) {
        if (EndsWithNoCase(strRel, ".htm") || EndsWithNoCase(strRel, ".html") ||
            EndsWithNoCase(strRel, ".hhc") || EndsWithNoCase(strRel, ".hhk"))
            AddCharsetDeclaration(m_strFolder + "/" + strRel);
    }

    // The source identity is recorded last, so only a successful Open makes IsSameFile true.
    m_strSourcePath = strPath;
    m_nSourceSize = static_cast<std::uint64_t>(st.st_size);
    m_nSourceTime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// The system file: a version number, then records of a 16-bit code, a
// 16-bit length and that many bytes. Code 0 names the contents file, 1 the
// index, 2 the first page, 3 is the title, 4 starts with the language id.
// The names and the title are kept raw here and settled by Open.
void ChmBook::ReadSystemFile(const std::string& strFile) {
    std::string strData;
    // Files shorter than the version number give nothing.
    if (!ReadWholeFile(strFile, strData, 1024 * 1024) || strData.size() < 4)
        return;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(strData.data());
    size_t nSize = strData.size();
    size_t nPos = 4;
    // Each record needs its 4-byte code and length; the length is checked against the bytes left,
    // so no record reads past the end.
    while (nPos + 4 <= nSize) {
        std::uint16_t nCode = Le16(p + nPos);
        std::uint16_t nLength = Le16(p + nPos + 2);
        nPos += 4;
        if (nLength > nSize - nPos)
            break; // cut short: keep what was read so far
        const char* pch = reinterpret_cast<const char*>(p + nPos);
        // Text stops at the first NUL inside the record: a record of length 10 holding "index.hhk"
        // and a NUL gives "index.hhk".
        std::string strText(pch, strnlen(pch, nLength));
        switch (nCode) {
        case 0:
            m_strContentsFile = strText;
            break;
        case 1:
            m_strIndexFile = strText;
            break;
        case 2:
            m_strDefaultTopic = strText;
            break;
        case 3:
            m_strTitle = strText;
            break;
        case 4:
            // A language record shorter than 4 bytes leaves the earlier value.
            if (nLength >= 4)
                m_nLanguage = Le32(p + nPos);
            break;
        default:
            break;
        }
        // A later record with the same code replaces an earlier one.
        nPos += nLength;
    }
}

// The unpacked file that strName (as the book writes it: maybe with a
// leading '/', maybe in another letter case) stands for, or "".
std::string ChmBook::FindUnpacked(const std::string& strName) const {
    std::string s = strName;
    // For example "/Contents.HHC" matches "contents.hhc" when no "Contents.HHC" was unpacked; an
    // exact match is always preferred.
    while (!s.empty() && s[0] == '/')
        s.erase(0, 1);
    if (s.empty())
        return "";
    for (const std::string& strRel : m_vecFiles)
        if (strRel == s)
            return strRel;
    std::string strLower = Lower(s);
    for (const std::string& strRel : m_vecFiles)
        if (Lower(strRel) == strLower)
            return strRel;
    return "";
}

std::string ChmBook::FindFirstWithExtension(const char* pszExt) const {
    std::vector<std::string> vecFound;
    for (const std::string& strRel : m_vecFiles)
        if (EndsWithNoCase(strRel, pszExt))
            vecFound.push_back(strRel);
    if (vecFound.empty())
        return "";
    // The smallest name in byte order, so the choice does not depend on the order of entries in
    // the book; capitals sort first: "Z.hhc" before "a.hhc".
    return *std::min_element(vecFound.begin(), vecFound.end());
}

void ChmBook::AddCharsetDeclaration(const std::string& strFile) const {
    std::string strData;
    // Files over 64 MiB, or that cannot be read, are left unchanged.
    if (!ReadWholeFile(strFile, strData, 64 * 1024 * 1024))
        return;
    std::string strLower = Lower(strData);
    size_t nBody = strLower.find("<body");
    // Only the text before "<body", or the whole file when there is none, is searched; any
    // "charset" there counts, even inside a comment.
    if (strLower.substr(0, nBody).find("charset") != std::string::npos)
        return; // declared by the author
    // Pure ASCII reads the same in every charset offered here, so it needs no declaration.
    bool bAscii = std::all_of(strData.begin(), strData.end(),
                              [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    if (bAscii)
        return;
    // The byte order mark is dropped because the declaration goes in front and the mark would no
    // longer start the file.
    if (strData.compare(0, 3, "\xEF\xBB\xBF") == 0)
        strData.erase(0, 3);
    std::string strCharset = IsValidUtf8(strData) ? "UTF-8" : m_strCharset;
    std::string strMeta =
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=" + strCharset + "\">\n";
    // Rewrites the file in place with the declaration before everything, a doctype included; a
    // failed open leaves nothing written.
    std::ofstream out(strFile, std::ios::binary | std::ios::trunc);
    out << strMeta << strData;
}

std::string ChmBook::CharsetOfLanguage(std::uint32_t nLcid) {
    // Only the low 10 bits select the code page; a few cases also look at the full id, so 0x0C1A
    // gives CP1251 and other ids with 0x1A give CP1250.
    std::uint32_t nPrimary = nLcid & 0x3FF;
    switch (nPrimary) {
    case 0x00:
        return "CP932"; // no language given: the language of the program's own book
    case 0x11:
        return "CP932";
    case 0x04:
        return (nLcid == 0x0404 || nLcid == 0x0C04 || nLcid == 0x1404) ? "CP950" : "CP936";
    case 0x12:
        return "CP949";
    case 0x1E:
        return "CP874";
    case 0x2A:
        return "CP1258";
    case 0x19: // Russian
    case 0x22: // Ukrainian
    case 0x23: // Belarusian
    case 0x02: // Bulgarian
    case 0x2F: // Macedonian
        return "CP1251";
    case 0x05: // Czech
    case 0x15: // Polish
    case 0x0E: // Hungarian
    case 0x1B: // Slovak
    case 0x24: // Slovenian
    case 0x18: // Romanian
    case 0x1C: // Albanian
        return "CP1250";
    case 0x1A: // Croatian / Serbian
        return nLcid == 0x0C1A ? "CP1251" : "CP1250";
    case 0x08:
        return "CP1253";
    case 0x1F:
        return "CP1254";
    case 0x0D:
        return "CP1255";
    case 0x01: // Arabic
    case 0x29: // Farsi
    case 0x20: // Urdu
        return "CP1256";
    case 0x25: // Estonian
    case 0x26: // Latvian
    case 0x27: // Lithuanian
        return "CP1257";
    default:
        return "CP1252";
    }
}

// Strict decoding: leads C0, C1 and above F4 are refused, as are overlong forms, surrogates and
// values above 0x10FFFF; "\xE0\x80\x80" decodes to 0, below 0x800, and fails.
bool ChmBook::IsValidUtf8(const std::string& s) {
    size_t i = 0;
    size_t n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t nMore = 0;
        std::uint32_t nCode = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            nMore = 1;
            nCode = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            nMore = 2;
            nCode = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            nMore = 3;
            nCode = c & 0x07;
        } else {
            return false;
        }
        // Counts the bytes after the lead, so a sequence cut short at the end fails without
        // reading past it.
        if (n - i - 1 < nMore)
            return false;
        for (size_t k = 1; k <= nMore; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            nCode = (nCode << 6) | (cc & 0x3F);
        }
        if ((nMore == 2 && (nCode < 0x800 || (nCode >= 0xD800 && nCode <= 0xDFFF))) ||
            (nMore == 3 && (nCode < 0x10000 || nCode > 0x10FFFF)))
            return false;
        i += nMore + 1;
    }
    return true;
}

std::string ChmBook::TextToUtf8(const std::string& strBytes, const std::string& strCharset) {
    if (IsValidUtf8(strBytes))
        return strBytes;
    std::string strOut;
    iconv_t cd = iconv_open("UTF-8", strCharset.c_str());
    // An unknown charset keeps ASCII and turns each other byte into '?'.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        for (char ch : strBytes)
            strOut += static_cast<unsigned char>(ch) < 0x80 ? ch : '?';
        return strOut;
    }
    // A copy, since iconv takes a non-const input pointer.
    std::vector<char> in(strBytes.begin(), strBytes.end());
    char* pIn = in.data();
    size_t nIn = in.size();
    char buf[256];
    // Output goes through a 256-byte buffer, appended after each call whatever happened.
    while (nIn > 0) {
        char* pOut = buf;
        size_t nOut = sizeof(buf);
        size_t r = iconv(cd, &pIn, &nIn, &pOut, &nOut);
        strOut.append(buf, static_cast<size_t>(pOut - buf));
        if (r == static_cast<size_t>(-1)) {
            // E2BIG only means the buffer is full: loop with an emptied one.
            if (errno == E2BIG)
                continue;
            // Any other error skips one byte as '?' and goes on, so an input cut short at the end
            // gives one '?' per remaining byte.
            strOut += '?'; // a byte the code page does not know, or cut short
            ++pIn;
            --nIn;
        }
    }
    iconv_close(cd);
    return strOut;
}
