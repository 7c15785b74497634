// libFuzzer entry: open an Access file and list its tables.
#include "DaoFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    return FuzzDaoOpen(pData, nSize);
}
