// libFuzzer entry: import a text file into a table.
#include "ImportFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    return FuzzTextImport(pData, nSize);
}
