/*
 * Unit tests of CString's contract: the object is exactly one pointer, and the empty state is all
 * zero bytes, so zero-filled memory already holds valid empty strings. Every operation treats that
 * state as "", and copies share one buffer until one of them is written. Substring and search
 * calls clamp out-of-range positions and lengths instead of failing. Searches on UTF-8 text match
 * whole byte sequences, and GetBuffer/ReleaseBuffer let callers write the characters directly.
 */
#include "platform/text/CString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

TEST(CString, IsOnePointerAndEmptyIsAllZeroBytes) {
    static_assert(sizeof(CString) == sizeof(void*));
    const unsigned char zero[sizeof(CString)] = {};
    CString a;
    EXPECT_EQ(std::memcmp(&a, zero, sizeof a), 0);
    EXPECT_STREQ(a, "");
    EXPECT_STREQ(a.GetString(), "");
    CString c("x");
    EXPECT_NE(std::memcmp(&c, zero, sizeof c), 0);
    // Empty() must return the object to the all-zero state, not just set the length to 0.
    c.Empty();
    EXPECT_EQ(std::memcmp(&c, zero, sizeof c), 0);
    EXPECT_STREQ(c, "");
}

// Zero-filled memory already holds empty strings that work as any other.
TEST(CString, ZeroFilledStorageHoldsEmptyStrings) {
    alignas(CString) unsigned char raw[3 * sizeof(CString)] = {};
    // No constructor runs on these cells, so the test depends on zeroed bytes being a valid empty
    // CString.
    auto* cells = reinterpret_cast<CString*>(raw);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(cells[i].IsEmpty()) << i;
        EXPECT_STREQ(cells[i], "") << i;
    }
    cells[1] = "filled";
    cells[2] = cells[1];
    EXPECT_EQ(cells[1], "filled");
    EXPECT_EQ(cells[2], "filled");
    cells[1].Empty();
    // Assigning the empty cells[0] must drop cells[2]'s buffer, or the memcmp below would see a
    // nonzero pointer.
    cells[2] = cells[0];
    const unsigned char zero[sizeof raw] = {};
    EXPECT_EQ(std::memcmp(raw, zero, sizeof raw), 0); // nothing left allocated
}

// Every member and operator takes the empty state as "".
TEST(CString, EmptyStringInEveryOperation) {
    CString e;
    EXPECT_EQ(e.GetLength(), 0);
    // GetAt past the end returns '\0', and SetAt on an empty string is accepted and leaves it
    // empty.
    EXPECT_EQ(e.GetAt(0), '\0');
    EXPECT_EQ(e.Find('a'), -1);
    EXPECT_EQ(e.Find("a"), -1);
    // An empty needle is found at 0, yet Replace with an empty pattern replaces nothing.
    EXPECT_EQ(e.Find(""), 0);
    EXPECT_EQ(e.ReverseFind('a'), -1);
    EXPECT_EQ(e.Replace("a", "b"), 0);
    EXPECT_EQ(e.Replace('a', 'b'), 0);
    e.SetAt(0, 'x');
    e.Trim();
    EXPECT_TRUE(e.IsEmpty());
    for (const CString& part : {e.Left(2), e.Right(2), e.Mid(0), e.Mid(0, 2)})
        EXPECT_TRUE(part.IsEmpty());

    EXPECT_EQ(e.Compare(""), 0);
    EXPECT_LT(e.Compare("a"), 0);
    EXPECT_TRUE(e == CString());
    EXPECT_TRUE(e == "");
    EXPECT_TRUE(e < CString("a"));
    EXPECT_FALSE(e != CString());

    CString copy(e);
    CString moved(std::move(copy));
    copy = moved;
    moved = std::move(copy);
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(e + "x", "x");
    EXPECT_EQ("x" + e, "x");
    EXPECT_EQ(e + 'y', "y");
    e += CString();
    e += "";
    EXPECT_TRUE(e.IsEmpty());
    e += 'z';
    EXPECT_EQ(e, "z");

    CString f;
    f.ReleaseBuffer();
    EXPECT_TRUE(f.IsEmpty());
    // Even an empty string hands out a writable pointer that holds a terminator.
    char* p = f.GetBuffer(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], '\0');
    f.ReleaseBuffer();
    EXPECT_TRUE(f.IsEmpty());
    f.AppendFormat("%d", 5);
    EXPECT_EQ(f, "5");
}

TEST(CString, CopiesShareUntilWritten) {
    CString a("hello");
    CString b = a;
    // Equal data pointers show that the copy shares storage; each write below must detach only the
    // string being written.
    EXPECT_EQ(a.GetString(), b.GetString());
    b += "!";
    EXPECT_EQ(a, "hello");
    EXPECT_EQ(b, "hello!");
    CString c = a;
    c.SetAt(0, 'j');
    EXPECT_EQ(a, "hello");
    EXPECT_EQ(c, "jello");
    c.Replace('l', 'L');
    EXPECT_EQ(c, "jeLLo");
    EXPECT_EQ(a, "hello");
}

