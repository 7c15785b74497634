// Replays the saved inputs of the database layer's fuzz programs
// (tests/db/corpus/NAME): the text import and the database texts through
// the encoding boundary.
#include "FuzzReplay.h"
#include "ImportFuzzTargets.h"
#include "TextFuzzTargets.h"

namespace {

TEST(DbFuzzReplay, SavedInputsRunClean) {
    ReplaySavedInputs(TF_FUZZ_CORPUS "/text_import", FuzzTextImport);
    ReplaySavedInputs(TF_FUZZ_CORPUS "/db_text", FuzzDatabaseText);
}

} // namespace
