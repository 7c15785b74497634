// Menu 128 and accelerator table 128 of the main frame.
#include "res/ResTemplates.h"
#include "res/resource.h"

#include <iterator>

namespace {

// Commands of the framework that the menu and the keys name.
constexpr UINT kFileNew = 57600;
constexpr UINT kFileOpen = 57601;
constexpr UINT kFileSave = 57603;
constexpr UINT kFilePrint = 57607;
constexpr UINT kEditCopy = 57634;
constexpr UINT kEditCut = 57635;
constexpr UINT kEditPaste = 57637;
constexpr UINT kEditUndo = 57643;
constexpr UINT kAppExit = 57665;
constexpr UINT kContextHelp = 57669;
constexpr UINT kHelp = 57670;
constexpr UINT kNextPane = 57680;
constexpr UINT kPrevPane = 57681;

const MenuItemTemplate kFileItems[] = {
    {"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", kAppExit},
};
const MenuItemTemplate kHelpItems[] = {
    {"HTMLヘルプの表示", ID_HELP_HTML},
};
const MenuPopupTemplate kMainPopups[] = {
    {"ﾌｧｲﾙ(&F)", kFileItems, static_cast<int>(std::size(kFileItems))},
    {"ﾍﾙﾌﾟ(&H)", kHelpItems, static_cast<int>(std::size(kHelpItems))},
};
const MenuTemplate kMenus[] = {
    {IDR_MAINFRAME, kMainPopups, static_cast<int>(std::size(kMainPopups))},
};

const AccelTemplate kMainAccels[] = {
    {FVIRTKEY | FCONTROL, 'N', kFileNew},
    {FVIRTKEY | FCONTROL, 'O', kFileOpen},
    {FVIRTKEY | FCONTROL, 'S', kFileSave},
    {FVIRTKEY | FCONTROL, 'P', kFilePrint},
    {FVIRTKEY | FCONTROL, 'Z', kEditUndo},
    {FVIRTKEY | FALT, VK_BACK, kEditUndo},
    {FVIRTKEY | FCONTROL, 'X', kEditCut},
    {FVIRTKEY | FSHIFT, VK_DELETE, kEditCut},
    {FVIRTKEY | FCONTROL, 'C', kEditCopy},
    {FVIRTKEY | FCONTROL, VK_INSERT, kEditCopy},
    {FVIRTKEY | FCONTROL, 'V', kEditPaste},
    {FVIRTKEY | FSHIFT, VK_INSERT, kEditPaste},
    {FVIRTKEY, VK_F6, kNextPane},
    {FVIRTKEY | FSHIFT, VK_F6, kPrevPane},
    {FVIRTKEY | FSHIFT, VK_F1, kContextHelp},
    {FVIRTKEY, VK_F1, kHelp},
};
const AccelTableTemplate kAccelTables[] = {
    {IDR_MAINFRAME, kMainAccels, static_cast<int>(std::size(kMainAccels))},
};

} // namespace

const MenuTemplate* ResFindMenu(UINT nID) {
    for (const MenuTemplate& m : kMenus) {
        if (m.nID == nID)
            return &m;
    }
    return nullptr;
}

const AccelTableTemplate* ResFindAccelTable(UINT nID) {
    for (const AccelTableTemplate& a : kAccelTables) {
        if (a.nID == nID)
            return &a;
    }
    return nullptr;
}
