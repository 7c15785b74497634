// Replays the saved inputs of the Access reader's fuzz programs
// (tests/dao/corpus/NAME) through the DAO classes.
#include "DaoFuzzTargets.h"
#include "FuzzReplay.h"

namespace {

TEST(DaoFuzzReplay, SavedInputsRunClean) {
    ReplaySavedInputs(TF_FUZZ_CORPUS "/dao_open", FuzzDaoOpen);
    ReplaySavedInputs(TF_FUZZ_CORPUS "/dao_read", FuzzDaoRead);
}

} // namespace
