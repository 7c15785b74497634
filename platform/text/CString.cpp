/*
 * Implements a copy-on-write, reference-counted byte string whose object holds only a character
 * pointer, with the count, length and capacity kept in a header just before the characters. Every
 * change goes through a few private helpers: Allocate makes a block with one reference, Release
 * drops a reference and leaves the string null, AssignCopy and Reserve reuse or replace the
 * buffer, and MakeUnique copies a shared buffer before an in-place write. Copies, and slices
 * covering the whole text, share the buffer; searches, slicing and formatting build new strings
 * from byte ranges. An empty string normally has a null pointer, read as "" and length 0; a
 * zero-length buffer exists only between GetBuffer and ReleaseBuffer.
 */
#include "platform/text/CString.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// Twelve bytes in front of the characters: a text of up to eleven bytes
// fits the smallest block the allocator hands out.
struct CString::Data {
    // Number of strings pointing at this block; Release frees it at zero, and any write first
    // needs it at one.
    int nRefs;
    int nLength;
    // Room for text without the terminator; Allocate sets it to the requested length, and Reserve
    // may double it.
    int nCapacity;
    char* chars() { return reinterpret_cast<char*>(this + 1); }
};

namespace {
int Length(const char* psz) {
    return psz ? static_cast<int>(std::strlen(psz)) : 0;
}

// Index of the first match of sub at or after nStart, else -1; for p "abcabc", sub "bc" and nStart
// 2, memmem scans the last four bytes and returns 4.
int FindIn(const char* p, int n, const char* sub, int nSub, int nStart) {
    if (nStart < 0)
        nStart = 0;
    if (nSub == 0)
        return nStart <= n ? nStart : -1;
    // Also returns before memmem when fewer than nSub bytes remain, which covers Replace passing
    // an empty string's null pointer.
    if (nStart > n - nSub)
        return -1;
    const void* pFound =
        memmem(p + nStart, static_cast<size_t>(n - nStart), sub, static_cast<size_t>(nSub));
    return pFound ? static_cast<int>(static_cast<const char*>(pFound) - p) : -1;
}
} // namespace

CString::Data* CString::GetData() const noexcept {
    return reinterpret_cast<Data*>(m_pch) - 1;
}

// The characters are left for the caller to fill; the new block starts with one reference.
char* CString::Allocate(int nLength) {
    void* block = std::malloc(sizeof(Data) + static_cast<size_t>(nLength) + 1);
    if (!block)
        throw std::bad_alloc();
    Data* d = static_cast<Data*>(block);
    d->nRefs = 1;
    d->nLength = nLength;
    d->nCapacity = nLength;
    d->chars()[nLength] = '\0';
    return d->chars();
}

void CString::Release() noexcept {
    if (!m_pch)
        return;
    Data* d = GetData();
    if (--d->nRefs == 0)
        std::free(d);
    m_pch = nullptr;
}

void CString::AssignCopy(const char* pch, int nLength) {
    if (nLength <= 0) {
        Release();
        return;
    }
    if (m_pch) {
        // A buffer of its own that fits is written over: a table of texts
        // filled again with texts of the same lengths allocates nothing. A
        // buffer more than twice too large is given back instead.
        Data* d = GetData();
        // Example: with one reference, a capacity of 80 takes a 30-byte text (80 is at most 92),
        // while a capacity of 100 gets a fresh 30-byte block.
        if (d->nRefs == 1 && d->nCapacity >= nLength && d->nCapacity <= 2 * nLength + 32) {
            std::memmove(m_pch, pch, static_cast<size_t>(nLength));
            m_pch[nLength] = '\0';
            d->nLength = nLength;
            return;
        }
    }
    // The copy is made before Release, since pch may point into the old block that Release can
    // free.
    char* p = Allocate(nLength);
    std::memcpy(p, pch, static_cast<size_t>(nLength));
    Release();
    m_pch = p;
}

// After this a non-empty string is the only holder of its buffer, whose capacity then equals its
// length.
void CString::MakeUnique() {
    if (!m_pch)
        return;
    Data* d = GetData();
    if (d->nRefs > 1) {
        char* p = Allocate(d->nLength);
        std::memcpy(p, m_pch, static_cast<size_t>(d->nLength));
        Release();
        m_pch = p;
    }
}

