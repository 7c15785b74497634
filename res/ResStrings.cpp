// The string table: the program's own strings (104, 128, 57344) and the
// framework's texts, in Japanese.
#include "res/ResTemplates.h"
#include "res/resource.h"

namespace {

struct StringEntry {
    UINT nID;
    const char* pszText;
};

const StringEntry kStrings[] = {
    {IDS_SOCKETS_INIT_FAILED, "Windows ｿｹｯﾄの初期化に失敗しました。"},
    {IDR_MAINFRAME, "TABFORGE\n\nTABFOR\n\n\nTABFORGE.Document\nTABFOR Document"},
    {ID_HELP_HTML, "HTML ヘルプを表示します\nHTML ヘルプ"},
    {57344, "TABFORGE"},
    // Prompts of the framework's commands (description, then tool tip).
    {57600, "新規にドキュメントを作成します\n新規ファイル"},
    {57601, "既存のドキュメントを開きます\n開く"},
    {57603, "開いているドキュメントを上書きして保存します\n保存"},
    {57607, "アクティブなドキュメントを印刷します\n印刷"},
    {57634, "選択範囲をコピーしてクリップボードに保存します\nコピー"},
    {57635, "選択範囲を切り取ってクリップボードに移動します\n切り取り"},
    {57637, "クリップボードの内容を貼り付けます\n貼り付け"},
    {57643, "直前に行った動作を元に戻します\n元に戻す"},
    {57665, "アプリケーションを終了します\n終了"},
    {57669, "ヘルプを表示するボタン、メニュー、ウィンドウを選択します\nヘルプ"},
    {57670, "ヘルプのトピックを表示します\nヘルプ"},
    {57680, "次のウィンドウ ペインに切り替えます\n次のペイン"},
    {57681, "前のウィンドウ ペインに切り替えます\n前のペイン"},
    // Texts of the framework.
    {61440, "無題"},
    {61446, "すべてのファイル (*.*)"},
    {61447, "開く"},
    {61448, "名前を付けて保存"},
    {61449, "印刷"},
    {61697, "ドキュメントを開くことができません。"},
    {61698, "ドキュメントを保存できません。"},
    {61700, "空のドキュメントを作成できません。"},
    {61712, "コマンドの実行に失敗しました。"},
};

} // namespace

const char* ResFindString(UINT nID) {
    for (const StringEntry& e : kStrings) {
        if (e.nID == nID)
            return e.pszText;
    }
    return nullptr;
}
