/*
 * Trims a GTK theme's CSS by dropping the selectors whose compound selectors have a listed element
 * as their type, and hashes a theme file so that a trimmed copy can be matched to its source.
 * TrimThemeCss walks the text once at top level. SkipCommentOrString makes braces, semicolons and
 * commas inside comments or strings count for nothing, and BlockEnd jumps over each rule's block.
 * Each rule's prelude is cleaned by WithoutComments and Trimmed, then split by SplitSelectors and
 * tested selector by selector with NamesElement.
 */
#include "platform/mfc/ThemeCss.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Index just past the comment or string that starts at i, or i when none
// starts there.
std::size_t SkipCommentOrString(const std::string& s, std::size_t i) {
    if (s.compare(i, 2, "/*") == 0) {
        std::size_t end = s.find("*/", i + 2);
        return end == std::string::npos ? s.size() : end + 2;
    }
    if (s[i] == '"' || s[i] == '\'') {
        const char quote = s[i];
        for (std::size_t j = i + 1; j < s.size(); ++j) {
            // A backslash skips the character after it, so an escaped quote does not close the
            // string; an unclosed string runs to the end of the text.
            if (s[j] == '\\')
                ++j;
            else if (s[j] == quote)
                return j + 1;
        }
        return s.size();
    }
    return i;
}

// Index just past the block whose '{' is at i.
std::size_t BlockEnd(const std::string& s, std::size_t i) {
    // Counts braces from the opening one, so nested blocks are passed over; a brace inside a
    // comment or string is skipped whole. With no matching '}' the block runs to the end of the
    // text.
    int nDepth = 0;
    while (i < s.size()) {
        std::size_t next = SkipCommentOrString(s, i);
        if (next != i) {
            i = next;
            continue;
        }
        if (s[i] == '{')
            ++nDepth;
        else if (s[i] == '}' && --nDepth == 0)
            return i + 1;
        ++i;
    }
    return s.size();
}

std::string WithoutComments(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t next = SkipCommentOrString(s, i);
        // A comment, told from a string by its leading '/', becomes one space so that the words on
        // either side stay apart; strings are copied unchanged.
        if (next != i && s[i] == '/') {
            out += ' ';
        } else if (next != i) {
            out.append(s, i, next - i);
        } else {
            out += s[i];
            ++next;
        }
        i = next;
    }
    return out;
}

// Length of the white space and comments that a prelude starts with.
std::size_t LeadLength(const std::string& s) {
    // Only spaces and comments count, so the first other character, normally the first selector's,
    // ends the lead.
    std::size_t i = 0;
    while (i < s.size()) {
        if (IsSpace(s[i]))
            ++i;
        else if (s.compare(i, 2, "/*") == 0)
            i = SkipCommentOrString(s, i);
        else
            break;
    }
    return i;
}

