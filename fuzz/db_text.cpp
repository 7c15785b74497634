// libFuzzer entry: a database text through the encoding boundary and back.
#include "TextFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    return FuzzDatabaseText(pData, nSize);
}
