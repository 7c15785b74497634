/*
 * Reads the pages of a Jet database file through a read-only descriptor held under an advisory
 * lock, and decrypts them as needed. Open checks the signature, picks the Jet 3 or Jet 4 layout
 * and unmasks the header with RC4. It then sets up either a per-page RC4 key or a
 * COfficePageCipher, checks any stored password, and confirms that page 2 reads. ReadPage is the
 * one path through which page bytes are read and decrypted, and the page stream, FindRow,
 * ReadUsageMap and CheckTable all build on it. CheckTable joins a table's chain of definition
 * pages, checks its column entries and names, reads its indexes and collects its data pages from
 * the usage map.
 */
#include "platform/dao/JetFile.h"

#include "platform/dao/JetEncryption.h"
#include "platform/dao/OfficeCrypt.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Two layouts: Open picks the Jet 3 table only for format code 0, and the other table for codes 1
// to 6.
const CJetFile::Format g_fmtJet4 = {4096, 12, 16, 43, 45, 51, 55, 59, 63,
                                    12,   25, 5,  7,  15, 21, 23, 2};
const CJetFile::Format g_fmtJet3 = {2048, 8,  12, 23, 25, 31, 35, 39, 43,
                                    8,    18, 1,  3,  13, 14, 16, 1};

// The format codes at 0x14: 0 Jet 3 (Access 97), 1 Jet 4 (Access 2000 to
// 2003), 2 to 6 the formats of Access 2007, 2010, 2013, 2016 and 2019.
const unsigned kLastFormatVersion = 6;

// Tables of more than this many definition pages are taken as damaged.
const unsigned kMaxTdefPages = 64;

unsigned Get16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