// A shared buffer is always replaced, even when large enough, so the result is unique.
void CString::Reserve(int nLength) {
    Data* d = m_pch ? GetData() : nullptr;
    bool bOwn = d && d->nRefs == 1;
    if (bOwn && d->nCapacity >= nLength)
        return;
    int nOld = GetLength();
    int nCap = nLength;
    // Example: an own buffer of capacity 10 that needs 11 grows to 20, so single-byte appends
    // reallocate only at each doubling.
    if (bOwn && nCap < d->nCapacity * 2)
        nCap = d->nCapacity * 2; // growth for repeated appends
    char* p = Allocate(nCap);
    Data* nd = reinterpret_cast<Data*>(p) - 1;
    if (nOld > 0)
        std::memcpy(p, m_pch, static_cast<size_t>(nOld));
    // Allocate recorded the capacity as the length; this resets it to the bytes kept.
    nd->nLength = nOld;
    p[nOld] = '\0';
    Release();
    m_pch = p;
}

CString::CString(const char* psz) : m_pch(nullptr) {
    AssignCopy(psz, Length(psz));
}

CString::CString(const char* pch, int nLength) : m_pch(nullptr) {
    AssignCopy(pch, pch ? nLength : 0);
}

CString::CString(char ch, int nRepeat) : m_pch(nullptr) {
    if (nRepeat > 0) {
        m_pch = Allocate(nRepeat);
        std::memset(m_pch, ch, static_cast<size_t>(nRepeat));
    }
}

// Copies only raise the reference count; nothing is copied until one of them is written.
CString::CString(const CString& other) noexcept : m_pch(other.m_pch) {
    if (m_pch)
        ++GetData()->nRefs;
}

CString::CString(CString&& other) noexcept : m_pch(other.m_pch) {
    other.m_pch = nullptr;
}

CString::~CString() {
    Release();
}

CString& CString::operator=(const CString& other) noexcept {
    if (m_pch != other.m_pch) {
        if (other.m_pch)
            ++other.GetData()->nRefs;
        Release();
        m_pch = other.m_pch;
    }
    return *this;
}

CString& CString::operator=(CString&& other) noexcept {
    // Without the check, moving a string into itself would leave it empty.
    if (this != &other) {
        Release();
        m_pch = other.m_pch;
        other.m_pch = nullptr;
    }
    return *this;
}

CString& CString::operator=(const char* psz) {
    AssignCopy(psz, Length(psz));
    return *this;
}

CString& CString::operator=(char ch) {
    AssignCopy(&ch, 1);
    return *this;
}

void CString::SetString(const char* pch, int nLength) {
    AssignCopy(pch, pch ? nLength : 0);
}

int CString::GetLength() const noexcept {
    return m_pch ? GetData()->nLength : 0;
}

void CString::Empty() noexcept {
    Release();
}

char CString::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetLength())
        return '\0';
    return m_pch[nIndex];
}

void CString::SetAt(int nIndex, char ch) {
    if (nIndex < 0 || nIndex >= GetLength())
        return;
    // Keeps other strings sharing the buffer from seeing the change.
    MakeUnique();
    m_pch[nIndex] = ch;
}

void CString::Append(const char* pch, int nLength) {
    if (!pch || nLength <= 0)
        return;
    int nOld = GetLength();
    if (nOld == 0) {
        AssignCopy(pch, nLength);
        return;
    }
    // pch may point into our own buffer: copy it before a reallocation.
    if (pch >= m_pch && pch <= m_pch + nOld) {
        // The test above also catches s += s, where pch is m_pch; keep has its own block, so the
        // recursive call takes the ordinary path.
        CString keep(pch, nLength);
        Append(keep.m_pch, nLength);
        return;
    }
    Reserve(nOld + nLength);
    std::memcpy(m_pch + nOld, pch, static_cast<size_t>(nLength));
    GetData()->nLength = nOld + nLength;
    m_pch[nOld + nLength] = '\0';
}

CString& CString::operator+=(const CString& s) {
    Append(s.m_pch, s.GetLength());
    return *this;
}

