// Menu 128 and accelerator table 128 of the main frame.
#include "res/ResTables.h"
#include "res/resource.h"

#include <iterator>

namespace {

// Opening a file and the recent-file list make it the form's database.
const MenuItemTemplate kFileItems[] = {
    {"開く(&O)...\tCtrl+O", ID_FILE_OPEN}, // the file dialog
    {nullptr, 0},                          // separator
    {"最近使ったﾌｧｲﾙ", ID_FILE_MRU_FILE1}, // the recent-file list
    {nullptr, 0},                          // separator
    {"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", ID_APP_EXIT},
};
// How the current database is read and written, its conversion to UTF-8,
// and the encoding of the files the program makes.
const MenuItemTemplate kEncodingItems[] = {
    {"自動判定", ID_ENCODING_AUTO, MenuItemKind::kRadio},
    {"UTF-8", ID_ENCODING_UTF8, MenuItemKind::kRadio},
    {"シフトJIS (CP932)", ID_ENCODING_CP932, MenuItemKind::kRadio},
    {nullptr, 0}, // separator
    {"UTF-8 に変換...", ID_ENCODING_CONVERT},
    {nullptr, 0}, // separator
    {"新しいファイルをシフトJIS (CP932)で作る", ID_ENCODING_NEW_FILES_CP932, MenuItemKind::kCheck},
};
const MenuItemTemplate kHelpItems[] = {
    {"HTMLヘルプの表示", ID_HELP_HTML},
};
const MenuPopupTemplate kMainPopups[] = {
    {"ﾌｧｲﾙ(&F)", kFileItems, static_cast<int>(std::size(kFileItems))},
    {"文字コード", kEncodingItems, static_cast<int>(std::size(kEncodingItems))},
    {"ﾍﾙﾌﾟ(&H)", kHelpItems, static_cast<int>(std::size(kHelpItems))},
};
const MenuTemplate kMenus[] = {
    {IDR_MAINFRAME, kMainPopups, static_cast<int>(std::size(kMainPopups))},
};

const AccelTemplate kMainAccels[] = {
    {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
    {FVIRTKEY | FCONTROL, 'P', ID_FILE_PRINT},
    {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
    {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
    {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
    {FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT},
    {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
    {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY},
    {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
    {FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
    {FVIRTKEY, VK_F6, ID_NEXT_PANE},
    {FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE},
    {FVIRTKEY | FSHIFT, VK_F1, ID_CONTEXT_HELP},
    {FVIRTKEY, VK_F1, ID_HELP},
};
const AccelTableTemplate kAccelTables[] = {
    {IDR_MAINFRAME, kMainAccels, static_cast<int>(std::size(kMainAccels))},
};

} // namespace

void ResAddMenus(ResourceTables& tables) {
    tables.pMenus = kMenus;
    tables.nMenus = static_cast<int>(std::size(kMenus));
    tables.pAccelTables = kAccelTables;
    tables.nAccelTables = static_cast<int>(std::size(kAccelTables));
}