std::uint32_t Get32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Loops because pread may return fewer bytes than asked for. EINTR retries; an error, or end of
// file (0) before nLength bytes, fails.
bool ReadAll(int fd, unsigned char* pBuf, size_t nLength, off_t nOffset) {
    size_t nDone = 0;
    while (nDone < nLength) {
        const ssize_t n =
            pread(fd, pBuf + nDone, nLength - nDone, nOffset + static_cast<off_t>(nDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        nDone += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

CJetFile::~CJetFile() {
    Close();
}

// The lock is released before the descriptor closes. Resetting these members lets Open run again
// on the same object, and m_pCipher is dropped with them.
void CJetFile::Close() {
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        close(m_fd);
    }
    m_fd = -1;
    m_nPages = 0;
    m_nDbKey = 0;
    m_pCipher.reset();
}

// Standard RC4: the key schedule runs over the key bytes, then the keystream is XORed into pData
// in place, so one call both encrypts and decrypts. Each call starts a fresh state, so each page
// is handled on its own. nKeyLength must be non-zero because the key is indexed modulo it.
void CJetFile::Rc4(const unsigned char* pKey, unsigned nKeyLength, unsigned char* pData,
                   unsigned nLength) {
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (unsigned i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + pKey[i % nKeyLength]) & 0xFF;
        const unsigned char t = s[i];
        s[i] = s[j];
        s[j] = t;
    }
    for (unsigned k = 0, i = 0, j = 0; k < nLength; ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        const unsigned char t = s[i];
        s[i] = s[j];
        s[j] = t;
        pData[k] ^= s[(s[i] + s[j]) & 0xFF];
    }
}

// pHeader must already have its masked region unmasked. Jet 3 keeps up to 20 single-byte
// characters at 0x42, each widened as is. Later versions keep 20 UCS-2 units there. Both forms
// stop at the first zero.
std::u16string CJetFile::StoredPassword(const unsigned char* pHeader, int nVersion) {
    // Room for the longest first, so that growing leaves no copy behind;
    // the caller wipes it.
    std::u16string strPassword;
    strPassword.reserve(20);
    if (nVersion == 0) {
        for (int i = 0; i < 20 && pHeader[0x42 + i] != 0; ++i)
            strPassword += static_cast<char16_t>(pHeader[0x42 + i]);
        return strPassword;
    }
    // Jet 4: 40 bytes of UCS-2LE, further masked with the integer part of
    // the creation date.
    double dDate;
    std::memcpy(&dDate, pHeader + 0x72, 8);
    std::int32_t nDate = 0;
    // A date outside int range leaves the mask at zero instead of converting out of range.
    // Example: a date of 40000.5 gives 40000 = 0x9C40, so the mask is 40 9C 00 00. Unit 0's low
    // byte is XORed with 0x40 and its high byte with 0x9C, while unit 1 is left unchanged.
    if (dDate >= static_cast<double>(INT_MIN) && dDate <= static_cast<double>(INT_MAX))
        nDate = static_cast<std::int32_t>(dDate);
    unsigned char mask[4];
    for (int i = 0; i < 4; ++i)
        mask[i] = static_cast<unsigned char>(static_cast<std::uint32_t>(nDate) >> (8 * i));
    for (int i = 0; i < 20; ++i) {
        const unsigned lo = pHeader[0x42 + 2 * i] ^ mask[(2 * i) % 4];
        const unsigned hi = pHeader[0x43 + 2 * i] ^ mask[(2 * i + 1) % 4];
        const char16_t c = static_cast<char16_t>(lo | (hi << 8));
        if (c == 0)
            break;
        strPassword += c;
    }
    return strPassword;
}

// Each failure closes the file before it returns, so a failed Open leaves the object closed.
// MISSING means the path or a directory on it does not exist. IN_USE means a conflicting lock is
// held. NOT_JET covers a wrong signature or a format code above 6. DAMAGED covers a size that is
// not a whole number of pages, at least three, and an unreadable page 2.
CJetFile::Status CJetFile::Open(const std::string& strPath, bool bExclusive,
                                const std::u16string& strPassword,
                                const std::string& strPasswordBytes) {
    Close();
    const int fd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? MISSING : UNREADABLE;
    m_fd = fd;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        Close();
        return UNREADABLE;
    }
    // Non-blocking: shared openers can coexist, but an exclusive lock on either side conflicts,
    // and that conflict shows up as EWOULDBLOCK.
    if (flock(fd, (bExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int nError = errno;
        Close();
        return nError == EWOULDBLOCK ? IN_USE : UNREADABLE;
    }

    unsigned char header[4096] = {};
    // A file shorter than 4096 bytes fills only what it holds, and the rest stays zero. Fewer than
    // 0x100 bytes fails as NOT_JET.
    const size_t nHave = st.st_size < 4096 ? static_cast<size_t>(st.st_size) : 4096;
    if (!ReadAll(fd, header, nHave, 0)) {
        Close();
        return UNREADABLE;
    }
    static const unsigned char kMagic[4] = {0x00, 0x01, 0x00, 0x00};
    if (nHave < 0x100 || std::memcmp(header, kMagic, 4) != 0 ||
        (std::memcmp(header + 4, "Standard Jet DB", 15) != 0 &&
         std::memcmp(header + 4, "Standard ACE DB", 15) != 0)) {
        Close();
        return NOT_JET;
    }
    // The format code is the low byte of the version field; the byte after
    // it is a sub-version that Access raises for some features of a format
    // (03 01 for an Access 2010 file using one of its sort orders).
    const unsigned nVersion = header[0x14];
    if (nVersion > kLastFormatVersion) {
        Close();
        return NOT_JET;
    }
    m_nVersion = static_cast<int>(nVersion);
    m_pFormat = m_nVersion == 0 ? &g_fmtJet3 : &g_fmtJet4;
    const unsigned nPageSize = m_pFormat->pageSize;
    // A Jet 4 file of 12288 bytes holds 3 pages and passes. A file of 12000 bytes fails because
    // that is not a multiple of 4096.
    if (static_cast<unsigned long long>(st.st_size) < 3ULL * nPageSize ||
        st.st_size % nPageSize != 0) {
        Close();
        return DAMAGED;
    }
    m_nPages = static_cast<std::uint32_t>(st.st_size / nPageSize);

    static const unsigned char kHeaderKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
    // Unmasks the header in place from 0x18: 126 bytes for Jet 3 and 128 otherwise. The code page,
    // sort order, key and password are all read only after this.
    Rc4(kHeaderKey, 4, header + 0x18, m_nVersion == 0 ? 126 : 128);
    m_nCodePage = static_cast<int>(Get16(header + 0x3C));
    m_nSortOrder = static_cast<int>(Get16(header + (m_nVersion == 0 ? 0x3A : 0x6E)));
    // For kOffice, m_nDbKey stays 0 and the password builds m_pCipher, which ReadPage then
    // prefers.
    switch (DetectJetEncryption(header, nHave, m_nVersion)) {
    case JetEncryption::kNone:
        m_nDbKey = 0;
        break;
    case JetEncryption::kJetRc4:
        m_nDbKey = Get32(header + 0x3E);
        break;
    case JetEncryption::kOffice: {
        m_nDbKey = 0;
        const Status status = OpenOfficeEncryption(header, strPassword);
        if (status != OK) {
            Close();
            return status;
        }
        break;
    }
    }

    // The stored password is checked only for Jet 3 and Jet 4, and an empty stored password
    // accepts any given one. Jet 3 compares the given bytes, each widened to one unit; Jet 4
    // compares the UTF-16 form. Both copies are wiped before a mismatch returns.
    if (m_nVersion <= 1) {
        std::u16string strStored = StoredPassword(header, m_nVersion);
        if (!strStored.empty()) {
            bool bMatch;
            if (m_nVersion == 0) {
                std::u16string strGiven;
                strGiven.reserve(strPasswordBytes.size());
                for (size_t i = 0; i < strPasswordBytes.size(); ++i)
                    strGiven +=
                        static_cast<char16_t>(static_cast<unsigned char>(strPasswordBytes[i]));
                bMatch = strGiven == strStored;
                WipeSecret(&strGiven[0], strGiven.size() * sizeof(char16_t));
            } else {
                bMatch = strPassword == strStored;
            }
            WipeSecret(&strStored[0], strStored.size() * sizeof(char16_t));
            if (!bMatch) {
                Close();
                return BAD_PASSWORD;
            }
        }
    }

    std::vector<unsigned char> page(nPageSize);
    // Page 2 must read, through any decryption, and must start with byte 0x02; otherwise the file
    // counts as DAMAGED.
    if (!ReadPage(2, page.data()) || page[0] != 0x02) {
        Close();
        return DAMAGED;
    }
    return OK;
}

// Maps the parse status and the cipher status onto Status. kNoCipher ends as UNREADABLE. On OK,
// m_pCipher holds the cipher that ReadPage will use.
CJetFile::Status CJetFile::OpenOfficeEncryption(const unsigned char* pHeader,
                                                const std::u16string& strPassword) {
    COfficeEncryption enc;
    switch (ParseOfficeEncryption(pHeader, m_pFormat->pageSize, enc)) {
    case OfficeCryptStatus::kOk:
        break;
    case OfficeCryptStatus::kUnsupported:
        return UNSUPPORTED_ENCRYPTION;
    default:
        return DAMAGED;
    }
    switch (COfficePageCipher::Create(enc, strPassword, m_pCipher)) {
    case OfficeCryptStatus::kOk:
        return OK;
    case OfficeCryptStatus::kBadPassword:
        return BAD_PASSWORD;
    case OfficeCryptStatus::kUnsupported:
        return UNSUPPORTED_ENCRYPTION;
    case OfficeCryptStatus::kDamaged:
        return DAMAGED;
    case OfficeCryptStatus::kNoCipher:
        break;
    }
    return UNREADABLE;
}

// Jet 4 and later return 1200. Jet 3 returns 932 when the sort order is 0x411 or the header gives
// code page 0; otherwise it returns the header's code page.
int CJetFile::TextCodePage() const {
    if (m_nVersion != 0)
        return 1200;
    // Jet 3 keeps texts in the code page of the machine that wrote them;
    // a header that names none is taken as Japanese, as this program is.
    const int kJapaneseSortOrder = 0x411;
    if (m_nSortOrder == kJapaneseSortOrder || m_nCodePage == 0)
        return 932;
    return m_nCodePage;
}

// Page 0 is never decrypted here; its masked region is handled only in Open. Other pages use
// m_pCipher if it is set, and otherwise RC4 keyed by m_nDbKey XOR the page number in 4
// little-endian bytes. Example: key 0x11223344 on page 5 gives 0x11223341, so the bytes are 41 33
// 22 11.
bool CJetFile::ReadPage(std::uint32_t nPage, unsigned char* pBuf) const {
    if (m_fd < 0 || nPage >= m_nPages)
        return false;
    const unsigned nPageSize = m_pFormat->pageSize;
    if (!ReadAll(m_fd, pBuf, nPageSize, static_cast<off_t>(nPage) * nPageSize))
        return false;
    if (nPage != 0 && m_pCipher)
        return m_pCipher->DecryptPage(nPage, pBuf, nPageSize);
    if (nPage != 0 && m_nDbKey != 0) {
        const std::uint32_t nKey = m_nDbKey ^ nPage;
        unsigned char key[4];
        for (int i = 0; i < 4; ++i)
            key[i] = static_cast<unsigned char>(nKey >> (8 * i));
        Rc4(key, 4, pBuf, nPageSize);
    }
    return true;
}

namespace {

// A page stream: its position in the file as CJetFile reads it, and the
// stream's buffer of one page, which holds a decrypted page and is wiped
// when the stream closes.
struct PageStream {
    const CJetFile* pFile;
    off64_t nPos;
    CSecretBytes buffer;
};

// Serves reads that may start in mid-page and span pages, and stops at the end of the last page. A
// read error returns the bytes done so far, or -1 when there are none. A position at or past the
// end returns 0.
ssize_t ReadPageStream(void* pCookie, char* pBuf, size_t nSize) {
    PageStream& s = *static_cast<PageStream*>(pCookie);
    const unsigned nPageSize = s.pFile->Fmt().pageSize;
    const off64_t nEnd = static_cast<off64_t>(s.pFile->PageCount()) * nPageSize;
    unsigned char* pOut = reinterpret_cast<unsigned char*>(pBuf);
    size_t nDone = 0;
    while (nDone < nSize && s.nPos < nEnd) {
        const std::uint32_t nPage = static_cast<std::uint32_t>(s.nPos / nPageSize);
        const size_t nOffset = static_cast<size_t>(s.nPos % nPageSize);
        // Example with 4096-byte pages, position 5000 and a request for 8000 bytes: 3192 bytes
        // come from page 1 at offset 904, then all of page 2 goes straight through, then 712 bytes
        // come from page 3.
        const size_t nTake = std::min({static_cast<size_t>(nPageSize) - nOffset, nSize - nDone,
                                       static_cast<size_t>(nEnd - s.nPos)});
        if (nOffset == 0 && nTake == nPageSize) {
            // A whole page, decrypted straight into the reader's buffer.
            if (!s.pFile->ReadPage(nPage, pOut + nDone))
                return nDone != 0 ? static_cast<ssize_t>(nDone) : -1;
        } else {
            CSecretBytes page(nPageSize);
            if (!s.pFile->ReadPage(nPage, page.data()))
                return nDone != 0 ? static_cast<ssize_t>(nDone) : -1;
            std::memcpy(pOut + nDone, page.data() + nOffset, nTake);
        }
        nDone += nTake;
        s.nPos += static_cast<off64_t>(nTake);
    }
    return static_cast<ssize_t>(nDone);
}

// The base is the current position or the end of the last page. A result below 0, or one past
// INT64_MAX, is refused. A position past the end is allowed, and reads there return 0.
int SeekPageStream(void* pCookie, off64_t* pOffset, int nWhence) {
    PageStream& s = *static_cast<PageStream*>(pCookie);
    const off64_t nEnd =
        static_cast<off64_t>(s.pFile->PageCount()) * static_cast<off64_t>(s.pFile->Fmt().pageSize);
    off64_t nBase = 0;
    if (nWhence == SEEK_CUR)
        nBase = s.nPos;
    else if (nWhence == SEEK_END)
        nBase = nEnd;
    else if (nWhence != SEEK_SET)
        return -1;
    if ((*pOffset < 0 && -*pOffset > nBase) || (*pOffset > 0 && *pOffset > INT64_MAX - nBase))
        return -1;
    s.nPos = nBase + *pOffset;
    *pOffset = s.nPos;
    return 0;
}

// Runs from fclose and deletes the state that OpenPageStream allocated, page buffer included.
int ClosePageStream(void* pCookie) {
    delete static_cast<PageStream*>(pCookie);
    return 0;
}

} // namespace

// Returns a read-only, seekable FILE over the decrypted pages, or null. The caller must fclose it,
// and this CJetFile has to stay open and alive while the stream is in use.
std::FILE* CJetFile::OpenPageStream() const {
    if (m_fd < 0)
        return nullptr;
    PageStream* pState = new PageStream{this, 0, CSecretBytes(m_pFormat->pageSize)};
    const cookie_io_functions_t io = {ReadPageStream, nullptr, SeekPageStream, ClosePageStream};
    std::FILE* fp = fopencookie(pState, "r", io);
    if (fp == nullptr) {
        // When fopencookie fails, ClosePageStream never runs, so the state is freed here.
        delete pState;
        return nullptr;
    }
    // A buffer of one page (a stream without one reads byte by byte), the
    // stream's own so that it is wiped.
    if (std::setvbuf(fp, reinterpret_cast<char*>(pState->buffer.data()), _IOFBF,
                     pState->buffer.size()) != 0) {
        // fclose runs ClosePageStream, which frees the state, so no delete follows.
        std::fclose(fp);
        return nullptr;
    }
    return fp;
}

// 16-bit row offsets follow the row count, and only their low 13 bits are used. A row runs from
// its own offset up to the previous row's offset, and row 0 runs to the end of the page. With the
// count at offset c, row 1 starts at the value stored at c+4 and ends at the value at c+2. Empty
// rows, and rows that reach into the offset table, fail.
bool CJetFile::FindRow(const unsigned char* pPage, unsigned nRow, unsigned& nStart,
                       unsigned& nEnd) const {
    const Format& f = *m_pFormat;
    const unsigned nRows = Get16(pPage + f.rowCountOffset);
    if (nRow >= nRows || f.rowCountOffset + 2 + 2 * nRows > f.pageSize)
        return false;
    nStart = Get16(pPage + f.rowCountOffset + 2 + 2 * nRow) & 0x1FFF;
    nEnd = nRow == 0 ? f.pageSize : (Get16(pPage + f.rowCountOffset + 2 * nRow) & 0x1FFF);
    return nStart >= f.rowCountOffset + 2 + 2 * nRows && nStart < nEnd && nEnd <= f.pageSize;
}

// nPgRow holds the page above the low byte and the row in the low byte, so 0x0102 means row 2 of
// page 1. When bCollect is false the map is only checked. Any marked page past the end of the file
// fails the map.
bool CJetFile::ReadUsageMap(std::uint32_t nPgRow, bool bCollect,
                            std::vector<std::uint32_t>& pages) const {
    const Format& f = *m_pFormat;
    std::vector<unsigned char> page(f.pageSize);
    unsigned nStart = 0, nEnd = 0;
    if (!ReadPage(nPgRow >> 8, page.data()) || !FindRow(page.data(), nPgRow & 0xFF, nStart, nEnd))
        return false;
    const unsigned nSize = nEnd - nStart;
    const unsigned char* pMap = page.data() + nStart;
    if (nSize < 5)
        return false;
    // Type 0: a 4-byte first page, then a bitmap whose bit i marks page first+i.
    if (pMap[0] == 0) {
        const std::uint32_t nFirst = Get32(pMap + 1);
        for (unsigned i = 0; i < (nSize - 5) * 8; ++i) {
            if ((pMap[5 + i / 8] & (1 << (i % 8))) == 0)
                continue;
            const unsigned long long nPage = static_cast<unsigned long long>(nFirst) + i;
            if (nPage >= m_nPages)
                return false;
            if (bCollect)
                pages.push_back(static_cast<std::uint32_t>(nPage));
        }
        return true;
    }
    if (pMap[0] != 1)
        return false;
    // Type 1: a list of 4-byte map page numbers, with each map page's bitmap starting at byte 4.
    // With 4096-byte pages, each map page covers 32736 pages, so entry k starts at page k*32736.
    const unsigned nBits = (f.pageSize - 4) * 8;
    std::vector<unsigned char> mapPage(f.pageSize);
    for (unsigned k = 0; k < (nSize - 1) / 4; ++k) {
        const std::uint32_t nMapPage = Get32(pMap + 1 + 4 * k);
        if (nMapPage == 0)
            continue;
        // A zero entry is skipped as an absent map page. A present one must start with byte 0x05.
        if (!ReadPage(nMapPage, mapPage.data()) || mapPage[0] != 0x05)
            return false;
        for (unsigned i = 0; i < nBits; ++i) {
            if ((mapPage[4 + i / 8] & (1 << (i % 8))) == 0)
                continue;
            const unsigned long long nPage = static_cast<unsigned long long>(k) * nBits + i;
            if (nPage >= m_nPages)
                return false;
            if (bCollect)
                pages.push_back(static_cast<std::uint32_t>(nPage));
        }
    }
    return true;
}

// Clears shape, then returns false at the first thing out of range. That includes a definition
// page 0, a chain over 64 pages, 0 or more than 255 columns, more than 1000 indexes of either
// kind, a column number of 255, and a fixed column that does not fit a page.
bool CJetFile::CheckTable(std::uint32_t nTdefPage, TableShape& shape) const {
    const Format& f = *m_pFormat;
    shape = TableShape();
    // The definition as libmdb reads it: the first page whole, then each
    // following page from byte 8.
    std::vector<unsigned char> def(f.pageSize);
    if (nTdefPage == 0 || !ReadPage(nTdefPage, def.data()) || def[0] != 0x02)
        return false;
    std::uint32_t nNext = Get32(def.data() + 4);
    std::vector<unsigned char> page(f.pageSize);
    // nCount counts the pages already read, so a chain that loops back on itself fails at 64 pages
    // instead of running forever.
    for (unsigned nCount = 1; nNext != 0; ++nCount) {
        if (nCount >= kMaxTdefPages || !ReadPage(nNext, page.data()) || page[0] != 0x02)
            return false;
        def.insert(def.end(), page.begin() + 8, page.end());
        nNext = Get32(page.data() + 4);
    }
    const unsigned char* d = def.data();
    shape.numRows = Get32(d + f.numRowsOffset);
    shape.numCols = Get16(d + f.numColsOffset);
    shape.numVarCols = Get16(d + f.numVarColsOffset);
    // The logical index count sits 2 bytes after the column count.
    const std::uint32_t nIdx = Get32(d + f.numColsOffset + 2);
    const std::uint32_t nRealIdx = Get32(d + f.numRealIdxOffset);
    if (shape.numCols == 0 || shape.numCols > 255 || nIdx > 1000 || nRealIdx > 1000)
        return false;
    // The column entries follow nRealIdx physical index entries, so their start moves with that
    // count.
    size_t nPos = f.colsStartOffset + static_cast<size_t>(nRealIdx) * f.realIdxEntrySize;
    if (nPos + static_cast<size_t>(shape.numCols) * f.colEntrySize > def.size())
        return false;
    for (unsigned i = 0; i < shape.numCols; ++i) {
        const unsigned char* e = d + nPos + static_cast<size_t>(i) * f.colEntrySize;
        if (e[f.colNumOffset] >= 255)
            return false;
        // Numeric columns: precision, then scale (jackcess's
        // OFFSET_COLUMN_PRECISION and OFFSET_COLUMN_SCALE; libmdb names the
        // two the other way round).
        shape.precisionByColNum[e[f.colNumOffset]] = e[11];
        shape.scaleByColNum[e[f.colNumOffset]] = e[12];
        // Access 2010 and later: the column's extra flags mark a calculated
        // column, whose rows keep the last value computed.
        if (m_nVersion >= 1)
            shape.calculatedByColNum[e[f.colNumOffset]] = (e[16] & 0xC0) == 0xC0;
        // A complex column (Access 2007 and later) keeps the key of its
        // values in the 4 bytes where other columns keep precision and scale.
        if (m_nVersion >= 2)
            shape.complexIdByColNum[e[f.colNumOffset]] = Get32(e + 11);
        const bool bFixed = (e[f.colFlagsOffset] & 0x01) != 0;
        if (bFixed && Get16(e + f.colFixedOffset) + Get16(e + f.colSizeOffset) > f.pageSize)
            return false;
    }
    nPos += static_cast<size_t>(shape.numCols) * f.colEntrySize;
    // Names are only skipped here to find where the index data starts. Each has a 1- or 2-byte
    // length, and the length must be 1 to 256.
    for (unsigned i = 0; i < shape.numCols; ++i) {
        if (nPos + f.nameLengthSize > def.size())
            return false;
        const unsigned nLength = f.nameLengthSize == 2 ? Get16(d + nPos) : d[nPos];
        nPos += f.nameLengthSize;
        if (nLength == 0 || nLength > 256 || nPos + nLength > def.size())
            return false;
        nPos += nLength;
    }
    // Index definitions that do not fit leave the table without indexes;
    // its rows are still read.
    if (!ReadIndexes(def, nPos, nRealIdx, nIdx, shape))
        shape.indexes.clear();
    std::vector<std::uint32_t> unused;
    // Both maps must be valid, but only the data pages are kept.
    return ReadUsageMap(Get32(d + f.usageMapOffset), true, shape.dataPages) &&
           ReadUsageMap(Get32(d + f.freeMapOffset), false, unused);
}

// Physical entries are 39 bytes in Jet 3 and 52 later; logical entries are 20 and 28. Each
// physical entry has 10 three-byte slots: a 16-bit column number (0xFFFF when empty), then a byte
// whose bit 0 becomes the column's order flag.
bool CJetFile::ReadIndexes(const std::vector<unsigned char>& def, size_t nPos, unsigned nRealIdx,
                           unsigned nIdx, TableShape& shape) const {
    // After the column names: the physical indexes (their columns and
    // flags), then the logical ones (which physical index each uses and its
    // kind), then the logical ones' names. Jet 4 and later add a 4-byte tag
    // before each block and pad some fields.
    const bool bJet3 = m_nVersion == 0;
    const size_t nRealSize = bJet3 ? 39 : 52;
    const size_t nLogicalSize = bJet3 ? 20 : 28;
    const size_t nLead = bJet3 ? 0 : 4;
    // Works out to 38 in Jet 3 and 46 in later versions.
    const size_t nFlagsAt = nLead + 30 + 4 + 4 + (bJet3 ? 0 : 4);
    const unsigned char* d = def.data();
    // Both entry blocks are checked to fit before any is read; names are checked one at a time
    // below.
    if (nPos + nRealIdx * nRealSize + nIdx * nLogicalSize > def.size())
        return false;
    struct Real {
        std::vector<std::pair<unsigned, bool>> columns;
        unsigned char flags;
    };
    std::vector<Real> reals(nRealIdx);
    for (unsigned i = 0; i < nRealIdx; ++i) {
        const unsigned char* r = d + nPos + i * nRealSize;
        for (unsigned k = 0; k < 10; ++k) {
            const unsigned nCol = Get16(r + nLead + 3 * k);
            if (nCol != 0xFFFF)
                reals[i].columns.emplace_back(nCol, (r[nLead + 3 * k + 2] & 0x01) != 0);
        }
        reals[i].flags = r[nFlagsAt];
    }
    nPos += nRealIdx * nRealSize;
    for (unsigned i = 0; i < nIdx; ++i) {
        const unsigned char* l = d + nPos + i * nLogicalSize;
        const std::uint32_t nReal = Get32(l + nLead + 4);
        // A logical index that names a missing physical index fails all of them, and CheckTable
        // then drops every index.
        if (nReal >= nRealIdx)
            return false;
        IndexShape index;
        index.nType = l[nLead + 19];
        index.columns = reals[nReal].columns;
        index.flags = reals[nReal].flags;
        shape.indexes.push_back(index);
    }
    nPos += nIdx * nLogicalSize;
    const unsigned nLengthSize = m_pFormat->nameLengthSize;
    for (IndexShape& index : shape.indexes) {
        if (nPos + nLengthSize > def.size())
            return false;
        const unsigned nLength = nLengthSize == 2 ? Get16(d + nPos) : d[nPos];
        nPos += nLengthSize;
        if (nLength > 256 || nPos + nLength > def.size())
            return false;
        // The bytes are kept raw, without decoding. A zero length is allowed here, unlike for
        // column names.
        index.rawName.assign(reinterpret_cast<const char*>(d + nPos), nLength);
        nPos += nLength;
    }
    return true;
}