std::string Trimmed(const std::string& s) {
    std::size_t first = 0;
    std::size_t last = s.size();
    while (first < last && IsSpace(s[first]))
        ++first;
    while (last > first && IsSpace(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

// The selectors of a list, split at the commas outside brackets.
std::vector<std::string> SplitSelectors(const std::string& list) {
    std::vector<std::string> out;
    std::string current;
    int nDepth = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::size_t next = SkipCommentOrString(list, i);
        if (next != i) {
            current.append(list, i, next - i);
            // The loop's ++i then lands exactly on next, with the comment or string kept inside
            // the current selector, and depth keeps commas inside (...) or [...] from splitting
            // it.
            i = next - 1;
            continue;
        }
        const char c = list[i];
        if (c == '(' || c == '[')
            ++nDepth;
        else if (c == ')' || c == ']')
            --nDepth;
        if (c == ',' && nDepth == 0) {
            out.push_back(Trimmed(current));
            current.clear();
        } else {
            current += c;
        }
    }
    out.push_back(Trimmed(current));
    return out;
}

// Whether one of the compound selectors of selector has one of elements
// as its type. Names inside brackets (":not(scale)") are arguments, not
// types.
bool NamesElement(const std::string& selector, const std::vector<std::string>& elements) {
    // bCompoundStart is set at the start and after a space or combinator, so only a name there is
    // a type: in "box > scale:hover" scale matches, while in ".scale" the '.' clears the flag
    // first.
    int nDepth = 0;
    bool bCompoundStart = true;
    for (std::size_t i = 0; i < selector.size();) {
        const char c = selector[i];
        if (c == '(' || c == '[') {
            ++nDepth;
        } else if (c == ')' || c == ']') {
            --nDepth;
        } else if (nDepth == 0 && (IsSpace(c) || c == '>' || c == '+' || c == '~')) {
            bCompoundStart = true;
            ++i;
            continue;
        } else if (nDepth == 0 && bCompoundStart && IsNameChar(c)) {
            std::size_t end = i;
            while (end < selector.size() && IsNameChar(selector[end]))
                ++end;
            const std::string name = selector.substr(i, end - i);
            if (std::find(elements.begin(), elements.end(), name) != elements.end())
                return true;
            i = end;
            bCompoundStart = false;
            continue;
        }
        bCompoundStart = false;
        ++i;
    }
    return false;
}

} // namespace

const std::vector<std::string>& UnusedThemeElements() {
    static const std::vector<std::string> kElements = {
        "assistant", "calendar", "colorchooser", "colorswatch",  "iconview",
        "infobar",   "levelbar", "scale",        "stacksidebar", "switch"};
    return kElements;
}

// nStart marks where the current rule's text begins, so the text between rules ends up in the next
// rule's prelude or in the tail appended at the end.
std::string TrimThemeCss(const std::string& css, const std::vector<std::string>& elements) {
    std::string out;
    out.reserve(css.size());
    std::size_t nStart = 0; // of the current rule's prelude
    std::size_t i = 0;
    while (i < css.size()) {
        std::size_t next = SkipCommentOrString(css, i);
        if (next != i) {
            i = next;
            continue;
        }
        const char c = css[i];
        if (c == ';') {
            // A statement at-rule such as @define-color or @import.
            out.append(css, nStart, i + 1 - nStart);
            nStart = i = i + 1;
            continue;
        }
        if (c != '{') {
            ++i;
            continue;
        }
        // BlockEnd runs from this '{' to its matching '}', so the whole rule, nested blocks
        // included, is handled in one step.
        const std::size_t nEnd = BlockEnd(css, i);
        const std::string prelude = css.substr(nStart, i - nStart);
        const std::string trimmedPrelude = Trimmed(WithoutComments(prelude));
        // Block at-rules such as @media are kept whole; the selectors inside them are not trimmed.
        if (!trimmedPrelude.empty() && trimmedPrelude[0] == '@') {
            out.append(css, nStart, nEnd - nStart);
        } else {
            std::string kept;
            for (const std::string& selector : SplitSelectors(trimmedPrelude)) {
                if (NamesElement(selector, elements))
                    continue;
                kept += kept.empty() ? "" : ", ";
                kept += selector;
            }
            // What stood before the selectors (line breaks, comments) stays.
            out.append(prelude, 0, LeadLength(prelude));
            // When every selector goes, the block goes too, but the lead already written stays, so
            // a comment before a dropped rule survives.
            if (!kept.empty()) {
                out += kept;
                out += ' ';
                out.append(css, i, nEnd - i);
            }
        }
        nStart = i = nEnd;
    }
    // Text after the last rule or statement is copied as it stands.
    out.append(css, nStart, std::string::npos);
    return out;
}

// FNV-1a over 8-byte words read with memcpy in the machine's byte order, so pData needs no
// alignment. The size is mixed into the start value, and a shift-xor after each word brings high
// bits down; the last few bytes are folded one at a time.
std::uint64_t ThemeCssHash(const char* pData, std::size_t nSize) {
    constexpr std::uint64_t kPrime = 1099511628211ull;
    std::uint64_t h = 14695981039346656037ull ^ nSize;
    std::size_t i = 0;
    for (; i + 8 <= nSize; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, pData + i, 8);
        h = (h ^ word) * kPrime;
        h ^= h >> 29;
    }
    for (; i < nSize; ++i)
        h = (h ^ static_cast<unsigned char>(pData[i])) * kPrime;
    return h;
}
