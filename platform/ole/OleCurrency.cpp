#include "platform/ole/OleCurrency.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <langinfo.h>

CString OleLocaleDecimalPoint() {
    const char* psz = nl_langinfo(RADIXCHAR);
    if (psz == nullptr || *psz == '\0') {
        const struct lconv* plc = std::localeconv();
        psz = plc != nullptr ? plc->decimal_point : nullptr;
    }
    if (psz == nullptr || *psz == '\0')
        return CString(".");
    // The locale's texts are in its own (UTF-8) encoding, as the program's.
    return CString(psz);
}

CString OleCurrencyToText(const CY& cy) {
    // A point of one ASCII character, as most locales have, is used as it
    // stands.
    const char* psz = nl_langinfo(RADIXCHAR);
    if (psz != nullptr && psz[0] != '\0' && static_cast<unsigned char>(psz[0]) < 0x80 &&
        psz[1] == '\0')
        return OleCurrencyToText(cy, psz);
    const CString strPoint = OleLocaleDecimalPoint();
    return OleCurrencyToText(cy, strPoint);
}

CString OleCurrencyToText(const CY& cy, const char* pszDecimalPoint) {
    const bool bNegative = cy.int64 < 0;
    // The magnitude as unsigned, so that the smallest amount has one too.
    const unsigned long long nAbs = bNegative ? 0ULL - static_cast<unsigned long long>(cy.int64)
                                              : static_cast<unsigned long long>(cy.int64);
    const unsigned long long nWhole = nAbs / 10000;
    unsigned int nFraction = static_cast<unsigned int>(nAbs % 10000);

    // Written straight into one buffer: printf is slow for the many values
    // of a table.
    char sz[64];
    char* p = sz + 24;
    char* pEnd = p;
    unsigned long long n = nWhole;
    do {
        *--p = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    if (bNegative)
        *--p = '-';
    if (nFraction != 0) {
        int nDigits = 4;
        while (nFraction % 10 == 0) {
            nFraction /= 10;
            --nDigits;
        }
        // A locale's point is a character or two; room is kept for four
        // digits after it.
        const char* pszPoint = pszDecimalPoint != nullptr ? pszDecimalPoint : ".";
        for (const char* q = pszPoint; *q != '\0' && pEnd < sz + sizeof sz - 4; ++q)
            *pEnd++ = *q;
        for (int i = nDigits - 1; i >= 0; --i) {
            pEnd[i] = static_cast<char>('0' + nFraction % 10);
            nFraction /= 10;
        }
        pEnd += nDigits;
    }
    return CString(p, static_cast<int>(pEnd - p));
}
