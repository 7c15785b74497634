// libFuzzer entry: unpack a help book.
#include "ChmFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    return FuzzChmBook(pData, nSize);
}
