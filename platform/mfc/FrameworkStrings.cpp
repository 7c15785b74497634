/*
 * Maps framework string and command-prompt ids to fixed Japanese texts through a linear table
 * lookup.
 */
#include "platform/mfc/FrameworkStrings.h"

#include "platform/mfc/MfcTypes.h"
#include "platform/mfc/ResTemplates.h"

namespace {

// Each id appears once. Command prompts hold a description and a tool tip separated by a newline,
// while plain texts have no newline.
const StringTemplate kStrings[] = {
    // Prompts of the standard commands.
    {ID_FILE_NEW, "新規にドキュメントを作成します\n新規ファイル"},
    {ID_FILE_OPEN, "既存のドキュメントを開きます\n開く"},
    {ID_FILE_SAVE, "開いているドキュメントを上書きして保存します\n保存"},
    {ID_FILE_PRINT, "アクティブなドキュメントを印刷します\n印刷"},
    {ID_EDIT_COPY, "選択範囲をコピーしてクリップボードに保存します\nコピー"},
    {ID_EDIT_CUT, "選択範囲を切り取ってクリップボードに移動します\n切り取り"},
    {ID_EDIT_PASTE, "クリップボードの内容を貼り付けます\n貼り付け"},
    {ID_EDIT_UNDO, "直前に行った動作を元に戻します\n元に戻す"},
    {ID_APP_EXIT, "アプリケーションを終了します\n終了"},
    {ID_CONTEXT_HELP, "ヘルプを表示するボタン、メニュー、ウィンドウを選択します\nヘルプ"},
    {ID_HELP, "ヘルプのトピックを表示します\nヘルプ"},
    {ID_NEXT_PANE, "次のウィンドウ ペインに切り替えます\n次のペイン"},
    {ID_PREV_PANE, "前のウィンドウ ペインに切り替えます\n前のペイン"},
    // Texts and messages.
    {AFX_IDS_UNTITLED, "無題"},
    {AFX_IDS_ALLFILTER, "すべてのファイル (*.*)"},
    {AFX_IDS_OPENFILE, "開く"},
    {AFX_IDS_SAVEFILE, "名前を付けて保存"},
    {AFX_IDS_PRINTTITLE, "印刷"},
    {AFX_IDP_FAILED_TO_OPEN_DOC, "ドキュメントを開くことができません。"},
    {AFX_IDP_FAILED_TO_SAVE_DOC, "ドキュメントを保存できません。"},
    {AFX_IDP_FAILED_TO_CREATE_DOC, "空のドキュメントを作成できません。"},
    {AFX_IDP_COMMAND_FAILURE, "コマンドの実行に失敗しました。"},
};

} // namespace

// Returns the first matching entry's text, or nullptr for any id not listed, such as
// AFX_IDS_APP_TITLE.
const char* FindFrameworkString(UINT nID) {
    for (const StringTemplate& s : kStrings) {
        if (s.nID == nID)
            return s.pszText;
    }
    return nullptr;
}
