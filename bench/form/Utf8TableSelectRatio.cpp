// utf8_table_select_ratio: selecting a table of 34,999 rows x 10 columns of
// Japanese texts in the tree (everything the selection handler does, through
// the grid's auto-size) in a UTF-8 database against the same table in a
// CP932 database, in the same run: a UTF-8 database must show no slower.
#include "FormBench.h"
#include "SampleTable.h"

#include "app/startenvironment.h"
#include "platform/text/TextEncoding.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

// Japanese texts of several scripts and lengths, half-width katakana too.
std::string JapaneseText(int r, int c) {
    static const char* const kWords[] = {"東京都", "ﾃﾞｰﾀ",   "顧客名簿", "表示",
                                         "ソフト", "さくら", "山田太郎", "備考欄"};
    return std::string(kWords[(r + c) % 8]) + std::to_string(r * 7 % 1000) + "-" +
           kWords[(r * 3 + c) % 8];
}

std::string Cp932Text(int r, int c) {
    const std::string text = JapaneseText(r, c);
    std::string bytes;
    EncodeText(text.data(), static_cast<int>(text.size()), TextEncoding::kCp932, bytes);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    SetStartEnvironment();
    std::filesystem::path dir = bench::MakeTempDir("tf_utf8_select");
    std::filesystem::current_path(dir);
    const std::string utf8 = (dir / "utf8.db").string();
    const std::string cp932 = (dir / "cp932.db").string();
    if (!bench::MakeSampleTable(utf8, JapaneseText) || !bench::MakeSampleTable(cp932, Cp932Text))
        return 1;

    CTABFORGEView* view = bench::StartForm(argc, argv);
    if (!view)
        return 1;
    // Turn about, so that both see the machine alike.
    double dUtf8 = 1e300;
    double dCp932 = 1e300;
    bool bShown = true;
    for (int i = 0; i < bench::Rounds(2); ++i) {
        dCp932 = std::min(dCp932, bench::SelectFirstTable(view, cp932));
        bShown = bShown && theSqlite.Encoding() == TextEncoding::kCp932 &&
                 view->m_Grid.GetItemText(1, 1) == JapaneseText(1, 1).c_str();
        dUtf8 = std::min(dUtf8, bench::SelectFirstTable(view, utf8));
        bShown = bShown && theSqlite.Encoding() == TextEncoding::kUtf8 &&
                 view->m_Grid.GetItemText(1, 1) == JapaneseText(1, 1).c_str();
    }
    const int nGridRows = bench::WaitForGridRows(view, bench::kSampleRows + 1);

    bench::EndForm();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
    if (nGridRows != bench::kSampleRows + 1 || !bShown)
        return 1;
    bench::PrintRow("utf8_table_select_ratio", dUtf8 / dCp932, 1.2,
                    "UTF-8 " + std::to_string(dUtf8) + " s, CP932 " + std::to_string(dCp932) +
                        " s");
    return 0;
}
