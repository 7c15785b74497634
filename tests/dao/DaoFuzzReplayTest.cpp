// Replays the saved inputs of the Access reader's fuzz programs
// (tests/dao/corpus/NAME) through the DAO classes and the reading of
// encrypted files' headers.
#include "DaoFuzzTargets.h"
#include "FuzzReplay.h"

namespace {

TEST(DaoFuzzReplay, SavedInputsRunClean) {
    ReplaySavedInputs(TF_FUZZ_CORPUS "/dao_open", FuzzDaoOpen);
    ReplaySavedInputs(TF_FUZZ_CORPUS "/dao_read", FuzzDaoRead);
    ReplaySavedInputs(TF_FUZZ_CORPUS "/dao_crypt", FuzzOfficeEncryption);
}

} // namespace