CString& CString::operator+=(const char* psz) {
    Append(psz, Length(psz));
    return *this;
}

CString& CString::operator+=(char ch) {
    Append(&ch, 1);
    return *this;
}

namespace {
// A va_list can be read only once, so the first pass into the stack buffer uses a copy and the
// second pass the original.
CString VFormat(const char* pszFormat, va_list args) {
    char stackBuf[256];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(stackBuf, sizeof stackBuf, pszFormat, copy);
    va_end(copy);
    if (n < 0)
        return CString();
    // Example: a 300-byte result gives n = 300, which does not fit, so GetBuffer(300) supplies 301
    // writable bytes for the second pass.
    if (n < static_cast<int>(sizeof stackBuf))
        return CString(stackBuf, n);
    CString s;
    char* p = s.GetBuffer(n);
    std::vsnprintf(p, static_cast<size_t>(n) + 1, pszFormat, args);
    s.ReleaseBuffer(n);
    return s;
}
} // namespace

// The text is built in a separate string before it replaces this one, so arguments may point into
// this string's own text.
void CString::Format(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    CString s = VFormat(pszFormat, args);
    va_end(args);
    *this = std::move(s);
}

void CString::AppendFormat(const char* pszFormat, ...) {
    va_list args;
    va_start(args, pszFormat);
    CString s = VFormat(pszFormat, args);
    va_end(args);
    *this += s;
}

// A null argument compares as ""; strcmp stops at the first NUL, and the ordering operators below
// go through here.
int CString::Compare(const char* psz) const noexcept {
    return std::strcmp(GetString(), psz ? psz : "");
}

int CString::Find(char ch, int nStart) const noexcept {
    return FindIn(GetString(), GetLength(), &ch, 1, nStart);
}

int CString::Find(const char* pszSub, int nStart) const noexcept {
    // An empty or null substring is found at nStart itself: "abc".Find("", 3) returns 3.
    if (nStart > GetLength())
        return -1;
    return FindIn(GetString(), GetLength(), pszSub ? pszSub : "", Length(pszSub), nStart);
}

int CString::ReverseFind(char ch) const noexcept {
    const void* pFound = memrchr(GetString(), ch, static_cast<size_t>(GetLength()));
    return pFound ? static_cast<int>(static_cast<const char*>(pFound) - GetString()) : -1;
}

// The result replaces this string only when something matched, so without a match the buffer stays
// shared and nothing is allocated.
int CString::Replace(const char* pszOld, const char* pszNew) {
    int nOld = Length(pszOld);
    if (nOld == 0)
        return 0;
    int nNew = Length(pszNew);
    int n = GetLength();
    CString result;
    int nCount = 0;
    int i = 0;
    int nDone = 0;
    while ((i = FindIn(m_pch, n, pszOld, nOld, i)) >= 0) {
        result.Append(m_pch + nDone, i - nDone);
        result.Append(pszNew, nNew);
        // Searching resumes after the match, so matches never overlap: replacing "aa" by "b" in
        // "aaa" gives "ba" and a count of 1.
        i += nOld;
        nDone = i;
        ++nCount;
    }
    if (nCount > 0) {
        result.Append(m_pch + nDone, n - nDone);
        *this = std::move(result);
    }
    return nCount;
}

int CString::Replace(char chOld, char chNew) {
    int n = GetLength();
    int nCount = 0;
    for (int i = 0; i < n; ++i) {
        if (m_pch[i] == chOld) {
            // Unsharing happens only at the first match; a match still counts when chNew equals
            // chOld.
            if (nCount++ == 0)
                MakeUnique();
            m_pch[i] = chNew;
        }
    }
    return nCount;
}

CString CString::Left(int nCount) const {
    if (nCount <= 0)
        return CString();
    // Asking for the whole text or more returns a copy sharing this buffer.
    if (nCount >= GetLength())
        return *this;
    return CString(m_pch, nCount);
}

CString CString::Right(int nCount) const {
    int n = GetLength();
    if (nCount <= 0)
        return CString();
    if (nCount >= n)
        return *this;
    return CString(m_pch + n - nCount, nCount);
}

CString CString::Mid(int nFirst) const {
    return Mid(nFirst, GetLength());
}

