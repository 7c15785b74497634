// The string table of the program; the framework's own strings are the
// layer's.
#include "res/ResTables.h"
#include "res/resource.h"

#include <iterator>

namespace {

const StringTemplate kStrings[] = {
    {IDS_SOCKETS_INIT_FAILED, "Windows ｿｹｯﾄの初期化に失敗しました。"},
    {IDR_MAINFRAME, "TABFORGE\n\nTABFOR\n\n\nTABFORGE.Document\nTABFOR Document"},
    {ID_HELP_HTML, "HTML ヘルプを表示します\nHTML ヘルプ"},
    {AFX_IDS_APP_TITLE, "TABFORGE"},
};

} // namespace

void ResAddStrings(ResourceTables& tables) {
    tables.pStrings = kStrings;
    tables.nStrings = static_cast<int>(std::size(kStrings));
}