TEST(CString, FormatAndConcatenation) {
    CString s;
    s.Format("%s/%s%04d%02d", "dir", "T", 2024, 3);
    EXPECT_EQ(s, "dir/T202403");
    CString big;
    // The result is 300 characters, so Format must size its output rather than rely on a small
    // fixed buffer.
    big.Format("%0300d", 7);
    EXPECT_EQ(big.GetLength(), 300);
    EXPECT_EQ(big.Right(1), "7");
    CString t = CString("a") + "b" + 'c' + CString("d");
    EXPECT_EQ(t, "abcd");
    // Self-append must read the source before the buffer grows or moves.
    t += t; // appending to itself
    EXPECT_EQ(t, "abcdabcd");
    t.AppendFormat("%d", -3);
    EXPECT_EQ(t, "abcdabcd-3");
}

TEST(CString, SubstringsClamp) {
    CString s("abcdef");
    EXPECT_EQ(s.Left(2), "ab");
    EXPECT_EQ(s.Left(99), "abcdef");
    // Negative counts clamp to 0. Mid(-3, 2) moves the start to 0, giving "ab", and Mid(5, 10)
    // cuts the count to the 1 remaining character.
    EXPECT_EQ(s.Left(-1), "");
    EXPECT_EQ(s.Right(2), "ef");
    EXPECT_EQ(s.Mid(2), "cdef");
    EXPECT_EQ(s.Mid(2, 2), "cd");
    EXPECT_EQ(s.Mid(5, 10), "f");
    EXPECT_EQ(s.Mid(6), "");
    EXPECT_EQ(s.Mid(-3, 2), "ab");
    EXPECT_EQ(s.GetAt(10), '\0');
}

TEST(CString, FindAndReplace) {
    CString s("a,b,,c");
    EXPECT_EQ(s.Find(','), 1);
    EXPECT_EQ(s.Find(',', 2), 3);
    EXPECT_EQ(s.Find(",,"), 3);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.ReverseFind(','), 4);
    CString m("sales.mdb.mdb");
    EXPECT_EQ(m.Replace("mdb", "db"), 2);
    EXPECT_EQ(m, "sales.db.db");
    EXPECT_EQ(m.Replace("", "x"), 0);
}

// UTF-8 texts: no byte of a character beyond ASCII is an ASCII byte, and
// a character never matches inside another one.
TEST(CString, SearchesFindCharactersInUtf8Texts) {
    CString s("ポ|x");
    // "ポ" takes three UTF-8 bytes, so '|' is at byte index 3.
    EXPECT_EQ(s.Find('|'), 3);
    EXPECT_EQ(s.ReverseFind('|'), 3);
    EXPECT_EQ(s.Find("x", 4), 4);
    CString t("表\\");
    EXPECT_EQ(t.Replace("\\", "/"), 1);
    EXPECT_EQ(t, "表/");
    CString u("ｍdb 表mdb");
    // The full-width "ｍ" is not ASCII 'm', so only the second "mdb" is replaced.
    EXPECT_EQ(u.Replace("mdb", "db"), 1);
    EXPECT_EQ(u, "ｍdb 表db");
    CString path("/データ/表.db");
    EXPECT_EQ(path.Mid(path.ReverseFind('/')), "/表.db");
    EXPECT_EQ(path.Mid(path.ReverseFind('.')), ".db");
    // "ア" is E3 82 A2, "イ" E3 82 A4: the bytes of one are no match for the other.
    CString kana("アイ");
    EXPECT_EQ(kana.Find("イ"), 3);
    EXPECT_EQ(kana.Find("ウ"), -1);
    // A lone lead byte at the end is never matched, and a start of 5 past a 3-byte string returns
    // -1.
    CString v("ab\xE3");
    EXPECT_EQ(v.Find('x'), -1);
    EXPECT_EQ(v.Find("b", 5), -1);
}

TEST(CString, ComparisonsAndTrim) {
    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_TRUE(CString("Abc") != CString("abc"));
    EXPECT_TRUE(CString("a") < CString("b"));
    CString s("  x y \t");
    s.Trim();
    EXPECT_EQ(s, "x y");
}

TEST(CString, GetBufferReleaseBuffer) {
    CString s;
    char* p = s.GetBuffer(10);
    std::strcpy(p, "12345");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(s, "12345");
    CString copy = s;
    // GetBuffer on a shared string must detach it so copy keeps "12345". ReleaseBuffer(1) sets the
    // length to 1.
    p = s.GetBuffer(3);
    p[0] = 'X';
    s.ReleaseBuffer(1);
    EXPECT_EQ(s, "X");
    EXPECT_EQ(copy, "12345");
}
