// libFuzzer entry: open an Access file and read every value of every table.
#include "DaoFuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    return FuzzDaoRead(pData, nSize);
}
