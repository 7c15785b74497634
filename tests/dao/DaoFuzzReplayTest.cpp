// Replays the saved inputs of the Access reader's fuzz programs
// (tests/dao/corpus/NAME) through the DAO classes and the reading of
// encrypted files' headers.
#include "DaoFuzzTargets.h"
#include "FuzzReplay.h"

namespace {

// The generator's files among the saved inputs (every name but found-*,
// which are inputs that once found a fault) are whole Access files, some
// encrypted with the password the targets try: each opens, and the
// reading target reads its values.
bool MadeToOpen(const std::filesystem::path& file) {
    return file.filename().string().rfind("found-", 0) != 0;
}

TEST(DaoFuzzReplay, SavedInputsRunClean) {
    ReplaySavedInputs(TF_FUZZ_CORPUS "/dao_open", FuzzDaoOpen,
                      [](const std::filesystem::path& file) {
                          if (!MadeToOpen(file))
                              return;
                          EXPECT_TRUE(LastDaoFuzzReach().bOpened) << file;
                          EXPECT_GE(LastDaoFuzzReach().nTables, 1) << file;
                      });
    ReplaySavedInputs(TF_FUZZ_CORPUS "/dao_read", FuzzDaoRead,
                      [](const std::filesystem::path& file) {
                          if (!MadeToOpen(file))
                              return;
                          EXPECT_TRUE(LastDaoFuzzReach().bOpened) << file;
                          EXPECT_GE(LastDaoFuzzReach().nValues, 3) << file;
                      });
    ReplaySavedInputs(TF_FUZZ_CORPUS "/dao_crypt", FuzzOfficeEncryption);
}

} // namespace
