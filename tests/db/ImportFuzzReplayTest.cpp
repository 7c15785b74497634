// Replays the saved inputs of the text import's fuzz program
// (tests/db/corpus/text_import) through the import.
#include "FuzzReplay.h"
#include "ImportFuzzTargets.h"

namespace {

TEST(ImportFuzzReplay, SavedInputsRunClean) {
    ReplaySavedInputs(TF_FUZZ_CORPUS "/text_import", FuzzTextImport);
}

} // namespace
