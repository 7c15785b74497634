// Dialog templates: the main form (101) and the field dialog (130).
#include "res/ResTables.h"
#include "res/resource.h"

#include <iterator>

namespace {

// Every control is a visible child; edit boxes add a border, a tab stop and horizontal
// autoscrolling, and read-only edits add ES_READONLY on top of that.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kEditReadOnly = kEdit | ES_READONLY;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// Labels and group boxes get no tab stop; buttons get one and are plain push buttons unless a
// dialog adds BS_DEFPUSHBUTTON.
constexpr DWORD kStatic = kChild | WS_GROUP;
constexpr DWORD kGroup = kChild | BS_GROUPBOX;

// Each entry gives an id (-1 for controls no code addresses), a kind, a text, a class name, then
// x, y, width, height and a style. The class name is set only on the custom grid entry. The grid
// at 128,60 with size 224x204 ends at 352,264, inside the data group box at 124,4 with size
// 232x268, which ends at 356,272.
const DlgItemTemplate kFormItems[] = {
    {IDC_GRID, DlgItemKind::Custom, "Custom1", "MFCGridCtrl", 128, 60, 224, 204,
     kChild | WS_TABSTOP},
    {IDC_TABLE_TREE, DlgItemKind::TreeView, "Tree1", nullptr, 8, 48, 108, 88,
     kChild | WS_BORDER | WS_TABSTOP},
    {IDC_FIELD_LIST, DlgItemKind::ListView, "List1", nullptr, 8, 200, 108, 68,
     kChild | WS_BORDER | WS_TABSTOP},
    {IDC_FIELD_NO, DlgItemKind::Edit, "", nullptr, 8, 188, 20, 12, kEditReadOnly},
    {IDC_ITEM0, DlgItemKind::Edit, "", nullptr, 32, 188, 36, 12, kEdit},
    {IDC_ITEM1, DlgItemKind::Edit, "", nullptr, 72, 188, 40, 12, kEdit},
    {IDC_ITEM2, DlgItemKind::Edit, "", nullptr, 260, 12, 48, 12, kEdit},
    {IDC_ITEM3, DlgItemKind::Edit, "", nullptr, 128, 48, 20, 12, kEditReadOnly},
    {IDC_ITEM4, DlgItemKind::Edit, "", nullptr, 152, 48, 36, 12, kEdit},
    {IDC_ITEM5, DlgItemKind::Edit, "", nullptr, 192, 48, 36, 12, kEdit},
    {IDC_ITEM6, DlgItemKind::Edit, "", nullptr, 232, 48, 36, 12, kEdit},
    {IDC_ITEM7, DlgItemKind::Edit, "", nullptr, 272, 48, 36, 12, kEdit},
    {IDC_ITEM8, DlgItemKind::Edit, "", nullptr, 312, 48, 40, 12, kEdit},
    {IDC_DB_CHANGE, DlgItemKind::PushButton, "変更", nullptr, 8, 32, 44, 12, kButton},
    {IDC_DB_NAME, DlgItemKind::Edit, "", nullptr, 8, 16, 108, 12, kEdit},
    {IDC_TABLE_NAME, DlgItemKind::Edit, "", nullptr, 8, 156, 48, 12, kEdit},
    {-1, DlgItemKind::StaticText, "選択データ値", nullptr, 220, 16, 40, 12, kStatic},
    {-1, DlgItemKind::StaticText, "フィールド", nullptr, 8, 172, 32, 8, kStatic},
    {IDC_FIELD_ADD, DlgItemKind::PushButton, "追加", nullptr, 40, 172, 24, 12, kButton},
    {IDC_FIELD_CHANGE, DlgItemKind::PushButton, "変更", nullptr, 68, 172, 24, 12, kButton},
    {IDC_FIELD_DELETE, DlgItemKind::PushButton, "削除", nullptr, 96, 172, 20, 12, kButton},
    {IDC_DB_NEW, DlgItemKind::PushButton, "新規作成", nullptr, 72, 32, 44, 12, kButton},
    {-1, DlgItemKind::GroupBox, "データベース構成", nullptr, 4, 4, 116, 136, kGroup},
    {-1, DlgItemKind::GroupBox, "テーブル", nullptr, 4, 144, 116, 128, kGroup},
    {IDC_TABLE_NEW, DlgItemKind::PushButton, "新規作成", nullptr, 60, 156, 32, 12, kButton},
    {-1, DlgItemKind::GroupBox, "データ", nullptr, 124, 4, 232, 268, kGroup},
    {-1, DlgItemKind::StaticText, "フィールド名", nullptr, 132, 16, 36, 12, kStatic},
    {IDC_FIELD_NAME, DlgItemKind::Edit, "", nullptr, 168, 12, 28, 12, kEditReadOnly},
    {-1, DlgItemKind::StaticText, "No", nullptr, 196, 16, 8, 12, kStatic},
    {IDC_ROW_NO, DlgItemKind::Edit, "", nullptr, 204, 12, 16, 12, kEditReadOnly},
    {IDC_ROW_ADD, DlgItemKind::PushButton, "追加", nullptr, 128, 32, 24, 12, kButton},
    {IDC_ROW_CHANGE, DlgItemKind::PushButton, "変更", nullptr, 156, 32, 24, 12, kButton},
    {IDC_ROW_DELETE, DlgItemKind::PushButton, "削除", nullptr, 184, 32, 20, 12, kButton},
    {IDC_TABLE_DELETE, DlgItemKind::PushButton, "削除", nullptr, 96, 156, 20, 12, kButton},
    {IDC_FILE_OUTPUT, DlgItemKind::PushButton, "ファイル出力", nullptr, 252, 32, 44, 12, kButton},
    {IDC_ACCESS_CONVERT, DlgItemKind::PushButton, "アクセス変換", nullptr, 312, 20, 40, 12,
     kButton},
    {IDC_PASSWORD, DlgItemKind::Edit, "", nullptr, 320, 32, 32, 12, kEdit | ES_PASSWORD},
    {IDC_FILE_INPUT, DlgItemKind::PushButton, "ファイル入力", nullptr, 208, 32, 40, 12, kButton},
    {-1, DlgItemKind::StaticText, "Pass", nullptr, 304, 36, 16, 12, kStatic},
};

// Ids 1 and 2 are the standard Windows OK and Cancel ids; OK carries BS_DEFPUSHBUTTON, so Enter
// presses it.
const DlgItemTemplate kFieldDialogItems[] = {
    {1, DlgItemKind::PushButton, "OK", nullptr, 129, 7, 50, 14, kButton | BS_DEFPUSHBUTTON},
    {2, DlgItemKind::PushButton, "ｷｬﾝｾﾙ", nullptr, 129, 24, 50, 14, kButton},
};

// The form is a captionless child sized 357x272, just enough to hold its outermost group box,
// which ends at 356,272. The field dialog is a modal popup with a caption and a system menu. Both
// set DS_SETFONT with the face name and size 9 that follow. Item counts come from std::size, so
// adding an entry needs no count change.
const DlgTemplate kDialogs[] = {
    {IDD_TABFORGE_FORM, nullptr, WS_CHILD | DS_SETFONT, 357, 272, "ＭＳ Ｐゴシック", 9, kFormItems,
     static_cast<int>(std::size(kFormItems))},
    {IDD_FIELD_DIALOG, "ﾀﾞｲｱﾛｸﾞ", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
     186, 95, "ＭＳ Ｐゴシック", 9, kFieldDialogItems,
     static_cast<int>(std::size(kFieldDialogItems))},
};

} // namespace

// The tables point at arrays with static storage, which stay valid for the whole run; the count is
// taken from the array itself.
void ResAddDialogs(ResourceTables& tables) {
    tables.pDialogs = kDialogs;
    tables.nDialogs = static_cast<int>(std::size(kDialogs));
}
