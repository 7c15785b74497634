// libFuzzer entry: read an encryption description of an encrypted Access
// file and an agile XML descriptor.
#include "DaoFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    return FuzzOfficeEncryption(pData, nSize);
}
