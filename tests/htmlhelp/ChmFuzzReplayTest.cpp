// Replays the saved inputs of the help book's fuzz program
// (tests/htmlhelp/corpus/chm_book) through ChmBook.
#include "ChmFuzzTargets.h"
#include "FuzzReplay.h"

namespace {

TEST(ChmFuzzReplay, SavedInputsRunClean) {
    ReplaySavedInputs(TF_FUZZ_CORPUS "/chm_book", FuzzChmBook);
}

} // namespace
