// A byte string holding the program's text: UTF-8.
//
// The object is one pointer: it points at the characters of a shared,
// reference-counted buffer (header in front of the characters) or, when
// empty, is null, so an empty string allocates nothing and its bytes are all
// zero: memory that the system hands out zeroed already holds empty strings.
// Copies share the buffer; a write makes the buffer unique first. A text
// assigned to a string with a buffer of its own that fits goes into that
// buffer, so refilling the same strings allocates nothing.
// Single-threaded use only.
//
// Searches (Find, ReverseFind, Replace) compare bytes: in UTF-8 no byte of
// a character other than ASCII equals an ASCII byte, and a character's
// bytes never match inside another character's.
#pragma once

#include <cstddef>

class CString {
public:
    constexpr CString() noexcept : m_pch(nullptr) {}
    CString(const char* psz);
    CString(const char* pch, int nLength);
    CString(char ch, int nRepeat = 1);
    CString(const CString& other) noexcept;
    CString(CString&& other) noexcept;
    ~CString();

    CString& operator=(const CString& other) noexcept;
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* psz);
    CString& operator=(char ch);
    // The nLength bytes at pch (which may lie in this string's own buffer).
    void SetString(const char* pch, int nLength);

    // Never null: an empty string reads as "".
    operator const char*() const noexcept { return GetString(); }
    const char* GetString() const noexcept { return m_pch ? m_pch : ""; }
    int GetLength() const noexcept;
    bool IsEmpty() const noexcept { return GetLength() == 0; }
    void Empty() noexcept;
    char GetAt(int nIndex) const;
    char operator[](int nIndex) const { return GetAt(nIndex); }
    void SetAt(int nIndex, char ch);

    CString& operator+=(const CString& s);
    CString& operator+=(const char* psz);
    CString& operator+=(char ch);
    void Append(const char* pch, int nLength);

    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void AppendFormat(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    int Compare(const char* psz) const noexcept;

    // Byte index of the first match at or after nStart, or -1.
    int Find(char ch, int nStart = 0) const noexcept;
    int Find(const char* pszSub, int nStart = 0) const noexcept;
    int ReverseFind(char ch) const noexcept;
    // Replaces every non-overlapping match; returns the number replaced.
    int Replace(const char* pszOld, const char* pszNew);
    int Replace(char chOld, char chNew);

    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;

    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim();

    // Writable buffer of at least nMinLength bytes (plus the terminator);
    // ReleaseBuffer sets the length (-1: up to the first NUL).
    char* GetBuffer(int nMinLength);
    void ReleaseBuffer(int nNewLength = -1);

private:
    struct Data;
    Data* GetData() const noexcept;
    static char* Allocate(int nLength);
    void Release() noexcept;
    void AssignCopy(const char* pch, int nLength);
    void MakeUnique();
    void Reserve(int nLength);

    char* m_pch;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, const char* b);
CString operator+(const char* a, const CString& b);
CString operator+(const CString& a, char b);
CString operator+(char a, const CString& b);

bool operator==(const CString& a, const CString& b) noexcept;
bool operator==(const CString& a, const char* b) noexcept;
bool operator==(const char* a, const CString& b) noexcept;
bool operator!=(const CString& a, const CString& b) noexcept;
bool operator!=(const CString& a, const char* b) noexcept;
bool operator!=(const char* a, const CString& b) noexcept;
bool operator<(const CString& a, const CString& b) noexcept;
bool operator>(const CString& a, const CString& b) noexcept;
bool operator<=(const CString& a, const CString& b) noexcept;
bool operator>=(const CString& a, const CString& b) noexcept;