// Example: "hello".Mid(1, 10) clamps the count to 4 and gives "ello"; a negative start counts from
// 0.
CString CString::Mid(int nFirst, int nCount) const {
    int n = GetLength();
    if (nFirst < 0)
        nFirst = 0;
    if (nFirst >= n || nCount <= 0)
        return CString();
    if (nCount > n - nFirst)
        nCount = n - nFirst;
    if (nFirst == 0 && nCount == n)
        return *this;
    return CString(m_pch + nFirst, nCount);
}

CString& CString::TrimLeft() {
    int i = 0;
    int n = GetLength();
    while (i < n && (m_pch[i] == ' ' || m_pch[i] == '\t' || m_pch[i] == '\r' || m_pch[i] == '\n'))
        ++i;
    // Mid builds the shorter string before the assignment releases the old buffer.
    if (i > 0)
        *this = Mid(i);
    return *this;
}

CString& CString::TrimRight() {
    int n = GetLength();
    int end = n;
    while (end > 0 && (m_pch[end - 1] == ' ' || m_pch[end - 1] == '\t' || m_pch[end - 1] == '\r' ||
                       m_pch[end - 1] == '\n'))
        --end;
    if (end < n)
        *this = Left(end);
    return *this;
}

CString& CString::Trim() {
    return TrimRight().TrimLeft();
}

char* CString::GetBuffer(int nMinLength) {
    int n = GetLength();
    // The buffer never shrinks below the current text, which stays in it.
    if (nMinLength < n)
        nMinLength = n;
    if (nMinLength == 0 && !m_pch) {
        // Writers of an empty buffer get a real one-byte block.
        m_pch = Allocate(0);
        return m_pch;
    }
    Reserve(nMinLength);
    MakeUnique();
    return m_pch;
}

void CString::ReleaseBuffer(int nNewLength) {
    if (!m_pch)
        return;
    Data* d = GetData();
    if (nNewLength < 0)
        nNewLength = static_cast<int>(strnlen(m_pch, static_cast<size_t>(d->nCapacity)));
    if (nNewLength > d->nCapacity)
        nNewLength = d->nCapacity;
    d->nLength = nNewLength;
    m_pch[nNewLength] = '\0';
    // A zero length drops the buffer, so the empty string is null again.
    if (nNewLength == 0)
        Release();
}

CString operator+(const CString& a, const CString& b) {
    // s shares a's block, so when a is not empty the append finds it shared and Reserve allocates
    // exactly the combined length: 5 and 3 bytes give an 8-byte block.
    CString s(a);
    s += b;
    return s;
}
CString operator+(const CString& a, const char* b) {
    CString s(a);
    s += b;
    return s;
}
CString operator+(const char* a, const CString& b) {
    CString s(a);
    s += b;
    return s;
}
CString operator+(const CString& a, char b) {
    CString s(a);
    s += b;
    return s;
}
CString operator+(char a, const CString& b) {
    CString s(a);
    s += b;
    return s;
}

bool operator==(const CString& a, const CString& b) noexcept {
    // All bytes are compared, so NUL bytes inside the text count, and two empty strings are equal.
    return a.GetLength() == b.GetLength() &&
           std::memcmp(a.GetString(), b.GetString(), static_cast<size_t>(a.GetLength())) == 0;
}
bool operator==(const CString& a, const char* b) noexcept {
    return a.Compare(b) == 0;
}
bool operator==(const char* a, const CString& b) noexcept {
    return b.Compare(a) == 0;
}
bool operator!=(const CString& a, const CString& b) noexcept {
    return !(a == b);
}
bool operator!=(const CString& a, const char* b) noexcept {
    return !(a == b);
}
bool operator!=(const char* a, const CString& b) noexcept {
    return !(a == b);
}
bool operator<(const CString& a, const CString& b) noexcept {
    return a.Compare(b) < 0;
}
bool operator>(const CString& a, const CString& b) noexcept {
    return a.Compare(b) > 0;
}
bool operator<=(const CString& a, const CString& b) noexcept {
    return a.Compare(b) <= 0;
}
bool operator>=(const CString& a, const CString& b) noexcept {
    return a.Compare(b) >= 0;
}
