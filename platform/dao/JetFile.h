// The raw side of an Access (Jet) file, read without libmdb: the header
// page with its mask and password, the Office encryption of Access 2007
// and later files, the advisory lock that stands for exclusive use, and
// the checks of the file's structure that come before libmdb reads a
// table, so that a damaged file is refused instead of read out of bounds.
// Internal to the DAO classes; no wx here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class COfficePageCipher;

class CJetFile {
public:
    enum Status {
        OK,
        MISSING,    // no such file
        UNREADABLE, // cannot be opened or read
        IN_USE,     // held by another open
        NOT_JET,    // no Jet database, or a format version no Access writes
        BAD_PASSWORD,
        DAMAGED,
        UNSUPPORTED_ENCRYPTION, // encrypted in a way this reader has not
    };

    // The layout constants of the two page formats.
    struct Format {
        unsigned pageSize;
        unsigned rowCountOffset;
        unsigned numRowsOffset;
        unsigned numVarColsOffset;
        unsigned numColsOffset;
        unsigned numRealIdxOffset;
        unsigned usageMapOffset;
        unsigned freeMapOffset;
        unsigned colsStartOffset;
        unsigned realIdxEntrySize;
        unsigned colEntrySize;
        unsigned colNumOffset;
        unsigned colVarOffset;
        unsigned colFlagsOffset;
        unsigned colFixedOffset;
        unsigned colSizeOffset;
        unsigned nameLengthSize;
    };

    // One index of a table as its definition has it.
    struct IndexShape {
        std::string rawName;     // as stored: UCS-2 (Jet 4 and later) or code-page bytes
        int nType = 0;           // 1 the primary key, 2 a foreign key's, 0 others
        unsigned char flags = 0; // 0x01 unique, 0x02 ignore nulls, 0x08 required
        // The columns by column number, ascending or not, in key order.
        std::vector<std::pair<unsigned, bool>> columns;
    };

    // What the checks found out about one table.
    struct TableShape {
        unsigned numCols = 0;
        unsigned numVarCols = 0;
        std::uint32_t numRows = 0;
        std::vector<std::uint32_t> dataPages;      // from the usage map, ascending
        unsigned char scaleByColNum[256] = {};     // decimal scale of each numeric column
        unsigned char precisionByColNum[256] = {}; // and its precision
        bool calculatedByColNum[256] = {};         // the column stores a computed value
        std::uint32_t complexIdByColNum[256] = {}; // key of a complex column's values
        std::vector<IndexShape> indexes;           // logical indexes in definition order
    };

    CJetFile() = default;
    ~CJetFile();
    CJetFile(const CJetFile&) = delete;
    CJetFile& operator=(const CJetFile&) = delete;

    // Opens the file (UTF-8 path) and takes the lock: exclusive, or shared
    // so that an exclusive open elsewhere is refused. Then reads and checks
    // the header page and the password (ignored when the database has
    // none): Jet 4 compares the UTF-16 text, Jet 3 the code-page bytes; an
    // encrypted Access 2007 or later file checks it against the verifier of
    // its encryption header before any other page is read, and makes the
    // key of its pages.
    Status Open(const std::string& strPath, bool bExclusive, const std::u16string& strPassword,
                const std::string& strPasswordBytes);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    int Version() const { return m_nVersion; } // 0 Jet 3, 1 Jet 4, 2 and up ACE
    bool IsJet3() const { return m_nVersion == 0; }
    const Format& Fmt() const { return *m_pFormat; }
    std::uint32_t PageCount() const { return m_nPages; }
    int CodePage() const { return m_nCodePage; }
    // The code page of the texts of a Jet 3 file: 932 for a file with the
    // Japanese sort order, and for a header that names no code page; else
    // the header's code page. Jet 4 and later keep their texts in Unicode.
    int TextCodePage() const;

    // Reads (and decrypts) one page; false when out of range or unreadable.
    bool ReadPage(std::uint32_t nPage, unsigned char* pBuf) const;

    // Whether the pages are encrypted with Office encryption.
    bool IsOfficeEncrypted() const { return m_pCipher != nullptr; }
    // A read-only stream of the whole file as ReadPage gives it, page 0 as
    // stored: libmdb reads an encrypted file through it, each page decrypted
    // as it is read, no more than one decrypted page kept (in the stream's
    // buffer, wiped when it closes). Valid while the file is open; nullptr
    // when it cannot be made.
    std::FILE* OpenPageStream() const;

    // Checks the table definition at nTdefPage (its page chain, counts,
    // column entries and names, usage maps) and collects its data pages.
    bool CheckTable(std::uint32_t nTdefPage, TableShape& shape) const;

    // The stored password of an unmasked header page (UTF-16 for Jet 4,
    // the code-page bytes widened one to one for Jet 3); empty for none.
    static std::u16string StoredPassword(const unsigned char* pHeader, int nVersion);
    // The RC4 key stream of a key.
    static void Rc4(const unsigned char* pKey, unsigned nKeyLength, unsigned char* pData,
                    unsigned nLength);

private:
    bool ReadUsageMap(std::uint32_t nPgRow, bool bCollect, std::vector<std::uint32_t>& pages) const;
    // The index definitions from nPos of a definition on; false (and no
    // indexes) when they do not fit it.
    bool ReadIndexes(const std::vector<unsigned char>& def, size_t nPos, unsigned nRealIdx,
                     unsigned nIdx, TableShape& shape) const;
    bool FindRow(const unsigned char* pPage, unsigned nRow, unsigned& nStart, unsigned& nEnd) const;

    Status OpenOfficeEncryption(const unsigned char* pHeader, const std::u16string& strPassword);

    int m_fd = -1;
    int m_nVersion = 1;
    const Format* m_pFormat = nullptr;
    std::uint32_t m_nPages = 0;
    std::uint32_t m_nDbKey = 0;
    int m_nCodePage = 0;
    int m_nSortOrder = 0;
    std::unique_ptr<COfficePageCipher> m_pCipher;
};
