/*
 * Holds the test program's resources as constant tables and hands them to the layer through
 * TestResourceTables. The tables are a form and a dialog template, the frame's menu, accelerator
 * table and icon (all filed under IDR_TEST_FRAME), and strings. Each table reaches the next by
 * pointer and a count taken with std::size, so adding an entry needs no other change. Every array
 * is a namespace-scope constant, so the pointers returned stay valid for the whole run.
 */
#include "TestResources.h"

#include <iterator>

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;

// Item ids are the IDC_TEST_ constants, and -1 marks the static text and group box, which carry no
// id. IDC_TEST_UNMAPPED is the button that no message map names.
const DlgItemTemplate kFormItems[] = {
    {IDC_TEST_GRID, DlgItemKind::Custom, "Custom1", "TestCustomCtrl", 128, 60, 160, 120,
     kChild | WS_TABSTOP},
    {IDC_TEST_TREE, DlgItemKind::TreeView, "Tree1", nullptr, 8, 48, 108, 88,
     kChild | WS_BORDER | WS_TABSTOP},
    {IDC_TEST_LIST, DlgItemKind::ListView, "List1", nullptr, 8, 140, 108, 60,
     kChild | WS_BORDER | WS_TABSTOP},
    {IDC_TEST_NAME, DlgItemKind::Edit, "", nullptr, 8, 16, 108, 12, kEdit},
    {IDC_TEST_NUMBER, DlgItemKind::Edit, "", nullptr, 128, 16, 20, 12, kEdit | ES_READONLY},
    {IDC_TEST_ITEM, DlgItemKind::Edit, "", nullptr, 152, 16, 36, 12, kEdit},
    {-1, DlgItemKind::StaticText, "ﾊﾟｽﾜｰﾄﾞ", nullptr, 192, 18, 32, 8, kChild | WS_GROUP},
    {IDC_TEST_PASSWORD, DlgItemKind::Edit, "", nullptr, 228, 16, 40, 12, kEdit | ES_PASSWORD},
    {IDC_TEST_CHANGE, DlgItemKind::PushButton, "変更", nullptr, 8, 32, 44, 12, kButton},
    {IDC_TEST_NEW, DlgItemKind::PushButton, "新規作成", nullptr, 72, 32, 44, 12, kButton},
    {-1, DlgItemKind::GroupBox, "データ", nullptr, 124, 4, 168, 200, kChild | BS_GROUPBOX},
    {IDC_TEST_UNMAPPED, DlgItemKind::PushButton, "追加", nullptr, 128, 32, 24, 12, kButton},
};

const DlgItemTemplate kDialogItems[] = {
    {IDOK, DlgItemKind::PushButton, "OK", nullptr, 129, 7, 50, 14, kButton | BS_DEFPUSHBUTTON},
    {IDCANCEL, DlgItemKind::PushButton, "ｷｬﾝｾﾙ", nullptr, 129, 24, 50, 14, kButton},
};

// IDD_TEST_FORM is the captionless child template that CTestFormView is built from;
// IDD_TEST_DIALOG is a captioned popup with OK and cancel buttons.
const DlgTemplate kDialogs[] = {
    {IDD_TEST_FORM, nullptr, WS_CHILD | DS_SETFONT, 300, 208, "ＭＳ Ｐゴシック", 9, kFormItems,
     static_cast<int>(std::size(kFormItems))},
    {IDD_TEST_DIALOG, "ﾀﾞｲｱﾛｸﾞ", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
     186, 95, "ＭＳ Ｐゴシック", 9, kDialogItems, static_cast<int>(std::size(kDialogItems))},
};

const MenuItemTemplate kFileItems[] = {
    {"ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)", ID_APP_EXIT},
};
const MenuItemTemplate kHelpItems[] = {
    {"ﾃｽﾄのﾍﾙﾌﾟ", ID_TEST_HELP},
};
// These ids match the form's update handlers: the radio pair and the check item get their marks
// from OnUpdateRadio and OnUpdateCheck, and OnUpdateDisabled disables ID_TEST_DISABLED.
const MenuItemTemplate kMarkItems[] = {
    {"A", ID_TEST_RADIO_A, MenuItemKind::kRadio},
    {"B", ID_TEST_RADIO_B, MenuItemKind::kRadio},
    {nullptr, 0},
    {"ﾁｪｯｸ", ID_TEST_CHECK, MenuItemKind::kCheck},
    {"ｵﾌ", ID_TEST_DISABLED},
};
const MenuPopupTemplate kPopups[] = {
    {"ﾌｧｲﾙ(&F)", kFileItems, static_cast<int>(std::size(kFileItems))},
    {"ﾍﾙﾌﾟ(&H)", kHelpItems, static_cast<int>(std::size(kHelpItems))},
    {"ﾏｰｸ", kMarkItems, static_cast<int>(std::size(kMarkItems))},
};
const MenuTemplate kMenus[] = {
    {IDR_TEST_FRAME, kPopups, static_cast<int>(std::size(kPopups))},
};

// One key of each kind the frame translates: letters, editing keys,
// function keys, and modifiers alone and combined.
const AccelTemplate kAccels[] = {
    {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
    {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
    {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
    {FVIRTKEY | FCONTROL | FSHIFT, 'T', ID_TEST_HELP},
    {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
    {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
    {FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT},
    {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY},
    {FVIRTKEY, VK_F6, ID_NEXT_PANE},
    {FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE},
    {FVIRTKEY | FSHIFT, VK_F1, ID_CONTEXT_HELP},
    {FVIRTKEY, VK_F1, ID_HELP},
};
const AccelTableTemplate kAccelTables[] = {
    {IDR_TEST_FRAME, kAccels, static_cast<int>(std::size(kAccels))},
};

// AFX_IDS_APP_TITLE and the first field of the IDR_TEST_FRAME string are both LAYERTEST, the
// caption the message box tests expect.
const StringTemplate kStrings[] = {
    {IDS_TEST_SOCKETS_FAILED, "ｿｹｯﾄを開始できません。"},
    {IDR_TEST_FRAME, "LAYERTEST\n\nLAYER\n\n\nLAYERTEST.Document\nLAYER Document"},
    {AFX_IDS_APP_TITLE, "LAYERTEST"},
    // The program's own text of a framework string wins over the layer's.
    {AFX_IDS_SAVEFILE, "別名で保存"},
};

// A 2 x 2 icon.
const char* const kIconXpm[] = {"2 2 1 1", "x c #1F3A6E", "xx", "xx"};
const IconTemplate kIcons[] = {
    {IDR_TEST_FRAME, kIconXpm},
};

} // namespace

// Called from the CTestApp constructor, which registers the result with CAppRegistry.
ResourceTables TestResourceTables() {
    ResourceTables tables;
    tables.pDialogs = kDialogs;
    tables.nDialogs = static_cast<int>(std::size(kDialogs));
    tables.pMenus = kMenus;
    tables.nMenus = static_cast<int>(std::size(kMenus));
    tables.pAccelTables = kAccelTables;
    tables.nAccelTables = static_cast<int>(std::size(kAccelTables));
    tables.pStrings = kStrings;
    tables.nStrings = static_cast<int>(std::size(kStrings));
    tables.pIcons = kIcons;
    tables.nIcons = static_cast<int>(std::size(kIcons));
    return tables;
}
