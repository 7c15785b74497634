// table_select_ratio: selecting a table of 34,999 rows x 10 columns in the
// tree (everything the selection handler does, through the grid's
// auto-size) against a bare sqlite3_get_table of the same rows, in the same
// run.
#include "FormBench.h"
#include "SampleTable.h"
#include "app/startenvironment.h"

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace {

double BareQuery(const std::string& path) {
    return bench::BestOf(3, [&] {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        char** result = nullptr;
        int nRows = 0;
        int nCols = 0;
        sqlite3_get_table(db, "SELECT * FROM \"t\"", &result, &nRows, &nCols, nullptr);
        sqlite3_free_table(result);
        sqlite3_close(db);
    });
}

} // namespace

int main(int argc, char** argv) {
    SetStartEnvironment();
    std::filesystem::path dir = bench::MakeTempDir("tf_table_select");
    std::filesystem::current_path(dir);
    std::string path = (dir / "big.db").string();
    if (!bench::MakeSampleTable(path))
        return 1;

    CTABFORGEView* view = bench::StartForm(argc, argv);
    if (!view)
        return 1;
    double select = bench::SelectFirstTable(view, path);
    int nGridRows = bench::WaitForGridRows(view, bench::kSampleRows + 1);
    double bare = BareQuery(path);

    bench::EndForm();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
    if (nGridRows != bench::kSampleRows + 1)
        return 1;
    bench::PrintRow("table_select_ratio", select / bare, 5,
                    "select " + std::to_string(select) + " s, bare get_table " +
                        std::to_string(bare) + " s");
    return 0;
}
