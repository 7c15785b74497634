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

    CString strText;
    strText.Format("%s%llu", bNegative ? "-" : "", nWhole);
    if (nFraction != 0) {
        int nDigits = 4;
        while (nFraction % 10 == 0) {
            nFraction /= 10;
            --nDigits;
        }
        strText += pszDecimalPoint != nullptr ? pszDecimalPoint : ".";
        CString strFraction;
        strFraction.Format("%0*u", nDigits, nFraction);
        strText += strFraction;
    }
    return strText;
}
